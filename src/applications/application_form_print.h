#pragma once
// "Listeaza Cerere": the statutory application form ("Cerere") filled from
// the stored application, its adults and its first six children, and beyond
// six children the further-children form ("AltiCopii"), four to a page.
//
// Every placeholder of the models gets a value: texts of empty slots and
// hidden details a dash, boxes a blank or "X". A name is added once per
// record (the first value wins), so no name is ever repeated as a
// multi-valued line.
#include <filesystem>
#include <string>
#include <vector>

#include "store/value.h"

namespace qor {
class DocumentOpener;
class Settings;
namespace store {
class Store;
}
}  // namespace qor

namespace qor::applications {

// One engine call: a pair (name without brackets), the body, a page break.
struct FormCall {
    enum Kind { Pair, Body, Page } kind = Pair;
    std::string name, value;
};

struct FormCalls {
    std::vector<FormCall> cerere;     // ends with one Body
    std::vector<FormCall> altiCopii;  // empty with six children or fewer
};

// The calls for an application row, its adults (records order: TIPAD,
// NUMEA, PRENUMEA) and children (NUMEC, PRENUMEC), and the unit's name.
// Slot 1 takes the first adult of role 0, slot 2 the first of role 1 (the
// partner's box stays empty without one), slots 3-6 the others in order.
FormCalls applicationFormCalls(const store::Row& cereri, const store::Rows& adults, const store::Rows& children,
                               const std::string& unitate);

// Plays the calls on the built-in model (written to modelCopy) into output.
// False (with the reason) when the model or the document cannot be written.
bool writeFormDocument(const std::vector<FormCall>& calls, std::string_view builtinModel,
                       const std::filesystem::path& modelCopy, const std::filesystem::path& output,
                       std::string& error);

struct FormOutcome {
    bool ok = false;
    std::filesystem::path cerere, altiCopii;  // altiCopii empty with six children or fewer
    std::string error;
};

// The whole of "Listeaza Cerere": the documents in the program's Temp
// folder ("Cerere"+n, "AltiCopii"+n, models "ModelCerere"+n,
// "ModelAltiCopii"+n), opened with the opener when given.
FormOutcome PrintApplicationForm(store::Store& store, const Settings& settings,
                                 const std::filesystem::path& programDir, long long idCere,
                                 DocumentOpener* opener);

// The same into given paths (no opening): the further children go to altiCopii.
FormOutcome writeApplicationForm(store::Store& store, const Settings& settings, long long idCere,
                                 const std::filesystem::path& cerere, const std::filesystem::path& altiCopii,
                                 std::vector<FormCall>* cerereCalls = nullptr,
                                 std::vector<FormCall>* altiCopiiCalls = nullptr);

}  // namespace qor::applications
