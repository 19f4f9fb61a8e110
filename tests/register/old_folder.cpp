#include "old_folder.h"

#include <stdexcept>

#include "core/text.h"
#include "register/layouts.h"
#include "store/store.h"

namespace qor::test {

namespace fs = std::filesystem;
using store::FieldDef;
using store::FieldList;
using store::Value;

namespace {

FieldDef C(const char* n, int w) { return {n, 'C', w, 0}; }
FieldDef N(const char* n, int w, int d = 0) { return {n, 'N', w, d}; }
FieldDef D(const char* n) { return {n, 'D', 8, 0}; }

std::size_t indexOf(const FieldList& f, std::string_view name) {
    for (std::size_t i = 0; i < f.size(); ++i)
        if (iequalsAscii(f[i].name, name)) return i;
    throw std::out_of_range("no column " + std::string(name));
}

Value day(int y, int m, int d) { return Value(Date{y, m, d}); }

}  // namespace

LayoutEdit::LayoutEdit(std::string_view table) : fields_(store::layoutOf(table)) {}

LayoutEdit& LayoutEdit::remove(std::string_view name) {
    fields_.erase(fields_.begin() + static_cast<long>(indexOf(fields_, name)));
    return *this;
}
LayoutEdit& LayoutEdit::replace(std::string_view name, FieldDef def) {
    fields_[indexOf(fields_, name)] = std::move(def);
    return *this;
}
LayoutEdit& LayoutEdit::after(std::string_view name, FieldDef def) {
    fields_.insert(fields_.begin() + static_cast<long>(indexOf(fields_, name)) + 1, std::move(def));
    return *this;
}

void writeTable(const fs::path& file, const FieldList& fields, const std::vector<FieldValues>& rows) {
    std::vector<std::vector<Value>> records;
    for (const FieldValues& r : rows) {
        std::vector<Value> rec;
        for (const FieldDef& f : fields) {
            auto it = r.find(f.name);
            rec.push_back(it != r.end() ? it->second : (f.type == 'C' ? Value("") : Value()));
        }
        for (const auto& [k, v] : r) (void)indexOf(fields, k);  // a misspelt column is a fault of the test
        records.push_back(std::move(rec));
    }
    store::DbfFile::create(file, fields, true);
    store::DbfFile f = store::DbfFile::open(file);
    for (const auto& rec : records) f.append(rec);
}

FieldList oldLayout(std::string_view table) {
    const std::string t = asciiLower(table);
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
        for (auto c : {"AdevSom", "AdevSomD0", "AdevSomD1", "AdevVen", "AdevVenD0", "AdevVenD1"}) e.remove(c);
        return e.fields();
    }
    if (t == "copii" || t == "copiiold") return LayoutEdit(table).remove("Tichete").fields();
    if (t == "fisev") {
        LayoutEdit e(table);
        for (auto c : {"Obs12", "Obs21", "Obs22", "Obs23", "Obs32", "Obs41", "Obs42", "Obs51", "Obs52", "Obs61",
                       "Obs62", "Obs71", "Obs72", "Obs81", "Obs82", "Obs83", "Concluzii"})
            e.replace(c, C(c, 100));
        return e.fields();
    }
    if (t == "dispozitii") return LayoutEdit(table).remove("Comuna").remove("DataStart").remove("StareOld").fields();
    if (t == "adeverinte") return LayoutEdit(table).remove("Tip").fields();
    return store::layoutOf(table);
}

