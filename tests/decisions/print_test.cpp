// Printing dispositions from their snapshots.
#include <gtest/gtest.h>

#include <regex>

#include "admin/admin_values.h"
#include "core/cp1250.h"
#include "core/opener.h"
#include "decisions/disposition_print.h"
#include "decisions_fixture.h"
#include "documents/model_files.h"
#include "documents/model_table.h"
#include "documents/repeat_row.h"
#include "documents/rtf_replace.h"

namespace qor::decisions {
namespace {

using namespace disptest;
namespace fs = std::filesystem;

// One snapshot row, as the file holds it.
struct Snapshot {
    // idDisp ties the row to its disposition and idCere to its application. The remaining fields
    // have defaults.
    long long idDisp, idCere;
    std::string nume, prenume, cnp;
    // The defaults show up in the expected text: NrC 21, NrD 3, and a snapshot total (TAJUT) of
    // 600 + 150 = 750.
    long long nrc = 21;
    long long ajutIncl = 600, ajutFam = 150;
    long long nrD = 3;
};

// Each test gets fresh built-in models unpacked into the register directory, plus fixed
// administration values. The documents are written to `out`.
class Printing : public ::testing::Test {
protected:
    void SetUp() override {
        ExtractModels(reg.path(), program.path());
        admin.unitate = "Primaria Comunei Feleacu";
        admin.localitate = "Feleacu";
        admin.judet = 12;  // CLUJ
        admin.primar = "Pop Vasile";
        admin.secretar = "Rusu Elena";
        admin.codFiscal = "4305865";
        // These two parameters drive [NrOre]: 600 / (4050 / 168) is about 24.89, which prints as
        // "24".
        admin.parameters.loadText(CalcParam::SalarMinim, "4050");
        admin.parameters.loadText(CalcParam::NrOreMediu, "168");
    }
    void snapshot(const Snapshot& s) {
        // Every snapshot shares one address with 2 adults and 3 children, so [NrPers] prints 5.
        // TAJUT is stored as the sum of the two aids.
        reg.store().exec(
            "INSERT INTO CereriOld (IDCERE, idDisp, STARE, NrD, DataD, NRC, DATAC, NUMES, PRENUMES, CNPS, StrS, "
            "StrNrS, BlocS, ScaraS, EtajS, AptS, LocalitS, JudetS, NrAdulti, NrCopii, AjutIncl, AjutFam, TAJUT, TipLoc) "
            "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, 'Florilor', '7', 'B2', '', '3', '14', 'Feleacu', 'CLUJ', 2, 3, ?, "
            "?, ?, 1)",
            {s.idCere, s.idDisp, s.nrD, d(20, 1, 2024), s.nrc, d(5, 1, 2024), s.nume, s.prenume, s.cnp, s.ajutIncl,
             s.ajutFam, s.ajutIncl + s.ajutFam});
    }
    void works(long long idDisp, long long idCere, const char* presteaza = "DA") {
        // Each disposition gets one AdultiOld row with id idDisp * 10. Its Presteaza flag decides
        // whether community work hours are counted.
        reg.store().exec("INSERT INTO AdultiOld (IDAD, IDCERE, idDisp, Presteaza) VALUES (?, ?, ?, ?)",
                         {idDisp * 10, idCere, idDisp, presteaza});
    }
    // Prints and gives the document as UTF-8 text (empty when nothing was written).
    std::string print(long long idDisp, const fs::path& model = {}) {
        // Each call writes a new Disp<n>.rtf, while the common copy always goes to DispC0.rtf. An
        // empty model path lets printDisposition choose the built-in one.
        PrintRequest req;
        req.idDisp = idDisp;
        req.dataDir = reg.path();
        req.model = model;
        req.document = out.path() / ("Disp" + std::to_string(n++) + ".rtf");
        req.commonCopy = out.path() / "DispC0.rtf";
        printed = printDisposition(reg.store(), admin, req, msg);
        // A failed print must not leave a partial document behind.
        if (!printed) {
            EXPECT_FALSE(fs::exists(req.document));
            return {};
        }
        // The document is read back from Windows-1250 so the expected strings can be written as
        // UTF-8.
        return cp1250ToUtf8(qor::test::readFile(req.document));
    }
    fs::path customModel(const std::string& body) {
        // Builds a minimal Windows-1250 RTF with a single paragraph holding the given
        // placeholders.
        fs::path p = out.path() / ("model" + std::to_string(n++) + ".rtf");
        qor::test::writeFile(p, "{\\rtf1\\ansi\\ansicpg1250\r\n\\pard " + body + "\\par\r\n}\r\n");
        return p;
    }
    Register reg;
    qor::test::TempDir program, out;
    AdminValues admin;
    ScriptedMessages msg;
    std::optional<Printed> printed;
    // One counter numbers both documents and custom models, so no file is ever reused within a
    // test.
    int n = 0;
};

TEST_F(Printing, EveryBuiltInModelIsFilledWhole) {
    // Matches any bracketed name left unfilled, including the starred row names such as [Nume*].
    std::regex placeholder(R"(\[[A-Za-z][A-Za-z0-9*]*\])");
    long long id = 1;
    for (int k = 1; k <= 7; ++k) {
        for (bool comuna : {false, true}) {
            const long long first = id;
            const int members = comuna ? 2 : 1;
            for (int m = 0; m < members; ++m, ++id) {
                // Ids keep rising across every kind and both forms, so each group is new. Kind 2
                // gets reason "1" where the others get free text.
                reg.disposition(id, id, k, comuna ? "X" : "-", 100 + k, d(15, 3, 2024), 600, 150, 0, 1,
                                k == 2 ? "1" : "motiv");
                snapshot({id, id, "Nume" + std::to_string(id), "Prenume", "2850101123456"});
            }
            // The group is printed through its first member. For the common form, both members'
            // rows should appear, as `rows` checks below.
            std::string doc = print(first);
            ASSERT_FALSE(doc.empty()) << dispositionModelFile(k, comuna);
            std::smatch m;
            EXPECT_FALSE(std::regex_search(doc, m, placeholder))
                << dispositionModelFile(k, comuna) << " keeps " << m.str();
            EXPECT_EQ(printed->model.filename(), dispositionModelFile(k, comuna));
            if (comuna) {
                EXPECT_EQ(printed->rows, 2);
            }
            EXPECT_NE(doc.find("Nume" + std::to_string(first)), std::string::npos);
            EXPECT_NE(doc.find("Primaria Comunei Feleacu"), std::string::npos);
        }
    }
    EXPECT_TRUE(msg.shown.empty());
}

TEST_F(Printing, IndividualValuesComeFromTheSnapshot) {
    reg.disposition(5, 1, kind::Aprobare, "-", 12, d(15, 3, 2024), 600, 150, 0, 0);
    // The disposition's QOR of 777 differs from the snapshot's TAJUT of 750. The print shows 777.
    reg.store().exec("UPDATE Dispozitii SET QOR = 777 WHERE idDisp = 5");  // the disposition's own total
    snapshot({5, 1, "Ionescu", "Maria", "2850101123456"});
    // the live row says something else: never printed
    reg.add(Application{.id = 1, .nrc = 99, .nume = "Altcineva"});
    works(5, 1);
    fs::path model = customModel(
        "<[NumeS] [PrenumeS]|[dna]|[dnei]|[TIPLOC]|[TipLoc]|[AdresaS]|[QOR]|[NrOre]|[NrPers]|[NrC]/[DataC]|"
        "[DispNrOld]/[DispDataOld]|[DataStart]|[JUDET]|[Judet]|[CUI]>");
    std::string doc = print(5, model);
    // "3/20.01.2024" comes from the snapshot's NrD and DataD. [TIPLOC] gives the unit name in
    // capitals, [TipLoc] as written.
    EXPECT_NE(doc.find("<Ionescu Maria|doamna|doamnei|PRIMARIA COMUNEI FELEACU|Primaria Comunei Feleacu|"
                       "str.Florilor nr.7 bl.B2 et.3 ap.14 loc.Feleacu jud.CLUJ|777|24|5|21/05.01.2024|"
                       "3/20.01.2024|01.04.2024|CLUJ|CLUJ|4305865>"),
              std::string::npos)
        << doc;
}

struct HoursCase {
    // Null means works() is not called, so the disposition has no adult row.
    const char* presteaza;  // nullptr: no adult row
    const char* nrOreMediu;
    const char* hours;
};

TEST_F(Printing, CommunityWorkHours) {
    const HoursCase cases[] = {
        {"DA", "168", "24"},  // 600 / (4050 / 168)
        {"NU", "168", "0"},
        {nullptr, "168", "0"},
        {"DA", "0", ".........."},    // cannot be computed: empty, not 0
        {"DA", "abc", ".........."},
    };
    long long id = 1;
    for (const auto& c : cases) {
        // The value is reloaded each round so an earlier case's override does not carry over.
        // Other values are then written raw into `texts`, bypassing loadText.
        admin.parameters.loadText(CalcParam::NrOreMediu, "168");
        if (std::string(c.nrOreMediu) != "168") admin.parameters.texts[static_cast<std::size_t>(CalcParam::NrOreMediu)] = c.nrOreMediu;
        reg.disposition(id, id, kind::Aprobare, "-", 10 + id, d(15, 3, 2024), 600, 0, 0, 0);
        snapshot({id, id, "Nume", "Pren", "1800101123456"});
        if (c.presteaza) works(id, id, c.presteaza);
        std::string doc = print(id, customModel("<[NrOre]>"));
        // Hours that cannot be computed print as ten dots rather than "0". "0" is kept for adults
        // who do not work.
        EXPECT_NE(doc.find(std::string("<") + c.hours + ">"), std::string::npos) << c.nrOreMediu << " " << doc;
        ++id;
    }
}

TEST_F(Printing, HolderAddressedBySex) {
    // A CNP starting with 2 or 6 gives the female form. Starting with 1 or 5, or an empty CNP,
    // gives the male form.
    const std::pair<const char*, const char*> cases[] = {
        {"1800101123456", "domnul/domnului"}, {"2800101123456", "doamna/doamnei"}, {"", "domnul/domnului"},
        {"5010101123456", "domnul/domnului"}, {"6010101123456", "doamna/doamnei"}};
    long long id = 1;
    for (auto [cnp, text] : cases) {
        reg.disposition(id, id, kind::Aprobare, "-", id, d(15, 3, 2024), 600, 0, 0, 0);
        snapshot({id, id, "Nume", "Pren", cnp});
        std::string doc = print(id, customModel("<[dna]/[dnei]>"));
        EXPECT_NE(doc.find(std::string("<") + text + ">"), std::string::npos) << cnp;
        ++id;
    }
}

TEST_F(Printing, ChangeOfHolderNamesTheFormerOne) {
    reg.disposition(1, 1, kind::Aprobare, "-", 1, d(15, 1, 2024), 600, 0, 0, 0);
    snapshot({1, 1, "Vechi", "Titular", "1700101123456"});
    // This modification belongs to the same application 1. [NumeSOld], [PrenumeSOld] and [CNPOld]
    // come from the snapshot of the earlier disposition 1.
    reg.disposition(2, 1, kind::ModificareTitular, "-", 2, d(15, 3, 2024), 600, 0, 1, 1, "deces");
    snapshot({2, 1, "Nou", "Titular", "2900101123456"});
    std::string doc = print(2, customModel("<[NumeSOld] [PrenumeSOld] [CNPOld]|[NumeS]|[Motiv]>"));
    EXPECT_NE(doc.find("<Vechi Titular 1700101123456|Nou|deces>"), std::string::npos) << doc;
    // the built-in model too
    doc = print(2);
    EXPECT_NE(doc.find("Vechi Titular"), std::string::npos);
}

TEST_F(Printing, RejectionReasonPrintedAsItsText) {
    reg.disposition(1, 1, kind::Respingere, "-", 1, d(15, 1, 2024), 0, 0, 0, 0, "1");
    snapshot({1, 1, "Nume", "Pren", "1700101123456"});
    std::string doc = print(1);
    // The stored reason "1" prints as its full text, not as the digit.
    EXPECT_NE(doc.find("detinerea unuia dintre bunurile cuprinse"), std::string::npos);
}

TEST_F(Printing, CommonRowsInRomanianOrderWithTheirReasons) {
    const char* names[] = {"Toma", "Şerban", "Sandu"};
    const char* motive[] = {"1", "abc", "2"};
    for (int i = 0; i < 3; ++i) {
        // The three dispositions are common, with the same number 8 and date. Their snapshots
        // carry NrC 30, 31 and 32 in insertion order.
        reg.disposition(i + 1, i + 1, kind::Respingere, "X", 8, d(15, 3, 2024), 0, 0, 0, 0, motive[i]);
        snapshot({i + 1, i + 1, names[i], "Ion", "1800101123456", 30 + i});
    }
    // an individual one with the same number and date is not of the common group
    reg.disposition(9, 9, kind::Respingere, "-", 8, d(15, 3, 2024), 0, 0, 0, 0, "3");
    snapshot({9, 9, "Alt", "Grup", "1800101123456"});
    fs::path model = out.path() / "common.rtf";
    // The model is a three-row table. The middle row carries [N*] and is repeated once per member,
    // between the fixed rows H and E.
    qor::test::writeFile(model,
                         "{\\rtf1\\ansi\\ansicpg1250\r\n"
                         "\\pard T=[NrTit] [NrD]/[DataD]\\par\r\n"
                         "\\trowd \\irow0\\irowband0\\cellx1000\r\n"
                         "\\pard\\intbl H\\cell\r\n"
                         "\\pard\\intbl {\\trowd \\irow0\\irowband0\\cellx1000\\row }\r\n"
                         "\\trowd \\irow1\\irowband1\\cellx1000\r\n"
                         "\\pard\\intbl <[N*]|[Nume*]|[Mot1*][Mot2*][Mot3*][Mot4*]|[NrC*]>\\cell\r\n"
                         "\\pard\\intbl {\\trowd \\irow1\\irowband1\\cellx1000\\row }\r\n"
                         "\\trowd \\irow2\\irowband2\\lastrow\\cellx1000\r\n"
                         "\\pard\\intbl E\\cell\r\n"
                         "\\pard\\intbl {\\trowd \\irow2\\irowband2\\lastrow\\cellx1000\\row }\r\n"
                         "\\pard\\par\r\n}\r\n");
    // Printing any member, here the second, prints the whole group.
    std::string doc = print(2, model);
    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->rows, 3);
    EXPECT_NE(doc.find("T=3 8/15.03.2024"), std::string::npos);
    // Rows are numbered after sorting by name. Sandu comes before Şerban and Şerban before Toma,
    // the Romanian order, while the NrC values keep each row tied to its own snapshot.
    const auto sandu = doc.find("<1|Sandu Ion|[Mot11][Mot21]-[Mot41]|32/05.01.2024>");
    // Ş stays a Windows-1250 hex escape, because the model declares that code page.
    const auto serban = doc.find("<2|\\'aaerban Ion|X---|31/05.01.2024>");
    const auto toma = doc.find("<3|Toma Ion|-X--|30/05.01.2024>");
    EXPECT_NE(sandu, std::string::npos) << doc;
    EXPECT_NE(serban, std::string::npos) << doc;
    EXPECT_NE(toma, std::string::npos) << doc;
    EXPECT_LT(sandu, serban);
    EXPECT_LT(serban, toma);
    EXPECT_EQ(doc.find("Alt Grup"), std::string::npos);
}

// A common model saved by a word processor that does not read the document
// as Windows-1250: the engine writes the values, as Unicode escapes.
TEST_F(Printing, CommonModelNotReadAsWindows1250) {
    const char* names[] = {"Toma", "Şerban"};
    for (int i = 0; i < 2; ++i) {
        // These are two common approvals with no reason codes. Only the row order and the name
        // escaping are checked.
        reg.disposition(i + 1, i + 1, kind::Aprobare, "X", 8, d(15, 3, 2024), 0, 0, 0, 0);
        snapshot({i + 1, i + 1, names[i], "Ion", "1800101123456", 30 + i});
    }
    fs::path model = out.path() / "lo.rtf";
    qor::test::writeFile(model,
                         "{\\rtf1\\ansi\\ansicpg1252\r\n"
                         "\\pard T=[NrTit]\\par\r\n"
                         "\\trowd \\irow0\\irowband0\\cellx1000\r\n"
                         "\\pard\\intbl <[N*]|[Nume*]>\\cell\r\n"
                         "\\pard\\intbl {\\trowd \\irow0\\irowband0\\cellx1000\\row }\r\n"
                         "\\trowd \\irow1\\irowband1\\lastrow\\cellx1000\r\n"
                         "\\pard\\intbl E\\cell\r\n"
                         "\\pard\\intbl {\\trowd \\irow1\\irowband1\\lastrow\\cellx1000\\row }\r\n"
                         "\\pard\\par\r\n}\r\n");
    std::string doc = print(1, model);
    ASSERT_TRUE(printed);
    const auto serban = doc.find("<1|\\u350?erban Ion>");
    const auto toma = doc.find("<2|Toma Ion>");
    EXPECT_NE(serban, std::string::npos) << doc;
    EXPECT_LT(serban, toma);
    EXPECT_NE(doc.find("T=2"), std::string::npos);
}

TEST_F(Printing, FailuresProduceNoDocument) {
    reg.disposition(1, 1, kind::Aprobare, "-", 1, d(15, 1, 2024), 600, 0, 0, 0);
    snapshot({1, 1, "Nume", "Pren", "1700101123456"});
    reg.disposition(2, 2, kind::Aprobare, "X", 2, d(15, 1, 2024), 600, 0, 0, 0);
    reg.disposition(3, 3, kind::Aprobare, "X", 2, d(15, 1, 2024), 600, 0, 0, 0);
    snapshot({2, 2, "A", "B", ""});
    snapshot({3, 3, "C", "D", ""});
    // The lookup ignores case, so the file is removed by whatever name it has on disk.
    fs::remove(findFileAnyCase(reg.path(), "DAprobi.rtf"));
    EXPECT_EQ(print(1), "");
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].caption, "Listare Dispozitie");
    EXPECT_EQ(msg.shown[0].text, "\nNu pot citi modelul DAprobi.rtf!");
    // a common model without its [N*] row
    qor::test::writeFile(findFileAnyCase(reg.path(), "DAprobC.rtf"), "{\\rtf1\\ansi\r\n\\pard [NrD]\\par\r\n}\r\n");
    EXPECT_EQ(print(2), "");
    ASSERT_EQ(msg.shown.size(), 2u);
    EXPECT_EQ(msg.shown[1].text, "\nModelul DAprobC.rtf nu are randul de tabel cu [N*]!");
    // A failed common print leaves no common copy either.
    EXPECT_FALSE(fs::exists(out.path() / "DispC0.rtf"));
}

