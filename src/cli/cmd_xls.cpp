// qorctl xls fill / dump: the XLS template fillers and a look at a workbook.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "core/dates.h"
#include "core/files.h"
#include "documents/xls/exp_xls_ole.h"
#include "documents/xls/export_xls_model.h"
#include "documents/xls/prefault.h"
#include "documents/xls/row_source.h"
#include "documents/xls/workbook.h"

namespace qor::cli {
namespace {

// Declared ahead so kXls can name the runner, and the helpers below can pass kXls to usage.
int runXls(const Args& args, Io& io);

const Command kXls{
    "xls",
    "completeaza un model XLS sau afiseaza celulele unui registru",
    "Utilizare: qorctl xls fill MODEL IESIRE --data DATE.tsv [--set NUME=TEXT]...\n"
    "                [--setn NUME=NUMAR]... [--setd NUME=AAAA-LL-ZZ]... [--zero TEXT] [--export]\n"
    "           qorctl xls dump FISIER\n"
    "\n"
    "fill: deschide MODEL, inlocuieste fiecare NUME (de exemplu \"[Luna]\") cu valoarea\n"
    "data, in ordine (--set text, --setn numar, --setd data), apoi extinde randul\n"
    "marcat cu #DBF cu cate un rand pentru fiecare inregistrare din DATE.tsv si\n"
    "salveaza in IESIRE (care nu trebuie sa existe). Prima linie din DATE.tsv\n"
    "numeste campurile, separate prin TAB: NUME:C (text), NUME:N (numar) sau\n"
    "NUME:D (data AAAA-LL-ZZ); urmatoarele linii sunt inregistrarile. O valoare\n"
    "goala este un text gol, 0 sau o data lipsa. --zero TEXT: ce se scrie in locul\n"
    "valorilor numerice 0. --export: regulile exportului listei de cereri (doar\n"
    "celule intregi inlocuite, 0 scris ca numar, --zero nu se aplica).\n"
    "\n"
    "dump: afiseaza fiecare celula nevida a primei foi: A1<TAB>tip<TAB>valoare, cu\n"
    "tipul S text, N numar, B logic, E eroare, F formula (cu rezultatul memorat).\n"
    "\n"
    "Cod de iesire: 0 reusit, 1 esuat, 2 utilizare gresita.\n",
    runXls,
};
QORCTL_COMMAND(kXls);

int runDump(const Args& args, Io& io) {
    // dump takes exactly "dump FILE"; args[0] is the subcommand itself.
    if (args.size() != 2) return usage(kXls, io);
    xls::Workbook wb = xls::Workbook::open(args[1]);
    // Every cell of the first sheet, from A1 to the last row and column, is visited; empty ones
    // are skipped below.
    int lastRow = wb.lastRow(0), lastCol = wb.lastCol(0);
    for (int r = 0; r <= lastRow; ++r)
        for (int c = 0; c <= lastCol; ++c) {
            xls::CellValue v = wb.cell(0, r, c);
            std::string text = xls::valueText(v);
            char type = 0;
            switch (v.type) {
            case xls::CellType::Empty: break;
            // A text cell with empty text counts as empty and is not printed, while a number is
            // printed even when it is 0.
            case xls::CellType::Text: if (!text.empty()) type = 'S'; break;
            case xls::CellType::Number: type = 'N'; break;
            case xls::CellType::Bool: type = 'B'; break;
            case xls::CellType::Error: type = 'E'; break;
            case xls::CellType::Formula: type = 'F'; break;
            }
            if (!type) continue;
            io.out << xls::cellName(r, c) << '\t' << type << '\t' << text << '\n';
        }
    return kOk;
}

// The data file read at once into a buffer of its size (long lists are
// several megabytes); readWholeFile when that cannot be done, for its messages.
std::string readData(const std::filesystem::path& path) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    // The file is read through readWholeFile when its size cannot be read, it cannot be opened, or
    // it is over 4 GiB (1 << 32 bytes).
    if (ec || !in || size > (std::uintmax_t{1} << 32)) return readWholeFile(path);
    std::string text;
    text.reserve(static_cast<std::size_t>(size));
    // The reserved buffer is handed to xls::prefault before resize zero-fills it and read
    // overwrites it.
    xls::prefault(text.data(), static_cast<std::size_t>(size));
    text.resize(static_cast<std::size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(size));
    // A short read, for example a file that shrank after its size was taken, also falls back to
    // readWholeFile.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return readWholeFile(path);
    // Bytes past the size taken earlier are appended, so a file that grew meanwhile is read whole.
    text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());  // grown meanwhile
    return text;
}

