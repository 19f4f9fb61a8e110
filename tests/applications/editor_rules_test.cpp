// The application editor's dependent fields and the copy of the signer.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "applications/editor_rules.h"

namespace qor::applications {
namespace {

// Joins the controls editorHidden returns, in its order, into one comma-separated string, so one
// assertion compares the whole hidden set, order included.
std::string hidden(const Form& f) {
    std::string s;
    for (auto c : editorHidden(f)) s += (s.empty() ? "" : ",") + std::string(c);
    return s;
}

// A new form reset with true takes its number, locality and county from the context.
TEST(EditorRules, DefaultsOfANewApplication) {
    Form f(editorFields());
    FormContext ctx{test::kToday, "124", "Sat Nou", "CLUJ"};
    f.reset(ctx, true);
    EXPECT_EQ(f.get("NrC"), "124");
    EXPECT_EQ(f.get("DataC"), "15.06.2025");
    // The dates are derived from kToday, 15.06.2025: the card is issued a year back and expires a
    // year on, StopScut falls six months on, and AdevSomD1A three months on.
    EXPECT_EQ(f.get("CIDataS"), "15.06.2024");
    EXPECT_EQ(f.get("CIDataExpS"), "15.06.2026");
    EXPECT_EQ(f.get("PolData1"), "15.06.2026");  // today + 365 days
    EXPECT_EQ(f.get("StopScut"), "15.12.2025");
    EXPECT_EQ(f.get("AdevSomD1A"), "15.09.2025");
    // The locality is stored in upper case, so "Sat Nou" becomes "SAT NOU".
    EXPECT_EQ(f.get("LocalitS"), "SAT NOU");
    EXPECT_EQ(f.get("JudetA"), "CLUJ");
    EXPECT_EQ(f.get("AptMunca"), "X");
    EXPECT_EQ(f.get("Presteaza"), "X");
    // The partner's work boxes start empty while the holder's start ticked.
    EXPECT_EQ(f.get("AptMunca3"), "");
    EXPECT_EQ(f.get("Presteaza3"), "");
    EXPECT_EQ(f.get("TipLoc"), "1");
    EXPECT_EQ(f.get("Bun7"), "X");
    EXPECT_EQ(f.get("Mandat"), "X");
    // The certificate dates are set once, when the screen is first created.
    f.set("AdevSomD0A", "01.01.2025");
    ctx.today = Date{2025, 7, 1};
    // A reset with false keeps the user's certificate start date but moves DataC to the new day.
    f.reset(ctx, false);
    EXPECT_EQ(f.get("AdevSomD0A"), "01.01.2025");
    EXPECT_EQ(f.get("DataC"), "01.07.2025");
    // A leap day: 365 days later is not the same date a year on.
    f.reset(FormContext{Date{2024, 2, 29}, "1", "", ""}, false);
    EXPECT_EQ(f.get("PolData1"), "28.02.2025");
}

// Compares the full hidden list of the filled-in application. Each V row then edits one control on
// a fresh form and expects one control to appear and, where named, another to stay hidden.
TEST(EditorRules, Visibility) {
    Form f = test::filledApplication();
    EXPECT_EQ(hidden(f), "TaraS,TaraA,SitProf8A,QORA,SuplimA,AjutCaldA,TermicaA,GazeA,ElectricaA,LemneA,MotivScut,ScutPer,"
                         "StopScut,AdevSomD0A,AdevSomD1A,AdevVenD0A,AdevVenD1A,Tara3,SitProf83,MotivScut3,ScutPer3,"
                         "StopScut3,AdevSomD03,AdevSomD13,AdevVenD03,AdevVenD13,RJLocS,ModDobS,PolSoc,PolNr,PolData0,"
                         "PolData1,PolAcop,Furnizor,CodCL,POD,VenitAgr");
    struct V {
        const char* control;
        const char* value;
        const char* shown;     // appears
        const char* stillHidden;
    };
    for (const V& v : {V{"CetatS", "2", "TaraS", ""}, V{"SitProfA", "8", "SitProf8A", ""},
                       V{"AlteDreptA", "DA", "AjutCaldA", "TermicaA"}, V{"Scutit3", "DA", "StopScut3", ""},
                       V{"AdevVen3", "X", "AdevVenD13", ""}, V{"RJLoc", "2", "RJLocS", ""},
                       V{"Polita", "DA", "PolAcop", ""}, V{"TipEnergie", "1", "CodCL", "POD"},
                       V{"TipEnergie", "4", "POD", ""}, V{"VenitAgri", "0", "VenitAgr", ""}}) {
        Form g = test::filledApplication();
        // Goes through editorUserEdit, not set, because visibility follows the user's changes.
        editorUserEdit(g, v.control, v.value);
        EXPECT_FALSE(editorIsHidden(g, v.shown)) << v.control;
        // An empty stillHidden skips the second check.
        if (*v.stillHidden) {
            EXPECT_TRUE(editorIsHidden(g, v.stillHidden)) << v.control;
        }
    }
    // Ticking AjutCaldA while its panel is hidden leaves TermicaA hidden. TermicaA appears only
    // after AlteDreptA becomes DA, so the earlier tick counts once the panel opens.
    Form g = test::filledApplication();
    editorUserEdit(g, "AjutCaldA", "X");  // its panel is hidden while AlteDreptA is NU
    EXPECT_TRUE(editorIsHidden(g, "TermicaA"));
    editorUserEdit(g, "AlteDreptA", "DA");
    EXPECT_FALSE(editorIsHidden(g, "TermicaA"));
}

TEST(EditorRules, AssetTransitions) {
    struct Step {
        const char* control;
        const char* value;
        const char* bun1;
        const char* bun7;
        const char* bun3;
    };
    // Each row: the user's change, then Bun1, Bun7, Bun3.
    const std::vector<Step> steps = {
        {"Bun3", "X", "X", "", "X"},  // checking an asset: Bun1 on, Bun7 off
        {"Bun5", "X", "X", "", "X"},
        {"Bun3", "", "X", "", ""},    // one asset left: nothing changes
        {"Bun5", "", "", "X", ""},    // none left: Bun1 off, Bun7 on
        {"Bun2", "X", "X", "", ""},
        {"Bun7", "X", "", "X", ""},   // checking Bun7 clears the assets
        {"Bun7", "", "", "", ""},     // unchecking Bun7 changes nothing else
    };
    // All steps run on one form, each expecting the state the previous steps left, so reordering
    // rows changes their expected values.
    Form f = test::filledApplication();
    for (const Step& s : steps) {
        editorUserEdit(f, s.control, s.value);
        EXPECT_EQ(f.get("Bun1"), s.bun1) << s.control << "=" << s.value;
        EXPECT_EQ(f.get("Bun7"), s.bun7) << s.control << "=" << s.value;
        EXPECT_EQ(f.get("Bun3"), s.bun3) << s.control << "=" << s.value;
    }
    // Bun2, ticked two steps before, was cleared when Bun7 was ticked.
    EXPECT_EQ(f.get("Bun2"), "");
}

// Choosing 2 for AJOFM ticks InCalcul. Choosing 1 afterwards does not untick it, and AJOFM3 set to
// 1 leaves the partner's InCalcul3 empty.
TEST(EditorRules, RefusedJobTicksAndStaysTicked) {
    Form f = test::filledApplication();
    editorUserEdit(f, "AJOFM", "2");
    EXPECT_EQ(f.get("InCalcul"), "X");
    editorUserEdit(f, "AJOFM", "1");
    EXPECT_EQ(f.get("InCalcul"), "X");
    editorUserEdit(f, "AJOFM3", "1");
    EXPECT_EQ(f.get("InCalcul3"), "");
}

TEST(EditorRules, CertificateDateOnAUsersChangeOnly) {
    Form f = test::filledApplication();
    // Goes through set, so no rule moves the end date.
    f.set("AdevSomD0A", "10.01.2025");  // a load: no rule
    EXPECT_EQ(f.get("AdevSomD1A"), "15.09.2025");
    // Only the user's edit moves the end date. 30.11.2024 gives 28.02.2025, three months on held
    // to the month's last day, and 01.05.2025 gives 01.08.2025.
    editorUserEdit(f, "AdevSomD0A", "30.11.2024");
    EXPECT_EQ(f.get("AdevSomD1A"), "28.02.2025");
    editorUserEdit(f, "AdevVenD03", "01.05.2025");
    EXPECT_EQ(f.get("AdevVenD13"), "01.08.2025");
}

TEST(EditorRules, SignerCopiedOnTheUsersVisitWithTipS0) {
    Form f = test::filledApplication();
    for (auto [c, v] : std::vector<std::pair<const char*, const char*>>{{"NumeA", ""}, {"CNPA", ""}, {"ActA", "CI"}})
        f.set(c, v);
    f.set("ActS", "PSTL");
    f.set("CetatS", "1");
    f.set("TaraS", "ITALIA");
    f.set("JudetS", "NU E IN LISTA");
    f.set("MobilS", "0722");
    std::vector<std::string> changed;
    // Installed after the setup, so only writes made while showing pages are recorded; an empty
    // list proves nothing was copied.
    f.onChange = [&](const FieldSpec& s, const std::string&) { changed.emplace_back(s.control); };
    editorUserShowsPage(f, 2);
    EXPECT_TRUE(changed.empty());
    f.set("TipS", "2");
    changed.clear();
    editorUserShowsPage(f, 1);
    EXPECT_TRUE(changed.empty());  // the entitled person is typed separately
    f.set("TipS", "0");
    // Page 1 with TipS 0 copies the signer over the holder. ActA's "CI" becomes "PSTL", and the
    // holder's name and code are filled in again.
    editorUserShowsPage(f, 1);
    EXPECT_EQ(f.get("NumeA"), "POPESCU");
    EXPECT_EQ(f.get("CNPA"), "1800101123450");
    EXPECT_EQ(f.get("ActA"), "PSTL");
    EXPECT_EQ(f.get("CetatA"), "1");
    EXPECT_EQ(f.get("TaraA"), "ITALIA");
    EXPECT_EQ(f.get("JudetA"), "NU E IN LISTA");
    EXPECT_EQ(f.get("MobilA"), "0722");
}

// checkInput returns the value the box stores, or an error. Names and counties are upper-cased and
// "x" becomes "X". Each field has its own rules: ActS refuses "CN" while ActA takes it, and QOR
// takes "x" but refuses "DA".
TEST(EditorRules, InputAsTheBoxesTakeIt) {
    const FieldTable& t = editorFields();
    struct I {
        const char* control;
        const char* value;
        const char* accepted;  // nullptr: refused
    };
    for (const I& i : {I{"NumeS", "popescu ş", "POPESCU Ş"}, I{"StrS", "strada mare", "strada mare"},
                       I{"NrC", "12", "12"}, I{"NrC", "-3", nullptr}, I{"Stimulent", "150.5", "150.5"},
                       I{"Stimulent", "1.234", nullptr}, I{"VenitA", "-1", nullptr}, I{"VenitAgr", "12345678", nullptr},
                       I{"DataC", "31.02.2025", nullptr}, I{"DataC", "1.2.2025", nullptr}, I{"QOR", "x", "X"},
                       I{"QOR", "DA", nullptr}, I{"Bun1", "X", nullptr}, I{"CetatS", "2", "2"},
                       I{"CetatS", "3", nullptr}, I{"AlteDreptA", "da", "DA"}, I{"ActS", "CN", nullptr},
                       I{"ActA", "CN", "CN"}, I{"JudetS", "ilfov", "ILFOV"}, I{"CISeriaS", "1234567", nullptr},
                       I{"CNPS", "12a", nullptr}}) {
        const InputCheck c = checkInput(t.at(t.find(i.control)), i.value);
        if (i.accepted) {
            EXPECT_EQ(c.error, "") << i.control << "=" << i.value;
            EXPECT_EQ(c.value, i.accepted) << i.control;
        } else {
            EXPECT_NE(c.error, "") << i.control << "=" << i.value;
        }
    }
}

}  // namespace
}  // namespace qor::applications