TEST_F(Printing, ModelFoundWhateverTheCaseOfItsName) {
    // Only the case of the name changes. The print must still find the model.
    fs::rename(reg.path() / "DAprobi.rtf", reg.path() / "DAPROBI.RTF");
    reg.disposition(1, 1, kind::Aprobare, "-", 1, d(15, 1, 2024), 600, 0, 0, 0);
    snapshot({1, 1, "Nume", "Pren", "1700101123456"});
    EXPECT_NE(print(1), "");
}

TEST_F(Printing, ListingWritesDispNAndOpensIt) {
    reg.disposition(1, 1, kind::Aprobare, "-", 1, d(15, 1, 2024), 600, 0, 0, 0);
    snapshot({1, 1, "Nume", "Pren", "1700101123456"});
    RecordingOpener opener;
    // listDisposition writes the first DispN name and opens that file once.
    fs::path p = listDisposition(reg.store(), admin, 1, reg.path(), program.path(), msg, opener);
    EXPECT_EQ(p.filename(), "Disp0.rtf");
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], p);
}

}  // namespace
}  // namespace qor::decisions

namespace qor::decisions {
namespace {

// Filling the repeated row line by line gives the bytes of the engine filling
// every name at once, for a few rows and for many (numbers of two digits,
// [N1] beside [N10]).
TEST(CommonFill, SameBytesAsTheEngineWithEveryName) {
    qor::test::TempDir dir;
    for (int rows : {3, 40})
    for (std::string_view model : {"DAprobC", "DRespC", "DModifC", "DMENTC", "DSuspendareC", "DPrelungireC"}) {
        const std::string_view* text = builtinData(model);
        ASSERT_TRUE(text) << model;
        // The values include Ş and braces, so escaping has to match on both paths. Row 2's values
        // are empty.
        std::vector<std::pair<std::string, std::string>> names = {
            {"[JUDET]", "Cluj"}, {"[TIPLOC]", "Primăria {Feleacu}"}, {"[NrD]", "12"}, {"[DataD]", "15.03.2024"},
            {"[DataStart]", ""}, {"[NrTit]", "3"}};
        const char* fields[] = {"N", "NUME", "CNP", "NrD", "DataD", "AjIn0", "AjFam0", "NrC", "AjIn", "AjFam",
                                "Luna", "Motiv", "Ore", "Mot1", "Mot2", "Mot3", "Mot4", "NumeOld", "CNPOld"};
        for (int r = 1; r <= rows; ++r)
            for (const char* f : fields)
                names.push_back({"[" + std::string(f) + std::to_string(r) + "]",
                                 r == 2 ? std::string() : "Şerban " + std::string(f) + std::to_string(r)});
        // the engine, every name at once, on the repeated row
        auto repeated = repeatRowText(*text, "[N*]", rows - 1);
        ASSERT_TRUE(repeated);
        qor::test::writeFile(dir / "repeated.rtf", *repeated);
        TRTFReplace all;
        all.RTFSursa = dir / "repeated.rtf";
        all.RTFDest = dir / "all.rtf";
        ASSERT_TRUE(all.StartDoc());
        // Every name goes to a single engine pass.
        for (const auto& [n, v] : names) all.AddReplace(n, v);
        all.AppendBody();
        all.EndDoc();
        // line by line, then the engine with no names
        auto filled = fillCommonModel(*text, rows, names);
        ASSERT_TRUE(filled);
        qor::test::writeFile(dir / "filled.rtf", *filled);
        TRTFReplace once;
        once.RTFSursa = dir / "filled.rtf";
        once.RTFDest = dir / "once.rtf";
        ASSERT_TRUE(once.StartDoc());
        once.AppendBody();
        once.EndDoc();
        EXPECT_EQ(qor::test::readFile(dir / "once.rtf"), qor::test::readFile(dir / "all.rtf")) << model << " " << rows;
    }
}

}  // namespace
}  // namespace qor::decisions
