/*
 * Implements the helpers that certificates and the other forms share: formatting amounts, reading
 * sex from a CNP, picking the model and output paths, and starting an RTF document. startDocument
 * runs its checks in a fixed order (model file, caller-chosen document, free generated name,
 * engine start) and shows the matching error under the caller's caption before returning false.
 */
#include "decisions/certificate_common.h"

#include <initializer_list>
#include <system_error>

#include "checks/cnp.h"
#include "core/messages.h"
#include "core/text.h"
#include "documents/rtf_replace.h"
#include "documents/temp_file_name.h"
#include "store/store.h"

namespace fs = std::filesystem;

namespace qor::decisions::forms {

std::string twoDecimals(Fixed value) {
    // Rounding happens before the split, so the cents taken below are already the rounded ones.
    Fixed r = fixedRoundTo(value, 2);
    bool neg = r < 0;
    if (neg) r = -r;
    // Dividing by 100 leaves whole cents. For 1234.5 that is 123450, giving "1234" and "50".
    long long cents = r / 100;
    std::string frac = std::to_string(cents % 100);
    // A single-digit remainder is padded: 5 cents gives "05", so 0.05 prints as "0.05" and not
    // "0.5".
    if (frac.size() < 2) frac.insert(0, "0");
    // The sign is taken off before dividing and put back here, so -0.05 keeps its minus even
    // though its whole part is 0.
    return (neg ? "-" : "") + std::to_string(cents / 100) + "." + frac;
}

std::string shortAmount(Fixed value) { return formatFixed(value); }

// The CNP is trimmed first, so padding around a stored CNP does not change the sex it reads as.
bool maleCnp(std::string_view cnp) { return cnp::Sex(trim(cnp)) == "masculin"; }

fs::path modelPath(const FormsContext& ctx, std::string_view modelName) {
    return ctx.model.empty() ? modelIn(ctx.dataDir, modelName) : ctx.model;
}

fs::path outputPath(const FormsContext& ctx, std::string_view base, std::string_view ext) {
    return ctx.document.empty() ? TempFileName(ctx.programDir, base, ext) : ctx.document;
}

void modelUnreadable(const FormsContext& ctx, std::string_view caption, const fs::path& model) {
    ctx.messages.ask(caption, "\nNu pot citi modelul " + model.filename().string() + "!", MessageKind::Error,
                     kButtonOk);
}

void noFreeName(const FormsContext& ctx, std::string_view caption) {
    ctx.messages.ask(caption, "\nNu pot scrie documentul in folderul Temp!", MessageKind::Error, kButtonOk);
}

bool startDocument(TRTFReplace& rtf, const FormsContext& ctx, std::string_view caption, std::string_view modelName,
                   std::string_view base) {
    fs::path model = modelPath(ctx, modelName);
    std::error_code ec;
    if (!fs::is_regular_file(model, ec)) {
        modelUnreadable(ctx, caption, model);
        return false;
    }
    // Only a document path the caller chose is refused when it exists. Generated names come from
    // outputPath, which returns empty when every name is taken.
    if (!ctx.document.empty() && fs::exists(ctx.document, ec)) {
        ctx.messages.ask(caption, "\nDocumentul " + ctx.document.string() + " exista deja!", MessageKind::Error,
                         kButtonOk);
        return false;
    }
    fs::path out = outputPath(ctx, base, ".rtf");
    if (out.empty()) {
        noFreeName(ctx, caption);
        return false;
    }
    rtf.RTFSursa = model;
    rtf.RTFDest = out;
    if (!rtf.StartDoc()) {
        // When StartDoc fails, the message depends on the output folder. A missing folder is
        // reported as having no free name, and every other case as an unreadable model.
        if (!fs::exists(out, ec) && fs::is_directory(out.parent_path(), ec)) modelUnreadable(ctx, caption, model);
        else if (!fs::is_directory(out.parent_path(), ec)) noFreeName(ctx, caption);
        else modelUnreadable(ctx, caption, model);
        return false;
    }
    return true;
}

std::string applicantAddress(const store::Row& r) {
    struct Part {
        const char* prefix;
        const char* field;
    };
    std::string out;
    // Every prefix but the first starts with a space. The final trim drops that space when the
    // street is empty, so only LocalitS "X" yields "loc.X".
    for (const Part& p : {Part{"str.", "StrS"}, Part{" nr.", "StrNrS"}, Part{" bl.", "BlocS"}, Part{" sc.", "ScaraS"},
                          Part{" et.", "EtajS"}, Part{" ap.", "AptS"}, Part{" loc.", "LocalitS"},
                          Part{" jud.", "JudetS"}}) {
        std::string v = trim(r.text(p.field));
        if (!v.empty()) out += p.prefix + v;
    }
    return trim(out);
}

}  // namespace qor::decisions::forms