bool splitPair(const std::string& s, std::string& name, std::string& value) {
    std::size_t eq = s.find('=');
    // A missing '=' or an empty name is refused; an empty value is allowed. Only the first '='
    // splits, so "A=b=c" gives name "A" and value "b=c".
    if (eq == std::string::npos || eq == 0) return false;
    name = s.substr(0, eq);
    value = s.substr(eq + 1);
    return true;
}

int runFill(const Args& args, Io& io) {
    std::vector<std::string> pos;
    std::string data, zero;
    bool exportRules = false, zeroSet = false;
    std::vector<std::pair<std::string, xls::XlsValue>> sets;
    // Starts at 1 to skip "fill". Options and the two positional paths may come in any order.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Consumes the next argument by advancing i, so the loop does not see it again. Returns
        // null when the option is the last argument.
        auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
        if (a == "--export") {
            exportRules = true;
        } else if (a == "--data" || a == "--zero" || a == "--set" || a == "--setn" || a == "--setd") {
            const std::string* v = value();
            if (!v) return usage(kXls, io);
            // A repeated --data or --zero keeps the last value, while --set, --setn and --setd
            // accumulate in order.
            if (a == "--data") { data = *v; continue; }
            if (a == "--zero") { zero = *v; zeroSet = true; continue; }
            std::string name, text;
            if (!splitPair(*v, name, text)) return usage(kXls, io);
            if (a == "--set") {
                sets.push_back({name, text});
            } else if (a == "--setn") {
                char* end = nullptr;
                double d = std::strtod(text.c_str(), &end);
                // strtod must consume the whole text: "" and "12abc" are refused with exit code 2
                // and a message rather than the usage text.
                if (text.empty() || *end) {
                    io.err << "Valoarea \"" << text << "\" pentru " << name << " nu este un numar.\n";
                    return kUsage;
                }
                // Whole numbers are kept as integers: "3.0" is stored as 3, while "2.5" stays a
                // double.
                if (d == static_cast<double>(static_cast<std::int64_t>(d))) sets.push_back({name, static_cast<std::int64_t>(d)});
                else sets.push_back({name, d});
            } else {
                auto dt = parseIsoDate(text);
                if (!dt) {
                    io.err << "Valoarea \"" << text << "\" pentru " << name << " nu este o data AAAA-LL-ZZ.\n";
                    return kUsage;
                }
                sets.push_back({name, *dt});
            }
        } else if (!a.empty() && a[0] == '-') {
            return usage(kXls, io);
        } else {
            pos.push_back(a);
        }
    }
    // Exactly MODEL and OUTPUT are needed, plus --data.
    if (pos.size() != 2 || data.empty()) return usage(kXls, io);
    const std::filesystem::path model = pos[0], out = pos[1];
    std::error_code ec;
    // With the error_code overloads, a failed status query counts as a missing model here and as a
    // missing output below, where the fill then goes ahead.
    if (!std::filesystem::is_regular_file(model, ec)) {
        io.err << "Modelul " << model.string() << " nu exista.\n";
        return kFailed;
    }
    if (std::filesystem::exists(out, ec)) {
        io.err << "Fisierul " << out.string() << " exista deja.\n";
        return kFailed;
    }
    // The whole TSV is parsed once, before either filler opens the model.
    xls::TableRowSource rows = xls::readTsvRows(readData(data));
    // Export rules: every value is set as text through xlsValueText, the rows are rewound with
    // first() before filling, --zero is ignored, and the workbook is saved to OUTPUT.
    if (exportRules) {
        xls::TExportXLSModel x;
        x.OpenModel(model);
        for (const auto& [name, v] : sets) x.ReplaceText(name, xls::xlsValueText(v));
        rows.first();
        x.FillFromQuery(rows);
        for (const auto& w : x.workbook().warnings()) io.err << "Atentie: " << w << '\n';
        x.SaveAs(out);
    } else {
        // Here the output path is given to OpenModel up front, and values keep their type.
        // ZeroText is set only when --zero was given, so the filler's own default stays otherwise.
        xls::TExpXLSOLE x;
        x.OpenModel(model, out);
        for (const auto& [name, v] : sets) x.ReplaceText(name, v);
        if (zeroSet) x.ZeroText = zero;
        x.FillFromQuery(rows);
        for (const auto& w : x.workbook().warnings()) io.err << "Atentie: " << w << '\n';
        x.FinishReport(false);
    }
    // On success only the output path goes to io.out; warnings went to err.
    io.out << out.string() << '\n';
    return kOk;
}

int runXls(const Args& args, Io& io) {
    // Dispatches on the subcommand; both runners get the full arguments, subcommand included.
    if (args.empty()) return usage(kXls, io);
    if (args[0] == "dump") return runDump(args, io);
    if (args[0] == "fill") return runFill(args, io);
    return usage(kXls, io);
}

}  // namespace
}  // namespace qor::cli
