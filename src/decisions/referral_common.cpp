/*
 * Shared helpers for the referral and sheet actions: they pick forms of address from a CNP's sex,
 * build the two address strings from an application row, format optional dates, find a model file
 * and start an RTF document from it. The two address builders share joinAddress, which skips
 * fields that are empty after trimming. startDocument resolves the model, using ctx.model or
 * modelFile in the data folder. It then reads and checks the model, picks the destination and
 * starts the TRTFReplace. Every failure becomes one error message and a false result.
 */
#include "decisions/referral_common.h"

#include <fstream>
#include <iterator>

#include "checks/cnp.h"
#include "core/messages.h"
#include "core/text.h"
#include "documents/rtf_replace.h"
#include "documents/temp_file_name.h"
#include "store/value.h"

namespace qor::decisions {

namespace fs = std::filesystem;

AddressForms addressForms(std::string_view cnp) {
    // Only a sex that reads exactly "masculin" gives the masculine forms; any other result of
    // cnp::Sex falls to the feminine ones.
    if (cnp::Sex(trim(cnp)) == "masculin") return {"domnului", "domnul", "domiciliat"};
    return {"doamnei", "doamna", "domiciliata"};
}

namespace {

struct AddressPart {
    const char* prefix;
    const char* field;
};

// A part is written only when its trimmed value is non-empty, so a missing block leaves no bare "
// bl." behind. Trimming the whole result lets dispositionAddress drop the leading blank when StrS
// is empty: " nr.5 loc.Arad" becomes "nr.5 loc.Arad".
std::string joinAddress(const store::Row& r, std::initializer_list<AddressPart> parts, bool trimmed = true) {
    std::string out;
    for (const AddressPart& p : parts) {
        std::string v = trim(r.text(p.field));
        if (v.empty()) continue;
        out += p.prefix;
        out += v;
    }
    return trimmed ? trim(out) : out;
}

}  // namespace

std::string referralAddress(const store::Row& r) {
    std::string out = "loc.";
    out += trim(r.text("LocalitS"));
    // Left untrimmed so the leading blank of the first present part separates it from the
    // locality. Example: LocalitS "Arad", StrS "Mare", StrNrS "3" gives "loc.Arad str.Mare nr.3".
    // "loc." is written even when LocalitS is empty.
    out += joinAddress(r, {{" str.", "StrS"}, {" nr.", "StrNrS"}, {" bl.", "BlocS"},
                           {" sc.", "ScaraS"}, {" et.", "EtajS"}, {" ap.", "AptS"}}, false);
    return trim(out);
}

std::string dispositionAddress(const store::Row& r) {
    return joinAddress(r, {{"str.", "StrS"}, {" nr.", "StrNrS"}, {" bl.", "BlocS"}, {" sc.", "ScaraS"},
                           {" et.", "EtajS"}, {" ap.", "AptS"}, {" loc.", "LocalitS"}, {" jud.", "JudetS"}});
}

std::string dateText(const std::optional<Date>& d) { return d ? formatDate(*d) : std::string(); }

fs::path modelFile(const fs::path& dir, std::string_view name) {
    std::error_code ec;
    fs::path plain = dir / std::string(name);
    if (fs::exists(plain, ec)) return plain;
    // Falls back to scanning the folder for a name equal but for ASCII case. An error opening or
    // advancing the iterator ends the scan, and the plain path is returned; the later read then
    // reports the model as unreadable.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (iequalsAscii(it->path().filename().string(), name)) return it->path();
    return plain;
}

bool startDocument(TRTFReplace& rtf, const ActionContext& ctx, std::string_view caption, std::string_view modelName,
                   std::string_view base) {
    const fs::path model = ctx.model.empty() ? modelFile(ctx.dataDir, modelName) : ctx.model;
    // With a caller's model, messages show only its file name, not the full path.
    const std::string shown = ctx.model.empty() ? std::string(modelName) : ctx.model.filename().string();
    auto fail = [&](const std::string& text) {
        ctx.messages.ask(caption, text, MessageKind::Error, kButtonOk);
        return false;
    };
    std::string text;
    {
        std::ifstream in(model, std::ios::binary);
        // A failed open, a read error and a model that splitModel rejects all give the same
        // "cannot read" message.
        if (!in) return fail("\nNu pot citi modelul " + shown + "!");
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) return fail("\nNu pot citi modelul " + shown + "!");
    }
    if (!TRTFReplace::splitModel(text).ok) return fail("\nNu pot citi modelul " + shown + "!");
    const fs::path dest = ctx.document.empty() ? TempFileName(ctx.programDir, base, ".rtf") : ctx.document;
    // An empty destination means TempFileName gave no name.
    if (dest.empty()) return fail("\nNu pot scrie documentul in folderul Temp!");
    rtf.RTFSursa = model;
    rtf.RTFDest = dest;
    if (rtf.StartDoc()) return true;
    // A failed StartDoc is reported with the Temp folder text even when ctx.document named another
    // place.
    return fail("\nNu pot scrie documentul in folderul Temp!");
}

}  // namespace qor::decisions
