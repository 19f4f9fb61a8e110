#pragma once
// What referrals and field verification sheets share: the problem shown at a
// field, the people and folders an action works with, the forms of address,
// the applicant's address and the start of a document from its model.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/dates.h"

namespace qor {
struct AdminValues;
class DocumentOpener;
class Messages;
class Progress;
class Settings;
class TRTFReplace;
namespace store {
class Store;
class Row;
}  // namespace store
}  // namespace qor

namespace qor::decisions {

// A check that failed: the control it points at and the balloon's text.
struct FieldProblem {
    std::string field;
    std::string text;
    bool operator==(const FieldProblem&) const = default;
};

// Everything an action of the records screen works with.
struct ActionContext {
    store::Store& store;
    const Settings& settings;
    const AdminValues& admin;
    Messages& messages;
    DocumentOpener& opener;
    Progress& progress;
    std::filesystem::path dataDir;     // where the models are
    std::filesystem::path programDir;  // the Temp folder of generated documents is below it
    std::string user;                  // the author of change-log rows
    DateTime now;                      // today, and the time of change-log rows
    // A document path chosen by the caller instead of a generated name
    // (qorctl); empty: TempFileName in programDir.
    std::filesystem::path document;
    // A model chosen by the caller instead of the data folder's (qorctl --model).
    std::filesystem::path model;
};

// The forms of address by the sex of a CNP (an empty CNP is a man's).
struct AddressForms {
    std::string dlui;        // "domnului" / "doamnei"
    std::string dna;         // "domnul" / "doamna"
    std::string domiciliat;  // "domiciliat" / "domiciliata"
};
AddressForms addressForms(std::string_view cnp);

// The applicant's address on referrals: "loc." + LocalitS, then " str.",
// " nr.", " bl.", " sc.", " et.", " ap." parts for the non-empty fields,
// trimmed.
std::string referralAddress(const store::Row& cerere);
// The applicant's address on dispositions and sheets: "str.", " nr.", " bl.",
// " sc.", " et.", " ap.", " loc.", " jud." parts for the non-empty fields,
// trimmed.
std::string dispositionAddress(const store::Row& cerere);

// A date as dd.MM.yyyy; empty when absent.
std::string dateText(const std::optional<Date>& d);

// A file of a folder found without regard to the case of its name; the
// plain path when there is none.
std::filesystem::path modelFile(const std::filesystem::path& dir, std::string_view name);

// Starts the document of an action: the model is ctx.model, or `modelName`
// in the data folder; the document is ctx.document, or a generated
// <base><n>.rtf. On failure shows the error captioned `caption`
// ("Nu pot citi modelul ...!" or "Nu pot scrie documentul in folderul
// Temp!") and returns false.
bool startDocument(TRTFReplace& rtf, const ActionContext& ctx, std::string_view caption,
                   std::string_view modelName, std::string_view base);

}  // namespace qor::decisions
