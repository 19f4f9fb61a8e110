/*
 * Reads an EntitlementInput from key=value lines and writes a result back as key=value lines. Each
 * non-blank line must hold one known key, matched case-insensitively against kFields, and no key
 * may appear twice. The key's position in the table selects the field through textField or
 * amountField, and its kind selects the parsing. Keys absent from the text keep their default
 * values. The target is replaced only after every line has parsed; otherwise error holds a
 * Romanian message naming the line.
 */
#include "calc/entitlement_text.h"

#include <array>

#include "core/text.h"

namespace qor {

namespace {

enum class Kind { Text, Flag, Integer, Amount };

struct Field {
    std::string_view name;
    Kind kind;
};

// Each entry's index is the one that textField and amountField switch on, so reordering the table
// means renumbering those cases as well.
constexpr std::array<Field, 18> kFields{{
    {"NrC", Kind::Text},        {"DataC", Kind::Text},        {"NumeS", Kind::Text},
    {"PrenumeS", Kind::Text},   {"Despartita", Kind::Text},   {"RefuzaVMG", Kind::Text},
    {"NuDoreste", Kind::Flag},  {"TipPers", Kind::Integer},   {"NrAdulti", Kind::Amount},
    {"NrCopii", Kind::Amount},  {"NrAdCalc", Kind::Amount},   {"NrCopCalc", Kind::Amount},
    {"NrCopExcl", Kind::Amount}, {"Vt", Kind::Amount},        {"Stimulent", Kind::Amount},
    {"Bun7", Kind::Text},       {"Conturi", Kind::Text},      {"Worker", Kind::Text},
}};

std::string* textField(EntitlementInput& in, std::size_t i) {
    switch (i) {
        case 0: return &in.nrC;
        case 1: return &in.dataC;
        case 2: return &in.numeS;
        case 3: return &in.prenumeS;
        case 4: return &in.despartita;
        case 5: return &in.refuzaVMG;
        case 15: return &in.bun7;
        case 16: return &in.conturi;
        case 17: return &in.worker;
        default: return nullptr;
    }
}

Fixed* amountField(EntitlementInput& in, std::size_t i) {
    switch (i) {
        case 8: return &in.nrAdulti;
        case 9: return &in.nrCopii;
        case 10: return &in.nrAdCalc;
        case 11: return &in.nrCopCalc;
        case 12: return &in.nrCopExcl;
        case 13: return &in.vt;
        case 14: return &in.stimulent;
        default: return nullptr;
    }
}

}  // namespace

bool parseEntitlementInput(std::string_view text, EntitlementInput& input, std::string& error) {
    EntitlementInput in;
    std::array<bool, kFields.size()> seen{};
    std::size_t lineNo = 0;
    // Lines are split on LF and a trailing CR is removed, so CR LF text reads the same. Blank
    // lines still advance lineNo, so the messages give true line numbers.
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (trimView(line).empty()) continue;
        const std::string where = "Linia " + std::to_string(lineNo) + ": ";
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            error = where + "lipseste semnul \"=\".";
            return false;
        }
        std::string_view key = trimView(line.substr(0, eq));
        // Only the first "=" splits the line, so a value may itself contain "=". Text fields keep
        // the value exactly as written, surrounding blanks included.
        std::string_view value = line.substr(eq + 1);
        std::size_t i = 0;
        while (i < kFields.size() && !iequalsAscii(kFields[i].name, key)) ++i;
        if (i == kFields.size()) {
            error = where + "cheie necunoscuta \"" + std::string(key) + "\".";
            return false;
        }
        if (seen[i]) {
            error = where + "cheia " + std::string(kFields[i].name) + " apare de doua ori.";
            return false;
        }
        seen[i] = true;
        const std::string name(kFields[i].name);
        switch (kFields[i].kind) {
            case Kind::Text:
                *textField(in, i) = std::string(value);
                break;
            case Kind::Flag: {
                std::string v = asciiUpper(trimView(value));
                // The flag accepts DA or NU in any case, and an empty value means NU.
                if (v == "DA") {
                    in.nuDoreste = true;
                } else if (v == "NU" || v.empty()) {
                    in.nuDoreste = false;
                } else {
                    error = where + name + " trebuie sa fie DA sau NU.";
                    return false;
                }
                break;
            }
            case Kind::Integer: {
                // An empty value means 0. Otherwise the value must be a whole number within plus
                // or minus 1000000, so 2.5 is rejected.
                std::optional<Fixed> v = trimView(value).empty() ? Fixed{0} : parseFixed(value);
                if (!v || *v % kFixedOne != 0 || *v / kFixedOne < -1000000 || *v / kFixedOne > 1000000) {
                    error = where + name + " trebuie sa fie un numar intreg.";
                    return false;
                }
                in.tipPers = static_cast<int>(*v / kFixedOne);
                break;
            }
            case Kind::Amount: {
                // An empty amount means 0; any other text must parse as a fixed-point number.
                std::optional<Fixed> v = trimView(value).empty() ? Fixed{0} : parseFixed(value);
                if (!v) {
                    error = where + name + " nu este un numar: \"" + std::string(value) + "\".";
                    return false;
                }
                *amountField(in, i) = *v;
                break;
            }
        }
    }
    // The caller's input is replaced only here, after every line has been accepted.
    input = std::move(in);
    return true;
}

std::string formatEntitlementResult(const EntitlementResult& r) {
    // A stopped result yields only its error line. Otherwise there are four lines: Vaj in
    // four-decimal form and the aids and total in whole lei.
    if (r.stopped) return "Eroare=" + r.error + "\n";
    return "Vaj=" + formatFixed(r.vaj) + "\nAjInc=" + std::to_string(r.ajInc) + "\nAjFam=" + std::to_string(r.ajFam) +
           "\nTotal=" + std::to_string(r.total()) + "\n";
}

}  // namespace qor