void writeOldFolder(const fs::path& dir) {
    fs::create_directories(dir);
    auto file = [&](std::string_view t) { return dir / (std::string(t) + ".dbf"); };

    const std::vector<FieldValues> cereri = {
        {{"IDCERE", 1}, {"idDisp", 11}, {"STARE", "Aprobata"}, {"TipPers", 1}, {"FaraVMG", "X"}, {"NrDos", 5},
         {"DataDos", day(2019, 1, 10)}, {"NRC", 100}, {"DATAC", day(2019, 1, 5)}, {"NUMES", "POPESCU"},
         {"PRENUMES", "ION"}, {"QOR", "X"}, {"VenitAgr", 10.25}, {"TVENIT", 500}, {"Stimulent", 0},
         {"VenitLAj", 120.5}, {"NrAdulti", 2}, {"NrCopii", 2}, {"AjutIncl", 100}, {"AjutFam", 50}, {"TAJUT", 150}},
        {{"IDCERE", 2}, {"idDisp", 12}, {"STARE", "Respinsa"}, {"TipPers", 2}, {"NRC", 101},
         {"DATAC", day(2019, 2, 1)}, {"NUMES", "IONESCU"}, {"PRENUMES", "MARIA"}, {"QOR", "X"}, {"TVENIT", 300},
         {"NrAdulti", 1}, {"AjutIncl", 90}, {"AjutFam", 80}, {"TAJUT", 170}},
        {{"IDCERE", 3}, {"idDisp", 0}, {"STARE", ""}, {"TipPers", 2}, {"NRC", 102}, {"DATAC", day(2019, 3, 1)},
         {"NUMES", "ŞTEFĂNESCU"}, {"PRENUMES", "ANA"}, {"NrAdulti", 1}},
    };
    writeTable(file("Cereri"), oldLayout("Cereri"), cereri);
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
    writeTable(file("AdultiOld"), oldLayout("AdultiOld"), {adulti[0], adulti[1], adulti[2]});

    const std::vector<FieldValues> copii = {
        {{"IDCOP", 1}, {"IDCERE", 1}, {"idDisp", 11}, {"NUMEC", "POPESCU"}, {"PRENUMEC", "DAN"},
         {"CNPC", "5170601123456"}, {"DataN", day(2017, 6, 1)}, {"SitScol", 2}},
        {{"IDCOP", 2}, {"IDCERE", 1}, {"idDisp", 11}, {"NUMEC", "POPESCU"}, {"PRENUMEC", "IOANA"},
         {"CNPC", "6100101123456"}, {"DataN", day(2010, 1, 1)}, {"SitScol", 3}},
    };
    writeTable(file("Copii"), oldLayout("Copii"), copii);
    writeTable(file("CopiiOld"), oldLayout("CopiiOld"), copii);

    writeTable(file("FiseV"), oldLayout("FiseV"),
               {{{"idFisa", 1}, {"idCere", 1}, {"NrF", 1}, {"DataF", day(2019, 1, 20)},
                 {"Obs21", std::string(100, 'a')}, {"Obs83", "Locuinţă în stare bună"},
                 {"Concluzii", std::string(99, 'c') + "z"}}});
    writeTable(file("Dispozitii"), oldLayout("Dispozitii"),
               {{{"idDisp", 11}, {"idCere", 1}, {"TipD", 1}, {"NrD", 7}, {"DataD", day(2019, 1, 15)},
                 {"DataExp", 99999}, {"AjutInc", 100}, {"AjutFam", 50}, {"QOR", 150}},
                {{"idDisp", 12}, {"idCere", 2}, {"TipD", 2}, {"NrD", 8}, {"DataD", day(2019, 2, 10)},
                 {"DataExp", 99999}, {"Motiv", "1"}}});
    writeTable(file("Adeverinte"), oldLayout("Adeverinte"),
               {{{"idAdev", 1}, {"idCere", 1}, {"TipA", 0}, {"TipAD", 0}, {"NrA", 1}, {"DataA", day(2019, 1, 20)},
                 {"Nume", "POPESCU ION"}, {"idOm", 1}, {"Serveste", "la banca"}}});
    writeTable(file("Log"), oldLayout("Log"), {});
    writeTable(dir / "Fise.dbf", {N("ID", 10)}, {{{"ID", 1}}});
    writeTable(dir / "MemoS.dbf", {C("TEXT", 10)}, {});
}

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

DataPreparationServices TestServices::services() {
    DataPreparationServices s;
    s.extractModels = [this](const SettingsPaths&) {
        ++models;
        return 0;
    };
    s.reloadAdminValues = [this](const Settings&) { ++reloads; };
    s.recalculateAll = [this](store::Store& st, const Settings&, std::string_view, const store::ParameterReader&) {
        ++recalculations;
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

SettingsPaths testPaths(const fs::path& dataDir) {
    return SettingsPaths{dataDir, dataDir, dataDir.parent_path(), dataDir.parent_path() / "machine.ini"};
}

}  // namespace qor::test
