// The editor's data flow: temporary tables, the load of a stored
// application, the close as saved and the counter.
#include <gtest/gtest.h>

#include <set>

#include "app_fixture.h"
#include "applications/editor_encoding.h"
#include "applications/session.h"
#include "core/text.h"
#include "documents/temp_file_name.h"

namespace qor::applications {
namespace {

namespace fs = std::filesystem;
using store::Value;

using Pairs = std::vector<std::pair<const char*, Value>>;

// Builds an INSERT with one placeholder per pair, binding the values in the order given. Column
// and table names are joined in as written.
void insert(store::Store& st, const char* table, const Pairs& values) {
    std::string cols, marks;
    store::Params p;
    for (const auto& [c, v] : values) {
        cols += (cols.empty() ? "" : ", ") + std::string(c);
        marks += marks.empty() ? "?" : ", ?";
        p.push_back(v);
    }
    st.exec("INSERT INTO " + std::string(table) + " (" + cols + ") VALUES (" + marks + ")", p);
}

// Dereferences the parsed date, so it is only for well-formed ISO literals.
Value d(const char* iso) { return Value(*parseIsoDate(iso)); }

// An application as an office's register holds it, every column set.
const Pairs kCerere = {
    {"IDCERE", 41}, {"idDisp", 3}, {"STARE", 1}, {"TipPers", 0}, {"RefuzaVMG", "X"}, {"Despartita", "X"},
    {"NrD", 12}, {"DataD", d("2025-02-01")}, {"NRC", 17}, {"DATAC", d("2025-01-15")}, {"NUMES", "POPESCU"},
    {"PRENUMES", "ION"}, {"CNPS", "1800101123450"}, {"CETATS", 1}, {"TARAS", "ITALIA"}, {"ACTS", "CIP"},
    {"CISeriaS", "XZ"}, {"CINrS", "123456"}, {"CIElibS", "SPCLEP BRASOV"}, {"CIDataS", d("2020-05-04")},
    {"CIDataExpS", d("2030-05-04")}, {"StrS", "Lunga"}, {"StrNrS", "12A"}, {"BlocS", "B2"}, {"ScaraS", "C"},
    {"EtajS", "3"}, {"AptS", "14"}, {"LocalitS", "SAT NOU"}, {"JudetS", "BRASOV"}, {"TelS", "0268111222"},
    {"MobilS", "0722111222"}, {"TipS", 1}, {"QOR", "X"}, {"INCALZ", "X"}, {"SUPLIM", "X"}, {"AlteDreptA", "DA"},
    {"QORA", "X"}, {"SUPLIMA", "X"}, {"AJUTCALDA", "X"}, {"TERMICAA", "X"}, {"GAZEA", "X"}, {"ELECTRICAA", "X"},
    {"LEMNEA", "X"}, {"VenitAgr", 300.5}, {"Stimulent", 150.25}, {"TVENIT", 1100.5}, {"VenitLAj", 123.4567},
    {"NrAdulti", 3}, {"NrAdCalc", 2}, {"NrCopii", 2}, {"NrCopCalc", 1.5}, {"NrCopExcl", 0}, {"RespinsC5", "DA"},
    {"AjutIncl", 100}, {"AjIncStop", "NU"}, {"AjutFam", 50}, {"TAJUT", 150}, {"LocSolo", 1}, {"ModelLoc", 2},
    {"NrCamere", 3}, {"RJLoc", 2}, {"ModDob", 2}, {"TipLoc", 0}, {"RJLocS", "CONCESIUNE"}, {"ModDobS", "DONATIE"},
    {"Polita", "DA"}, {"PolSoc", "ASIROM"}, {"PolNr", "P123"}, {"PolData0", 45658}, {"PolData1", 46023},
    {"PolAcop", "DA"}, {"TipEnergie", 2}, {"FURNIZOR", "ENGIE"}, {"CODCL", "C1"}, {"POD", "P1"}, {"ALTET", "X"},
    {"ALTEG", "X"}, {"ALTEL", "X"}, {"ALTEE", "X"}, {"LUNAC", "12.2024"}, {"BUN1", "X"}, {"BUN2", "X"},
    {"BUN3", "X"}, {"BUN4", "X"}, {"BUN5", "X"}, {"BUN6", "X"}, {"BUN7", ""}, {"VenitAlte", 100}, {"VenitAgri", 0},
    {"Conturi", "X"}, {"Mandat", ""}, {"ContNume", "ION POPESCU"}, {"ContNr", "RO63BTRL0000123456789012"},
    {"ContBanca", "BANCA TRANSILVANIA SA"},
};

// The holder (TipAD 0), with every Adulti column set, so a round trip through the editor can be
// checked column by column.
const Pairs kHolder = {
    {"IDAD", 301}, {"IDCERE", 41}, {"idDisp", 3}, {"TipAD", 0}, {"NUMEA", "POPESCU"}, {"PRENUMEA", "ION"},
    {"CNPA", "1800101123450"}, {"DataN", d("1980-01-01")}, {"CETATA", 1}, {"TARAA", "ITALIA"}, {"ACTA", "CIP"},
    {"CISeriaA", "XZ"}, {"CINrA", "123456"}, {"CIElibA", "SPCLEP BRASOV"}, {"CIDataA", d("2020-05-04")},
    {"CIDataExpA", d("2030-05-04")}, {"InAfara", "NU"}, {"PER1", ""}, {"TARA1", ""}, {"PER2", ""}, {"TARA2", ""},
    {"StrA", "Lunga"}, {"StrNrA", "12A"}, {"BlocA", "B2"}, {"ScaraA", "C"}, {"EtajA", "3"}, {"AptA", "14"},
    {"LocalitA", "SAT NOU"}, {"JudetA", "BRASOV"}, {"TelA", "0268111222"}, {"MobilA", "0722111222"},
    {"StCivA", 5}, {"SitScolA", 2}, {"SitProfA", 8}, {"SitProf8A", "ZILIER"}, {"VENITA", 400}, {"DizabA", "DA"},
    {"InCalcul", "DA"}, {"Presteaza", "DA"}, {"AptMunca", "DA"}, {"Scutit", "DA"}, {"MotivScut", 3},
    {"StopScut", 45800}, {"AJOFM", 1}, {"AdevSom", "X"}, {"AdevSomD0", 45600}, {"AdevSomD1", 45690},
    {"AdevVen", ""}, {"AdevVenD0", 0}, {"AdevVenD1", 0},
};

// The partner (TipAD 1). StCivA is -1 and some dates are 0 or 99999, which checks that these
// values survive the editor too.
const Pairs kPartner = {
    {"IDAD", 302}, {"IDCERE", 41}, {"idDisp", 3}, {"TipAD", 1}, {"NUMEA", "POPESCU"}, {"PRENUMEA", "ANA"},
    {"CNPA", "2850615123458"}, {"DataN", d("1985-06-15")}, {"CETATA", 0}, {"TARAA", ""}, {"ACTA", "CI"},
    {"CISeriaA", "BV"}, {"CINrA", "654321"}, {"CIElibA", "SPCLEP"}, {"CIDataA", d("2021-01-01")},
    {"CIDataExpA", d("2031-01-01")}, {"InAfara", "NU"}, {"PER1", ""}, {"TARA1", ""}, {"PER2", ""}, {"TARA2", ""},
    {"StrA", ""}, {"StrNrA", ""}, {"BlocA", ""}, {"ScaraA", ""}, {"EtajA", ""}, {"AptA", ""}, {"LocalitA", ""},
    {"JudetA", ""}, {"TelA", ""}, {"MobilA", ""}, {"StCivA", -1}, {"SitScolA", 1}, {"SitProfA", 2},
    {"SitProf8A", ""}, {"VENITA", 250}, {"DizabA", "NU"}, {"InCalcul", "DA"}, {"Presteaza", "NU"},
    {"AptMunca", "DA"}, {"Scutit", "NU"}, {"MotivScut", 0}, {"StopScut", 99999}, {"AJOFM", 2}, {"AdevSom", ""},
    {"AdevSomD0", 0}, {"AdevSomD1", 0}, {"AdevVen", "X"}, {"AdevVenD0", 45650}, {"AdevVenD1", 45740},
};

// Application 41 with holder, partner, one more adult (303, TipAD 2) and two children. Adult 399
// belongs to application 42, and its SitProf8A "ARTIST" still shows up in the session's list.
void storeApplication(store::Store& st) {
    insert(st, "Cereri", kCerere);
    insert(st, "Adulti", kHolder);
    insert(st, "Adulti", kPartner);
    insert(st, "Adulti", {{"IDAD", 303}, {"IDCERE", 41}, {"idDisp", 3}, {"TipAD", 2}, {"NUMEA", "POPESCU"},
                          {"CNPA", "1600615123452"}, {"VENITA", 50}, {"InCalcul", "NU"}});
    insert(st, "Copii", {{"IDCOP", 501}, {"IDCERE", 41}, {"idDisp", 3}, {"NUMEC", "POPESCU"}, {"InCalcul", 50}});
    insert(st, "Copii", {{"IDCOP", 502}, {"IDCERE", 41}, {"idDisp", 3}, {"NUMEC", "POPESCU"}, {"InCalcul", 100}});
    insert(st, "Adulti", {{"IDAD", 399}, {"IDCERE", 42}, {"TipAD", 2}, {"SitProf8A", "ARTIST"}});
}

// Compares texts with padding trimmed, so a stored space and an empty form field count as equal.
std::string text(const Value& v) { return trim(v.toText()); }

TEST(EditorSession, SavedUneditedGivesTheStoredValues) {
    test::DataFolder d;
    storeApplication(*d.store);
    // The adults counter is at 400, so the holder and partner saved back get the new ids 400 and
    // 401.
    d.settings->writeSetting("INDEX", "IDAD", "400");
    Form f(editorFields());
    FormContext ctx{test::kToday, "18", "ALT SAT", "ALBA"};
    f.reset(ctx, true);
    const LoadedApplication l = loadApplication(*d.store, 41, f, ctx);
    ASSERT_TRUE(l.found);
    // With a disposition, the reference date is the context's date.
    EXPECT_EQ(l.reference, test::kToday);  // it has a disposition
    EditorSession s(*d.store, *d.settings, d.programDir());
    s.open(f, 41, l.reference, ctx);
    // The working table holds only adult 303. The holder and partner are loaded into the form
    // instead.
    EXPECT_EQ(s.adultsTable(), "Adulti0");
    EXPECT_EQ(s.sitProf8List(), (std::vector<std::string>{"ARTIST", "ZILIER"}));
    EXPECT_EQ(d.store->scalar("SELECT COUNT(*) FROM Adulti0").toInt(), 1);  // the other adult only
    EXPECT_EQ(f.get("ScutPer"), "X");
    EXPECT_EQ(f.get("ScutPer3"), "");
    EXPECT_EQ(f.get("InCalcul3"), "");

    // Every Cereri value the close gives back equals the stored one. It gives all columns of the
    // Cereri layout but ten, and STARE and AjutIncl are among those left out.
    const EditorResult r = s.closeAsSaved(f);
    const store::Row stored = *d.store->queryOne("SELECT * FROM Cereri WHERE IDCERE = 41");
    std::set<std::string> given;
    for (const ColumnValue& c : r.cereri) {
        given.insert(c.column);
        EXPECT_EQ(text(c.value), text(stored[c.column])) << c.column;
    }
    EXPECT_EQ(given.size(), store::layoutOf("Cereri").size() - 10);
    EXPECT_EQ(given.count("STARE"), 0u);
    EXPECT_EQ(given.count("AjutIncl"), 0u);

    // Each person is found in the working table by TipAD. IDAD is renumbered from the counter and
    // idDisp is reset to 0; every other column round-trips.
    for (const Pairs* person : {&kHolder, &kPartner}) {
        const int tip = person == &kHolder ? 0 : 1;
        const store::Row row = *d.store->queryOne("SELECT * FROM Adulti0 WHERE TipAD = ?", {Value(tip)});
        for (const auto& [c, v] : *person) {
            const std::string col = c;
            if (col == "IDAD") EXPECT_EQ(row.integer(col), 400 + tip);  // new ids
            else if (col == "idDisp") EXPECT_EQ(row.integer(col), 0);
            else EXPECT_EQ(text(row[col]), text(v)) << tip << " " << col;
        }
    }
    EXPECT_EQ(r.input.tipPers, 0);
    // The calculation input takes its income from TVENIT, 1100.5.
    EXPECT_EQ(formatFixed(r.input.vt), "1100.5");
    EXPECT_EQ(r.input.despartita, "X");
    EXPECT_FALSE(r.input.nuDoreste);
    // The counter follows the number saved, downwards too.
    EXPECT_EQ(d.settings->peekIdText("NRC"), "18");
}

// Worked: the counter at 120 and a form numbered 5 leave the counter at 6 after the close.
TEST(EditorSession, CounterFollowsTheLastNumberSaved) {
    test::DataFolder d;
    d.settings->writeSetting("INDEX", "NRC", "120");
    Form f = test::filledApplication();  // number 5
    EditorSession s(*d.store, *d.settings, d.programDir());
    s.open(f, 7, std::nullopt, FormContext{test::kToday, "120", "", ""});
    s.closeAsSaved(f);
    EXPECT_EQ(d.settings->peekIdText("NRC"), "6");
}

TEST(EditorSession, NewApplicationStartsFromTheDefaults) {
    test::DataFolder d;
    d.settings->writeSetting("INDEX", "NRC", "33");
    Form f = test::filledApplication();
    EditorSession s(*d.store, *d.settings, d.programDir());
    // Id -1 opens a new application: the form is reset, so NrC takes the context's number 33 and
    // NumeS is emptied.
    s.open(f, -1, std::nullopt, FormContext{test::kToday, d.settings->peekIdText("NRC"), "Sat", "ALBA"});
    EXPECT_EQ(f.get("NrC"), "33");
    EXPECT_EQ(f.get("NumeS"), "");
    // The blank partner writes no row; the close can be undone.
    f = test::filledApplication();
    // On the close, the blank partner gets no id and no row, so the working table holds only the
    // one filled adult. undoClose then removes that row again.
    const EditorResult r = s.closeAsSaved(f);
    EXPECT_EQ(r.partnerIdAd, 0);
    EXPECT_EQ(d.store->scalar("SELECT COUNT(*) FROM Adulti0").toInt(), 1);
    EXPECT_EQ(r.figures.tipPers, 3);
    s.undoClose();
    EXPECT_EQ(d.store->scalar("SELECT COUNT(*) FROM Adulti0").toInt(), 0);
}

// Working-table names are chosen among files in the documents folder next to the program.
TEST(EditorSession, TemporaryNames) {
    test::DataFolder d;
    const fs::path temp = documentsFolder(d.programDir());
    fs::create_directories(temp);
    // Adulti0 is open in the word processor: the next free number is used;
    // the table of data stays reachable under its own name.
    qor::test::writeFile(temp / "Adulti0.dbf", "x");
    // A lock file beside Adulti0.dbf marks it as open, so the adults take number 1. Copii0.dbf has
    // no lock and is reused.
    qor::test::writeFile(temp / ".~lock.Adulti0.dbf#", "x");
    qor::test::writeFile(temp / "Copii0.dbf", "old");  // can be deleted: reused
    Form f = test::filledApplication();
    {
        EditorSession s(*d.store, *d.settings, d.programDir());
        s.open(f, -1, std::nullopt, FormContext{test::kToday, "1", "", ""});
        EXPECT_EQ(s.adultsTable(), "Adulti1");
        EXPECT_EQ(s.childrenTable(), "Copii0");
        EXPECT_TRUE(d.store->hasTable("Adulti"));
        // The data folder's Adulti table keeps its own file apart from the working copy.
        EXPECT_NE(d.store->fileOf("Adulti"), s.adultsFile());
    }
    // None free: the opening fails with a reason and the message says so.
    fs::remove(temp / "Adulti1.dbf");
    // Directories named Adulti1.dbf to Adulti999.dbf, with Adulti0 still locked, leave no name
    // free, so open throws OpenError.
    for (int n = 1; n < 1000; ++n) fs::create_directories(temp / ("Adulti" + std::to_string(n) + ".dbf"));
    EditorSession s(*d.store, *d.settings, d.programDir());
    try {
        s.open(f, -1, std::nullopt, FormContext{test::kToday, "1", "", ""});
        FAIL() << "opened";
    } catch (const OpenError& e) {
        test::Recorder r;
        // The failure is reported as one "Adaugare Cerere" message whose text starts with the line
        // about the temporary tables.
        reportOpenFailure(r, e.what());
        EXPECT_EQ(r.events, std::vector<std::string>{"mesaj Adaugare Cerere"});
        EXPECT_TRUE(startsWith(r.texts[0], "\nNu se pot crea tabelele temporare ale cererii!\n"));
    }
}

TEST(EditorEncoding, DerivedTexts) {
    // Worked: StCivA 5 gives Despartita "X" and 4 a space. LUNAC is the month before the date:
    // January 2025 gives 12.2024 and March gives 02.2025.
    EXPECT_EQ(cereriTexts(5, Date{2025, 1, 15}, "").lunac, "12.2024");
    EXPECT_EQ(cereriTexts(5, Date{2025, 1, 15}, "").despartita, "X");
    EXPECT_EQ(cereriTexts(4, Date{2025, 3, 31}, "").despartita, " ");
    EXPECT_EQ(cereriTexts(4, Date{2025, 3, 31}, "").lunac, "02.2025");
    // The account is matched after case and spaces are folded, so a lowercase spaced number still
    // names its bank.
    EXPECT_EQ(cereriTexts(0, test::kToday, "ro63 btrl 0000 1234 5678 9012").contBanca, "BANCA TRANSILVANIA SA");
    EXPECT_EQ(cereriTexts(0, test::kToday, "RO49AAAA1B31007593840000").contBanca, "");  // bank not in the list
}

}  // namespace
}  // namespace qor::applications
