#include "old_folder.h"

#include <cstdio>
#include <stdexcept>

#include "core/text.h"
#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

namespace qor::test {

namespace fs = std::filesystem;
using store::FieldDef;
using store::FieldList;
using store::Value;

namespace {

// Short FieldDef builders: 'C' takes only a width, 'N' a width and decimals (default 0), and 'D'
// always has width 8.
FieldDef C(const char* n, int w) { return {n, 'C', w, 0}; }
FieldDef N(const char* n, int w, int d = 0) { return {n, 'N', w, d}; }
FieldDef D(const char* n) { return {n, 'D', 8, 0}; }

// Case-insensitive linear search by column name. It throws rather than returning a sentinel, so a
// misspelt column in an edit or a fixture row fails the test at once.
std::size_t indexOf(const FieldList& f, std::string_view name) {
    for (std::size_t i = 0; i < f.size(); ++i)
        if (iequalsAscii(f[i].name, name)) return i;
    throw std::out_of_range("no column " + std::string(name));
}

Value day(int y, int m, int d) { return Value(Date{y, m, d}); }

}  // namespace

// Later edits see the result of earlier ones, so an insertion may anchor on a column that a
// previous insertion added.
LayoutEdit::LayoutEdit(std::string_view table) : fields_(store::layoutOf(table)) {}

// Throws if the column is absent, so removing the same column twice throws.
LayoutEdit& LayoutEdit::remove(std::string_view name) {
    fields_.erase(fields_.begin() + static_cast<long>(indexOf(fields_, name)));
    return *this;
}
// The new definition takes the old column's position; only its definition changes.
LayoutEdit& LayoutEdit::replace(std::string_view name, FieldDef def) {
    fields_[indexOf(fields_, name)] = std::move(def);
    return *this;
}
// The +1 inserts right after the anchor, so anchoring on the last column appends.
LayoutEdit& LayoutEdit::after(std::string_view name, FieldDef def) {
    fields_.insert(fields_.begin() + static_cast<long>(indexOf(fields_, name)) + 1, std::move(def));
    return *this;
}

namespace {

std::string jsonText(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The int test comes before the real test, so integers are written without a decimal part. Reals
// use up to 10 significant digits (10.25 stays 10.25). Dates become an object with a "date" key,
// so the script can tell them apart from plain text; anything else is written as its text.
std::string jsonValue(const Value& v) {
    if (v.isInt()) return std::to_string(v.toInt());
    if (v.isReal()) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.10g", v.toDouble());
        return buf;
    }
    if (v.isDate()) return "{\"date\": \"" + v.toText() + "\"}";
    return jsonText(v.toText());
}

// Packs a whole layout into one string joined by "; ", e.g. N("VenitLAj", 10, 2) gives "VenitLAj
// N(10,2)" and D("DataDos") gives "DataDos D". Any type other than C or D is written with both
// width and decimals.
std::string fieldSpecs(const FieldList& fields) {
    std::string out;
    for (const FieldDef& f : fields) {
        if (!out.empty()) out += "; ";
        out += f.name + " ";
        if (f.type == 'C') out += "C(" + std::to_string(f.width) + ")";
        else if (f.type == 'D') out += "D";
        else out += std::string(1, f.type) + "(" + std::to_string(f.width) + "," + std::to_string(f.decimals) + ")";
    }
    return out;
}

}  // namespace

// Every table goes into one JSON array of {file, fields, rows}, so the script runs once however
// many tables there are.
void writeTables(const std::vector<TableFixture>& tables) {
    std::string json = "[";
    for (const TableFixture& t : tables) {
        // A size above 1 means something follows the opening bracket, so a separator is needed.
        if (json.size() > 1) json += ",\n";
        json += "{\"file\": " + jsonText(t.file.string()) + ", \"fields\": " + jsonText(fieldSpecs(t.fields)) +
                ", \"rows\": [";
        bool firstRow = true;
        for (const FieldValues& r : t.rows) {
            json += firstRow ? "{" : ", {";
            firstRow = false;
            bool first = true;
            // FieldValues is a std::map, so keys are written in sorted order, not in layout order.
            for (const auto& [k, v] : r) {
                (void)indexOf(t.fields, k);  // a misspelt column is a fault of the test
                // A null value is treated exactly like a key missing from the row.
                if (v.isNull()) continue;    // left empty
                json += (first ? "" : ", ") + jsonText(k) + ": " + jsonValue(v);
                first = false;
            }
            json += "}";
        }
        json += "]}";
        std::error_code ec;
        // Any existing file is removed first. The error_code form ignores a file that does not
        // exist yet.
        fs::remove(t.file, ec);
    }
    json += "]\n";
    // The JSON lives in a temporary folder that exists only for this call.
    TempDir tmp;
    writeFile(tmp / "tables.json", json);
    // The script is found through sourceDir(), so these fixtures need the source tree.
    const fs::path script = sourceDir() / "tests" / "register" / "fixtures" / "write_tables.py";
    std::string out;
    // 2>&1 sends the script's errors into out, so the exception below carries them.
    const int rc = runCommand("/usr/bin/python3 " + shellQuote(script.string()) + " " +
                                  shellQuote((tmp / "tables.json").string()) + " 2>&1",
                              &out);
    if (rc != 0) throw std::runtime_error("python3-dbf could not write the tables: " + out);
}

// Each call of this wrapper starts the script once.
void writeTable(const fs::path& file, const FieldList& fields, const std::vector<FieldValues>& rows) {
    writeTables({{file, fields, rows}});
}

// The name is compared in lower case, and each snapshot table ("...old") gets the same edits as
// its main table. Any table not listed keeps its current layout.
FieldList oldLayout(std::string_view table) {
    const std::string t = asciiLower(table);
    // Order matters: FaraVMG must be inserted before NrDos can be placed after it, and NrDos
    // before DataDos.
    if (t == "cereri" || t == "cereriold")
        return LayoutEdit(table)
            .remove("RefuzaVMG")
            .remove("Despartita")
            .remove("NrD")
            .remove("DataD")
            .remove("NrCopExcl")
            .after("TipPers", C("FaraVMG", 1))
            .after("FaraVMG", N("NrDos", 10))
            .after("NrDos", D("DataDos"))
            .replace("STARE", C("STARE", 20))
                        .replace("TVENIT", N("TVENIT", 10))
            .replace("Stimulent", N("Stimulent", 10))
            .replace("VenitLAj", N("VenitLAj", 10, 2))
            .fields();
    if (t == "adulti" || t == "adultiold") {
        LayoutEdit e(table);
        // Edits mutate e in place, so the returned references can be ignored.
        for (auto c : {"AdevSom", "AdevSomD0", "AdevSomD1", "AdevVen", "AdevVenD0", "AdevVenD1"}) e.remove(c);
        return e.fields();
    }
    if (t == "copii" || t == "copiiold") return LayoutEdit(table).remove("Tichete").fields();
    if (t == "fisev") {
        LayoutEdit e(table);
        // These observation columns keep their positions but become C(100).
        for (auto c : {"Obs12", "Obs21", "Obs22", "Obs23", "Obs32", "Obs41", "Obs42", "Obs51", "Obs52", "Obs61",
                       "Obs62", "Obs71", "Obs72", "Obs81", "Obs82", "Obs83", "Concluzii"})
            e.replace(c, C(c, 100));
        return e.fields();
    }
    if (t == "dispozitii") return LayoutEdit(table).remove("Comuna").remove("DataStart").remove("StareOld").fields();
    if (t == "adeverinte") return LayoutEdit(table).remove("Tip").fields();
    return store::layoutOf(table);
}

// The local writeTable shadows the free function and only collects fixtures; all files are written
// by the single writeTables call at the end.
void writeOldFolder(const fs::path& dir) {
    fs::create_directories(dir);
    auto file = [&](std::string_view t) { return dir / (std::string(t) + ".dbf"); };
    std::vector<TableFixture> tables;
    auto writeTable = [&](const fs::path& f, const FieldList& fields, const std::vector<FieldValues>& rows) {
        tables.push_back({f, fields, rows});
    };

    // The third application has no disposition (idDisp 0), an empty STARE and a surname with
    // non-ASCII letters.
    const std::vector<FieldValues> cereri = {
        {{"IDCERE", 1}, {"idDisp", 11}, {"STARE", "Aprobata"}, {"TipPers", 1}, {"FaraVMG", "X"}, {"NrDos", 5},
         {"DataDos", day(2019, 1, 10)}, {"NRC", 100}, {"DATAC", day(2019, 1, 5)}, {"NUMES", "POPESCU"},
         {"PRENUMES", "ION"}, {"QOR", "X"}, {"VenitAgr", 10.25}, {"TVENIT", 500}, {"Stimulent", 0},
         {"VenitLAj", 120.5}, {"NrAdulti", 2}, {"NrCopii", 2}, {"NrAdCalc", 2}, {"NrCopCalc", 2}, {"Bun7", "X"},
         {"AjutIncl", 100}, {"AjutFam", 50}, {"TAJUT", 150}},
        {{"IDCERE", 2}, {"idDisp", 12}, {"STARE", "Respinsa"}, {"TipPers", 2}, {"NRC", 101},
         {"DATAC", day(2019, 2, 1)}, {"NUMES", "IONESCU"}, {"PRENUMES", "MARIA"}, {"QOR", "X"}, {"TVENIT", 300},
         {"NrAdulti", 1}, {"NrAdCalc", 1}, {"Bun7", "X"}, {"AjutIncl", 90}, {"AjutFam", 80}, {"TAJUT", 170}},
        {{"IDCERE", 3}, {"idDisp", 0}, {"STARE", ""}, {"TipPers", 2}, {"NRC", 102}, {"DATAC", day(2019, 3, 1)},
         {"NUMES", "ŞTEFĂNESCU"}, {"PRENUMES", "ANA"}, {"NrAdulti", 1}, {"NrAdCalc", 1}, {"QOR", "X"},
         {"Bun7", "X"}},
    };
    writeTable(file("Cereri"), oldLayout("Cereri"), cereri);
    // The snapshot holds only the two applications that have dispositions (11 and 12).
    writeTable(file("CereriOld"), oldLayout("CereriOld"), {cereri[0], cereri[1]});

    const std::vector<FieldValues> adulti = {
        {{"IDAD", 1}, {"IDCERE", 1}, {"idDisp", 11}, {"TipAD", 0}, {"NUMEA", "POPESCU"}, {"PRENUMEA", "ION"},
         {"CNPA", "1800101123456"}, {"StCivA", 1}},
        {{"IDAD", 2}, {"IDCERE", 1}, {"idDisp", 11}, {"TipAD", 1}, {"NUMEA", "POPESCU"}, {"PRENUMEA", "ELENA"},
         {"CNPA", "2810101123456"}, {"StCivA", -1}},
        {{"IDAD", 3}, {"IDCERE", 2}, {"idDisp", 12}, {"TipAD", 0}, {"NUMEA", "IONESCU"}, {"PRENUMEA", "MARIA"},
         {"CNPA", "2850505123456"}, {"StCivA", 5}},
        {{"IDAD", 4}, {"IDCERE", 3}, {"TipAD", 0}, {"NUMEA", "ŞTEFĂNESCU"}, {"PRENUMEA", "ANA"},
         {"CNPA", "2900909123456"}, {"StCivA", 5}},
    };
    writeTable(file("Adulti"), oldLayout("Adulti"), adulti);
    // Likewise, AdultiOld leaves out the adult of application 3, which has no disposition.
    writeTable(file("AdultiOld"), oldLayout("AdultiOld"), {adulti[0], adulti[1], adulti[2]});

    const std::vector<FieldValues> copii = {
        {{"IDCOP", 1}, {"IDCERE", 1}, {"idDisp", 11}, {"NUMEC", "POPESCU"}, {"PRENUMEC", "DAN"},
         {"CNPC", "5170601123456"}, {"DataN", day(2017, 6, 1)}, {"SitScol", 2}},
        {{"IDCOP", 2}, {"IDCERE", 1}, {"idDisp", 11}, {"NUMEC", "POPESCU"}, {"PRENUMEC", "IOANA"},
         {"CNPC", "6100101123456"}, {"DataN", day(2010, 1, 1)}, {"SitScol", 3}},
    };
    writeTable(file("Copii"), oldLayout("Copii"), copii);
    writeTable(file("CopiiOld"), oldLayout("CopiiOld"), copii);

    // Obs21 and Concluzii are exactly 100 characters, filling the C(100) width set by oldLayout.
    // Concluzii ends in 'z', so a cut-off last character would show.
    writeTable(file("FiseV"), oldLayout("FiseV"),
               {{{"idFisa", 1}, {"idCere", 1}, {"NrF", 1}, {"DataF", day(2019, 1, 20)},
                 {"Obs21", std::string(100, 'a')}, {"Obs83", "Locuinţă în stare bună"},
                 {"Concluzii", std::string(99, 'c') + "z"}}});
    // The disposition ids 11 and 12 match idDisp of the first two applications.
    writeTable(file("Dispozitii"), oldLayout("Dispozitii"),
               {{{"idDisp", 11}, {"idCere", 1}, {"TipD", 1}, {"NrD", 7}, {"DataD", day(2019, 1, 15)},
                 {"DataExp", 99999}, {"AjutInc", 100}, {"AjutFam", 50}, {"QOR", 150}},
                {{"idDisp", 12}, {"idCere", 2}, {"TipD", 2}, {"NrD", 8}, {"DataD", day(2019, 2, 10)},
                 {"DataExp", 99999}, {"Motiv", "1"}}});
    writeTable(file("Adeverinte"), oldLayout("Adeverinte"),
               {{{"idAdev", 1}, {"idCere", 1}, {"TipA", 0}, {"TipAD", 0}, {"NrA", 1}, {"DataA", day(2019, 1, 20)},
                 {"Nume", "POPESCU ION"}, {"idOm", 1}, {"Serveste", "la banca"}}});
    // An empty row list still produces the file.
    writeTable(file("Log"), oldLayout("Log"), {});
    // These two files use their own one-column layouts rather than layoutOf.
    writeTable(dir / "Fise.dbf", {N("ID", 10)}, {{{"ID", 1}}});
    writeTable(dir / "MemoS.dbf", {C("TEXT", 10)}, {});
    writeTables(tables);
}

// Tables come in tableDefs order, without Log. Each gets a "== name" line, one "NAME
// TypeWidth.Decimals" line per field (a date column gives "DataDos D8.0"), then one line per row
// in rowid order, with every value followed by '|'.
std::string dumpTables(const fs::path& dataDir) {
    store::Store st(dataDir);
    std::string out;
    for (const store::TableDef& t : store::tableDefs()) {
        if (t.name == "Log") continue;
        out += "== " + std::string(t.name) + "\n";
        for (const FieldDef& f : st.fieldsOf(t.name))
            out += f.name + " " + f.type + std::to_string(f.width) + "." + std::to_string(f.decimals) + "\n";
        for (const store::Row& r : st.query("SELECT * FROM " + std::string(t.name) + " ORDER BY rowid")) {
            for (const Value& v : r.values()) out += v.toText() + "|";
            out += "\n";
        }
    }
    return out;
}

// The lambdas capture this, and messages and opener are handed out by address. This object must
// therefore outlive every use of the returned services.
DataPreparationServices TestServices::services() {
    DataPreparationServices s;
    s.extractModels = [this](const SettingsPaths&) {
        ++models;
        return 0;
    };
    s.reloadAdminValues = [this](const Settings&) { ++reloads; };
    s.hasBuiltinModel = [this](std::string_view file) { return builtinModels.count(asciiLower(file)) > 0; };
    // The real recalculation is taken once, from standard services built with empty arguments, and
    // copied into the lambda.
    const auto real = standardPreparationServices({}).recalculateAll;
    s.recalculateAll = [this, real](store::Store& st, const Settings& settings, std::string_view user,
                                    const store::ParameterReader& read) {
        ++recalculations;
        if (realCalculation) {
            real(st, settings, user, read);
            return;
        }
        // The family amount depends on whether Cereri has a Despartita column. For IDCERE 3 it
        // gives 30/15/45, or 30/0/30 when that row's Despartita is 'X'.
        bool separated = false;
        for (const FieldDef& f : st.fieldsOf("Cereri")) separated = separated || iequalsAscii(f.name, "Despartita");
        const std::string fam = separated ? "CASE WHEN Despartita = 'X' THEN 0 ELSE 5 * IDCERE END" : "5 * IDCERE";
        store::inTransaction(st, [&] {
            st.exec("UPDATE Cereri SET AjutIncl = 10 * IDCERE, AjutFam = " + fam + ", TAJUT = 10 * IDCERE + " + fam);
        });
    };
    s.messages = &messages;
    s.opener = &opener;
    return s;
}

void writeAmountsFolder(const fs::path& dir) { writeAmountsFolder(dir, false); }

// Cereri uses the current layout minus Despartita and RefuzaVMG, and minus NrCopExcl unless asked
// for. Every other table uses its current layout.
void writeAmountsFolder(const fs::path& dir, bool nrCopExcl) {
    fs::create_directories(dir);
    auto file = [&](std::string_view t) { return dir / (std::string(t) + ".dbf"); };
    LayoutEdit edit("Cereri");
    edit.remove("Despartita").remove("RefuzaVMG");
    if (!nrCopExcl) edit.remove("NrCopExcl");
    const FieldList cereriLayout = edit.fields();
    // 1: one adult, income 100 (Dfam 1, Vaj 100), no children.
    // 2: two adults, two children, income 600 (Dfam 2.5, Vaj 240), rejected.
    // 3: a separated holder with a child, no income (Dfam 1.5, Vaj 0).
    // 4: pending; 5: terminated (its disposition keeps its amounts).
    auto app = [](int id, int disp, int stare, int tipPers, int adults, int children, int income) {
        // Every application gets NRC 200+id, a filing day on May id and a decision day on May
        // 10+id. Every application also has the same issued amounts, 100/50/150.
        return FieldValues{{"IDCERE", id},          {"idDisp", disp},       {"STARE", stare},
                           {"TipPers", tipPers},    {"NRC", 200 + id},      {"DATAC", day(2019, 5, id)},
                           {"DataD", day(2019, 5, 10 + id)}, {"NUMES", "NUME" + std::to_string(id)},
                           {"PRENUMES", "PRENUME"}, {"QOR", "X"},          {"Bun7", "X"},
                           {"TVENIT", income},      {"NrAdulti", adults},   {"NrAdCalc", adults},
                           {"NrCopii", children},   {"NrCopCalc", children}, {"AjutIncl", 100},
                           {"AjutFam", 50},         {"TAJUT", 150}};
    };
    const std::vector<FieldValues> cereri = {app(1, 21, 1, 3, 1, 0, 100), app(2, 22, 2, 0, 2, 2, 600),
                                             app(3, 23, 1, 1, 1, 1, 0), app(4, 0, 0, 3, 1, 0, 50),
                                             app(5, 25, 6, 3, 1, 0, 100)};
    auto holder = [](int id, int stCiv) {
        return FieldValues{{"IDAD", id}, {"IDCERE", id}, {"TipAD", 0}, {"NUMEA", "NUME" + std::to_string(id)},
                           {"PRENUMEA", "PRENUME"}, {"StCivA", stCiv}};
    };
    // Each holder has IDAD equal to its application's id. Application 2 also gets a second adult
    // (TipAD 1).
    std::vector<FieldValues> adulti = {holder(1, 1), holder(2, 2), holder(3, 5), holder(4, 1), holder(5, 1)};
    adulti.push_back({{"IDAD", 6}, {"IDCERE", 2}, {"TipAD", 1}, {"NUMEA", "NUME2"}, {"PRENUMEA", "SOTIE"},
                      {"StCivA", 2}});
    auto child = [](int id, int cere, const Value& born, int sitScol) {
        return FieldValues{{"IDCOP", id}, {"IDCERE", cere}, {"NUMEC", "COPIL"}, {"PRENUMEC", std::to_string(id)},
                           {"DataN", born}, {"SitScol", sitScol}};
    };
    const std::vector<FieldValues> copii = {child(1, 2, day(2012, 1, 1), 3), child(2, 2, day(2014, 1, 1), 2),
                                            child(3, 3, day(2013, 1, 1), 3)};
    auto disp = [](int id, int cere, int tip) {
        return FieldValues{{"idDisp", id}, {"idCere", cere}, {"TipD", tip}, {"NrD", id}, {"DataD", day(2019, 6, 1)},
                           {"DataStart", day(2019, 6, 1)}, {"DataExp", 99999}, {"StareOld", 0}, {"Comuna", "-"},
                           {"AjutInc", 100}, {"AjutFam", 50}, {"QOR", 150}};
    };
    // Only applications with a disposition get a snapshot (1, 2, 3 and 5), so the pending
    // application 4 has none.
    std::vector<FieldValues> snapshots;
    for (const FieldValues& c : cereri)
        if (c.at("idDisp").toInt() != 0) snapshots.push_back(c);
    std::vector<FieldValues> copiiOld;
    // Each child is copied by value and given idDisp 20 + IDCERE. This matches the disposition ids
    // of applications 2 and 3 (22 and 23).
    for (FieldValues c : copii) {
        c["idDisp"] = 20 + c.at("IDCERE").toInt();
        copiiOld.push_back(c);
    }
    // The dispositions 21, 22, 23 and 25 match the idDisp of applications 1, 2, 3 and 5.
    // AdultiOld, FiseV, Adeverinte and Log are written empty.
    writeTables({
        {file("Cereri"), cereriLayout, cereri},
        {file("CereriOld"), cereriLayout, snapshots},
        {file("Adulti"), store::layoutOf("Adulti"), adulti},
        {file("AdultiOld"), store::layoutOf("AdultiOld"), {}},
        {file("Copii"), store::layoutOf("Copii"), copii},
        {file("CopiiOld"), store::layoutOf("CopiiOld"), copiiOld},
        {file("FiseV"), store::layoutOf("FiseV"), {}},
        {file("Dispozitii"), store::layoutOf("Dispozitii"),
         {disp(21, 1, 1), disp(22, 2, 2), disp(23, 3, 1), disp(25, 5, 6)}},
        {file("Adeverinte"), store::layoutOf("Adeverinte"), {}},
        {file("Log"), store::layoutOf("Log"), {}},
    });
}

// Each row's three amounts are joined with SQL || into one text. The table name is put into the
// SQL as given.
std::vector<std::string> amounts(const fs::path& dataDir, std::string_view table) {
    store::Store st(dataDir);
    const bool disp = iequalsAscii(table, "Dispozitii");
    const std::string sql = disp ? "SELECT AjutInc || '/' || AjutFam || '/' || QOR FROM Dispozitii ORDER BY idDisp"
                                 : "SELECT AjutIncl || '/' || AjutFam || '/' || TAJUT FROM " + std::string(table) +
                                       " ORDER BY idDisp, IDCERE";
    std::vector<std::string> out;
    for (const store::Row& r : st.query(sql)) out.push_back(r[0].toText());
    return out;
}

SettingsPaths testPaths(const fs::path& dataDir) {
    return SettingsPaths{dataDir, dataDir, dataDir.parent_path(), dataDir.parent_path() / "machine.ini"};
}

}  // namespace qor::test
