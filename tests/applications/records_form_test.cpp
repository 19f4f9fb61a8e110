// The printed application form: the engine calls for the stored rows, and
// the built-in models holding exactly the placeholders the calls fill.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "app_fixture.h"
#include "applications/application_form_print.h"
#include "applications/records_list.h"
#include "core/text.h"
#include "documents/model_table.h"

namespace qor::applications {
namespace {

using store::Value;

struct Household : test::DataFolder {
    // Inserts application 1; cereriExtra supplies the last four values (Mandat, ContNr, ContBanca,
    // AlteDreptA), so callers pass a quoted SQL list of four.
    Household(const char* cereriExtra = "") {
        store->exec(std::string("INSERT INTO Cereri (IDCERE, NRC, DATAC, NUMES, PRENUMES, CETATS, LocSolo, "
                                "TipEnergie, FURNIZOR, Mandat, ContNr, ContBanca, AlteDreptA) VALUES "
                                "(1, '5', '2025-01-15', 'POPA', 'Ion', 0, 5, 2, 'Engie', ") +
                    cereriExtra + ")");
    }
    // Adds an adult to application 1; tipAd decides which slot of the form it fills.
    void adult(long long id, int tipAd, const char* nume, const char* dizab = "NU") {
        store->exec("INSERT INTO Adulti (IDAD, IDCERE, TIPAD, NUMEA, PRENUMEA, CETATA, StCivA, DizabA, InAfara) "
                    "VALUES (?, 1, ?, ?, 'X', 0, 1, ?, 'NU')",
                    {Value(id), Value(tipAd), Value(nume), Value(dizab)});
    }
    // Adds a child to application 1; sitScol and dizab pick which tick boxes print.
    void child(long long id, const char* nume, int sitScol = 2, const char* dizab = "NU") {
        store->exec("INSERT INTO Copii (IDCOP, IDCERE, NUMEC, PRENUMEC, Ruda, SitScol, DizabA) "
                    "VALUES (?, 1, ?, 'Y', 0, ?, ?)",
                    {Value(id), Value(nume), Value(sitScol), Value(dizab)});
    }
    FormCalls calls() {
        auto row = *store->queryOne("SELECT * FROM Cereri WHERE IDCERE = 1");
        // Builds both call lists from the stored row, its adults and its children, with "Primaria
        // Test" as the UAT name.
        return applicationFormCalls(row, recordAdults(*store, 1), recordChildren(*store, 1), "Primaria Test");
    }
};

// The pairs of each body, by name (any case); no name twice in a body.
std::vector<std::map<std::string, std::string>> bodies(const std::vector<FormCall>& calls) {
    // Starts with one map, opens a new one at each Body call and finally drops the last. Each Body
    // call thus closes one body, and pairs after the final Body are discarded. Names are
    // upper-cased, so repeats that differ only in case are also caught.
    std::vector<std::map<std::string, std::string>> out(1);
    for (const FormCall& c : calls) {
        if (c.kind == FormCall::Pair) {
            EXPECT_TRUE(out.back().emplace(asciiUpper(c.name), c.value).second) << "twice: " << c.name;
        } else if (c.kind == FormCall::Body) {
            out.emplace_back();
        }
    }
    out.pop_back();
    return out;
}

TEST(ApplicationForm, AdultSlots) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, const char*>> adults;  // TipAD, NUMEA
        std::map<std::string, std::string> expect;
    };
    // TipAD 0 fills slot 1 and TipAD 1 slot 2, whatever the insert order, and other adults start
    // at slot 3. Empty slots print " - " for text and " " for tick boxes.
    const std::vector<Case> cases{
        {"HolderAndPartner",
         {{1, "SOTIA"}, {0, "POPA"}},
         {{"NUMEA1", "POPA"}, {"NUMEA2", "SOTIA"}, {"NUMEA3", " - "}, {"NUMEA6", " - "}, {"CETATA30", " "},
          {"STRA3", " - "}, {"STCIVA31", " "}, {"PER13", " - "}}},
        {"NoPartnerLeavesThePartnerBoxEmpty",
         {{0, "POPA"}, {2, "BUNICA"}},
         {{"NUMEA1", "POPA"}, {"NUMEA2", " - "}, {"PER12", " - "}, {"INAFARA20", " "}, {"NUMEA3", "BUNICA"}}},
        {"NoAdultsStillGivesTheRights",
         {},
         {{"NUMEA1", " - "}, {"ALTEDREPTA0", "X"}, {"ALTEDREPTA1", " "}, {"QORA", " "}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Household h("'', '', '', ''");
        long long id = 10;
        for (auto [tip, nume] : c.adults) h.adult(++id, tip, nume);
        auto b = bodies(h.calls().cerere);
        ASSERT_EQ(b.size(), 1u);
        for (const auto& [k, v] : c.expect) EXPECT_EQ(b[0][k], v) << k;
    }
}

TEST(ApplicationForm, HousingPaymentAndChildBoxes) {
    // LocSolo 5 leaves both boxes blank. TipEnergie 2 ticks box 2 and puts the supplier only in
    // FURNIZOR2. Mandat 'X' ticks MANDAT0, and with these values CONTNR and CONTBANCA print empty.
    // The first child (SitScol 0, disabled) ticks no schooling box and ticks DIZABC11; the second
    // ticks SITSCOLC23.
    Household h("'X', 'RO60BTRL0000000000123456', 'BANCA TRANSILVANIA SA', 'NU'");
    h.adult(11, 0, "POPA");
    h.child(21, "ANA", 0, "DA");   // anteprescolar, disabled
    h.child(22, "BOGDAN", 4);      // fara studii
    auto b = bodies(h.calls().cerere)[0];
    const std::map<std::string, std::string> expect{
        {"LOCSOLO0", " "},   {"LOCSOLO1", " "},  // a stored value other than 0 or 1
        {"TIPENERGIE2", "X"}, {"FURNIZOR2", "Engie"}, {"FURNIZOR1", ""},
        {"MANDAT0", "X"},    {"MANDAT1", " "},   {"CONTNR", ""}, {"CONTBANCA", ""},
        {"SITSCOLC10", " "}, {"SITSCOLC11", " "}, {"SITSCOLC12", " "}, {"SITSCOLC13", " "},
        {"DIZABC10", " "},   {"DIZABC11", "X"},
        {"SITSCOLC23", "X"}, {"DIZABC20", "X"},
        {"NUMEC3", " - "},   {"RUDA30", " "},    {"TARAS", " - "}, {"UAT", "Primaria Test"},
    };
    for (const auto& [k, v] : expect) EXPECT_EQ(b[k], v) << k;
}

TEST(ApplicationForm, FurtherChildrenFourToAPage) {
    struct Case {
        int children;
        std::vector<std::vector<std::pair<const char*, const char*>>> pages;  // per body: NR slots
    };
    // The main form holds six children. From the seventh, altiCopii gets pages of four with NR
    // numbering continuing and a Page call between bodies. 7 children give one page starting at
    // NR1=7, 10 fill that page up to NR4=10, and 11 open a second page at NR1=11.
    const std::vector<Case> cases{
        {6, {}},
        {7, {{{"NR1", "7"}, {"NR2", " "}, {"NR4", " "}, {"NUMEC2", " - "}}}},
        {10, {{{"NR1", "7"}, {"NR4", "10"}}}},
        {11, {{{"NR1", "7"}, {"NR4", "10"}}, {{"NR1", "11"}, {"NR2", " "}, {"NUMEC4", " - "}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        Household h("'', '', '', ''");
        for (int i = 1; i <= c.children; ++i) {
            char name[16];
            // Zero-padded names C01, C02 and so on keep each child distinct and recognisable in
            // the slots.
            std::snprintf(name, sizeof name, "C%02d", i);
            h.child(100 + i, name);
        }
        const FormCalls calls = h.calls();
        auto b = bodies(calls.altiCopii);
        ASSERT_EQ(b.size(), c.pages.size());
        int pageBreaks = 0;
        for (const FormCall& fc : calls.altiCopii) pageBreaks += fc.kind == FormCall::Page;
        EXPECT_EQ(pageBreaks, c.pages.empty() ? 0 : static_cast<int>(c.pages.size()) - 1);
        for (std::size_t p = 0; p < c.pages.size(); ++p)
            for (auto [k, v] : c.pages[p]) EXPECT_EQ(b[p][k], v) << p << ' ' << k;
        EXPECT_EQ(bodies(calls.cerere)[0]["NUMEC6"], c.children >= 6 ? "C06" : " - ");
    }
}

// Every placeholder of the built-in models is filled, and every name filled
// is in the model.
TEST(ApplicationForm, ModelsHoldExactlyTheFilledPlaceholders) {
    // Eight children make the further-children model receive calls too. Placeholders are bracketed
    // alphanumeric names in the RTF text, compared upper-cased as sets, and the RTF must declare
    // code page 1250.
    Household h("'', '', '', ''");
    for (int i = 1; i <= 8; ++i) h.child(100 + i, "C");
    const FormCalls calls = h.calls();
    for (auto [model, cs] : {std::pair{"Cerere", &calls.cerere}, std::pair{"AltiCopii", &calls.altiCopii}}) {
        SCOPED_TRACE(model);
        const std::string_view* data = builtinData(model);
        ASSERT_NE(data, nullptr);
        const std::string text(*data);
        EXPECT_NE(text.find("\\ansicpg1250"), std::string::npos);
        std::set<std::string> inModel, filled;
        const std::regex re("\\[([A-Za-z0-9]+)\\]");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
            inModel.insert(asciiUpper((*it)[1].str()));
        for (const FormCall& c : *cs)
            if (c.kind == FormCall::Pair) filled.insert(asciiUpper(c.name));
        EXPECT_EQ(inModel, filled);
    }
}

}  // namespace
}  // namespace qor::applications
