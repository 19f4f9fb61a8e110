#pragma once
// What certificates, the other forms and the synthesis report share: the
// people and folders an action works with, the start of a document from its
// model, and the small texts every one of them prints.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/dates.h"
#include "core/fixed.h"
#include "decisions/referral_common.h"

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

namespace qor::decisions::forms {

// A check that failed: the control it points at and the balloon's text.
struct Problem {
    std::string field;
    std::string text;
    bool operator==(const Problem&) const = default;
};

// Everything one of these actions works with.
struct FormsContext {
    store::Store& store;
    const Settings& settings;
    const AdminValues& admin;
    Messages& messages;
    DocumentOpener& opener;
    Progress& progress;
    std::filesystem::path dataDir;     // where the models are
    std::filesystem::path programDir;  // generated documents go to its Temp folder
    std::string user;                  // the author of change-log rows
    DateTime now;                      // today, and the time of change-log rows
    // A document path chosen by the caller instead of a generated name
    // (qorctl); empty: a generated name in programDir.
    std::filesystem::path document;
    // A model chosen by the caller instead of the data folder's (qorctl --model).
    std::filesystem::path model;
};

using decisions::dateText;  // dd.MM.yyyy; empty when absent
// A stored amount with exactly two decimals: 1234.5 -> "1234.50".
std::string twoDecimals(Fixed value);
// A stored amount in its shortest form with up to four decimals ("617.25").
std::string shortAmount(Fixed value);

// "domnul"/"doamna" and "domiciliat"/"domiciliata" by the sex a CNP reads as
// (an empty CNP reads as a man's).
bool maleCnp(std::string_view cnp);

// A file of a folder found without regard to the case of its name; the plain
// path when there is none.
inline std::filesystem::path modelIn(const std::filesystem::path& dir, std::string_view name) {
    return modelFile(dir, name);
}

// The model file of an action (ctx.model, or the data folder's file).
std::filesystem::path modelPath(const FormsContext& ctx, std::string_view modelName);
// Where a document goes: ctx.document, or a generated <base><n><ext>;
// empty when every generated name is taken.
std::filesystem::path outputPath(const FormsContext& ctx, std::string_view base, std::string_view ext);

// Shows the error of a model that cannot be read: caption, then (leading line
// break) "Nu pot citi modelul " + file + "!".
void modelUnreadable(const FormsContext& ctx, std::string_view caption, const std::filesystem::path& model);
// Shows "Nu pot scrie documentul in folderul Temp!" under the caption.
void noFreeName(const FormsContext& ctx, std::string_view caption);

// Starts a document: model and output as above; on failure the error is
// shown under `caption` and false is returned.
bool startDocument(TRTFReplace& rtf, const FormsContext& ctx, std::string_view caption, std::string_view modelName,
                   std::string_view base);

// The applicant's address "str." ... " loc." ... " jud." (non-empty parts).
std::string applicantAddress(const store::Row& cerere);

}  // namespace qor::decisions::forms
