// The application editor's save checks, case by case: what each stops on,
// where it points and which page it brings forward.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "applications/editor_checks.h"
#include "applications/editor_rules.h"

namespace qor::applications {
namespace {

using test::Recorder;

// One parameterised case: values overwrite fields of the filled-in application, answers feed the
// recorder's questions in order, passes is the result runEditorChecks must return, events is the
// exact sequence it must record, and after lists fields to compare once the run ends.
struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> values;  // set as loaded
    std::deque<int> answers;
    bool passes;
    std::vector<std::string> events;
    std::vector<std::pair<const char*, const char*>> after;  // values once the run ended
    // Zero by default, so a row passes an income for the other adults only when it names one.
    Fixed otherAdults = 0;
};

// Short aliases keep the answer lists readable. When a row's list runs out, the recorder answers
// Renunt; the Esc rows rely on this.
constexpr int Da = kAnswerDa, Nu = kAnswerNu;

// Every row starts from filledApplication, which passes without a question, so the row's own
// values are its only fault. An empty events list means no page, balloon or question was shown. A
// row without a "pagina" event, such as SignerFirstNameKeepsPage, expects the balloon with no page
// brought forward. Passing rows can still list after values to pin the rewrites made on save:
// NumberRewritten expects "05" stored as "5" and "0.50" as "0.5".
const std::vector<Case> kCases = {
    {"AllFilledIn", {}, {}, true, {}, {{"ContNume", ""}, {"TaraS", ""}}},
    {"NumberZero", {{"NrC", "0"}}, {}, false, {"pagina 0", "balon NrC Lipseste Numarul cererii!"}},
    {"NumberEmpty", {{"NrC", ""}}, {}, false, {"pagina 0", "balon NrC Lipseste Numarul cererii!"}, {{"NrC", "0"}}},
    {"NumberRewritten", {{"NrC", "05"}, {"Stimulent", "0.50"}, {"VenitA", "1"}}, {}, true, {}, {{"NrC", "5"}, {"Stimulent", "0.5"}}},
    {"SignerSurname", {{"NumeS", "  "}}, {}, false, {"pagina 0", "balon NumeS Lipseste Numele Solicitantului!"}},
    {"SignerFirstNameKeepsPage", {{"PrenumeS", ""}}, {}, false, {"balon PrenumeS Lipseste Prenumele Solicitantului!"}},
    {"SignerCode", {{"CNPS", "1800101123451"}}, {}, false, {"balon CNPS C.N.P. incorect!"}},
    {"TwoFaultsOnlyTheFirst", {{"NumeS", ""}, {"CNPS", "123"}}, {}, false,
     {"pagina 0", "balon NumeS Lipseste Numele Solicitantului!"}},
    {"CountryMissing", {{"CetatS", "1"}}, {}, false, {"balon TaraS Lipseste Tara!"}},
    {"CountryEmptiedForRomanians", {{"TaraS", "ITALIA"}}, {}, true, {}, {{"TaraS", ""}}},
    {"CardSeries", {{"CISeriaS", ""}}, {}, false, {"balon CISeriaS Lipseste Seria C.I.!"}},
    {"CardNumber", {{"CINrs", ""}}, {}, false, {"balon CINrs Lipseste Numarul C.I.!"}},
    {"CardExpiredYesterday", {{"CIDataExpS", "14.06.2025"}}, {}, false, {"balon CIDataExpS Act de identitate EXPIRAT!"}},
    {"CardExpiringToday", {{"CIDataExpS", "15.06.2025"}}, {}, true, {}},
    {"CardIssuedOnExpiry", {{"CIDataS", "15.06.2026"}}, {}, false,
     {"balon CIDataExpS Data incorecta! Este mai mica decat data eliberarii!"}},
    {"Locality", {{"LocalitS", ""}}, {}, false, {"balon LocalitS Lipseste Localitatea!"}},
    {"Stimulus500Passes", {{"Stimulent", "500"}, {"VenitA", "1000"}}, {}, true, {}},
    {"Stimulus50001", {{"Stimulent", "500.01"}, {"VenitA", "5000"}}, {}, false,
     {"balon Stimulent Stimulentul este maxim 500 lei!"}},
    {"Income999Stimulus500", {{"Stimulent", "500"}, {"VenitA", "999"}}, {}, false,
     {"pagina 0", "balon Stimulent Stimulentul este mai mare ca 50% din venit! (Venit=999 lei)"}},
    {"Income999Stimulus49951", {{"Stimulent", "499.51"}, {"VenitA", "999"}}, {}, false,
     {"pagina 0", "balon Stimulent Stimulentul este mai mare ca 50% din venit! (Venit=999 lei)"}},
    {"OtherAdultsCount", {{"Stimulent", "500"}, {"VenitA", "499"}}, {}, true, {}, {}, 501 * kFixedOne},
    {"PartnerIncomeOnlyWithPartner", {{"Stimulent", "500"}, {"Venit3", "1000"}}, {}, false,
     {"pagina 0", "balon Stimulent Stimulentul este mai mare ca 50% din venit! (Venit=0 lei)"}},
    {"Income1000Stimulus0Da", {{"VenitA", "1000"}}, {Da}, true, {"mesaj Valoare Stimulent"}},
    {"Income1000Stimulus0Nu", {{"VenitA", "1000"}}, {Nu}, false, {"mesaj Valoare Stimulent", "pagina 0"}},
    {"Income1000Stimulus0Esc", {{"VenitA", "1000"}}, {}, false, {"mesaj Valoare Stimulent", "pagina 0"}},
    {"NoQorDa", {{"QOR", ""}}, {Da}, true, {"mesaj Verificare date"}},
    {"NoQorNu", {{"QOR", ""}}, {Nu}, false, {"mesaj Verificare date", "pagina 0"}},
    {"AgriculturalProposalTaken", {{"VenitAgri", "0"}, {"VenitAgr", "1001"}}, {Da}, true,
     {"pagina 0", "mesaj Stimulent"}, {{"Stimulent", "500"}}},
    {"AgriculturalProposalRefused", {{"VenitAgri", "0"}, {"VenitAgr", "1001"}}, {Nu, Da}, true,
     {"pagina 0", "mesaj Stimulent", "mesaj Valoare Stimulent"}, {{"Stimulent", "0"}}},
    {"AgriculturalIncomeHiddenIsZero", {{"VenitAgri", "1"}, {"VenitAgr", "1001"}}, {}, true, {}, {{"VenitAgr", "0"}}},
    {"AgriculturalIncomeTooSmall", {{"VenitAgri", "0"}, {"VenitAgr", "0.05"}}, {}, false,
     {"pagina 0", "mesaj Stimulent", "pagina 6", "balon VenitAgr Lipseste Venitul din activitati agricole!"}},
    {"PensionerDa", {{"SitProfA", "1"}}, {Da}, false, {"mesaj Verificare"},
     {{"AptMunca", ""}, {"Presteaza", ""}, {"Scutit", "DA"}, {"ScutPer", ""}, {"MotivScut", "6"}}},
    {"PensionerNu", {{"SitProfA", "1"}}, {Nu}, true, {"mesaj Verificare"}, {{"AptMunca", "X"}}},
    {"PensionerEsc", {{"SitProfA", "1"}}, {}, false, {"mesaj Verificare"}, {{"AptMunca", "X"}, {"Scutit", "NU"}}},
    {"RepresentativeCopiesSigner", {{"TipS", "1"}, {"NumeA", ""}, {"CNPA", ""}, {"JudetS", "OLTENIA"}}, {}, true, {},
     {{"NumeA", "POPESCU"}, {"CNPA", "1800101123450"}, {"JudetA", "OLTENIA"}}},
    {"OwnNameWithoutVisitDoesNotCopy", {{"NumeA", ""}}, {}, false,
     {"pagina 1", "balon NumeA Lipseste Numele Solicitantului!"}},
    {"HolderCode", {{"CNPA", "2800303123456"}}, {}, false, {"pagina 1", "balon CNPA C.N.P. incorect!"}},
    {"HolderCardExpired", {{"CIDataExpA", "01.01.2025"}}, {}, false, {"pagina 1", "balon CIDataExpA Act de identitate EXPIRAT!"}},
    {"HolderLocality", {{"LocalitA", ""}}, {}, false, {"pagina 1", "balon LocalitA Lipseste Localitatea!"}},
    {"RightsWithoutAid", {{"AlteDreptA", "DA"}}, {}, false, {"pagina 1", "balon AlteDreptA Nu ati bifat niciun Ajutor!"}},
    {"HeatingWithoutKind", {{"AlteDreptA", "DA"}, {"AjutCaldA", "X"}}, {}, false,
     {"pagina 1", "balon AjutCaldA Nu ati bifat niciun Ajutor de incalzire!"}},
    {"WorksButUnfit", {{"AptMunca", ""}}, {}, false,
     {"pagina 1", "balon AptMunca Ca sa presteze munca, trebuie sa fie apt de munca!"}},
    {"RefusedJobExcludes", {{"AJOFM", "2"}}, {}, true, {}, {{"InCalcul", "X"}}},
    {"CertificateEqualDates", {{"AdevSomA", "X"}, {"AdevSomD0A", "01.06.2025"}, {"AdevSomD1A", "01.06.2025"}}, {}, false,
     {"balon AdevSomD1A Interval de timp incorect!"}},
    {"IncomeCertificateReversed", {{"AdevVenA", "X"}, {"AdevVenD0A", "02.06.2025"}, {"AdevVenD1A", "01.06.2025"}}, {},
     false, {"balon AdevVenD1A Interval de timp incorect!"}},
    {"BlankPartnerDropsPartner", {{"Prenume3", "MARIA"}, {"Venit3", "300"}}, {}, true, {},
     {{"Prenume3", ""}, {"Venit3", "0"}}},
    {"PartnerFirstName", {{"Nume3", "POPESCU"}}, {}, false, {"pagina 2", "balon Prenume3 Lipseste Prenumele Solicitantului!"}},
    {"PartnerProfession", {{"Nume3", "POPESCU"}, {"Prenume3", "ANA"}, {"CNP3", "2850615123458"}, {"CISeria3", "XZ"},
                           {"CINr3", "1"}, {"SitProf3", "8"}}, {}, false,
     {"pagina 2", "balon SitProf83 Nu ati specificat Situatia profesionala!"}},
    {"BothWork", {{"Nume3", "POPESCU"}, {"Prenume3", "ANA"}, {"CNP3", "2850615123458"}, {"CISeria3", "XZ"},
                  {"CINr3", "1"}, {"AptMunca3", "X"}, {"Presteaza3", "X"}}, {}, false,
     {"pagina 2", "balon Presteaza3 Ati ales deja sa presteze munca Persoana indreptatita!"}},
    {"PartnerPensionerDa", {{"Nume3", "POPESCU"}, {"Prenume3", "ANA"}, {"CNP3", "2850615123458"}, {"CISeria3", "XZ"},
                            {"CINr3", "1"}, {"AptMunca3", "X"}, {"SitProf3", "1"}}, {Da}, false, {"mesaj Verificare"},
     {{"AptMunca3", ""}, {"Scutit3", "DA"}, {"MotivScut3", "6"}}},
    {"LegalStatusText", {{"RJLoc", "2"}}, {}, false, {"pagina 5", "balon RJLocS Lipseste Regimul juridic!"}},
    {"LegalStatusTextHiddenEmptied", {{"RJLocS", "CONCESIUNE"}}, {}, true, {}, {{"RJLocS", ""}}},
    {"AcquiredText", {{"ModDob", "2"}}, {}, false, {"pagina 5", "balon ModDobS Lipseste Modul de dobandire!"}},
    {"PolicyPeriod", {{"Polita", "DA"}, {"PolData1", "15.06.2025"}}, {}, false,
     {"pagina 5", "balon PolData0 Perioada asigurata incorecta!"}},
    {"Supplier", {{"TipEnergie", "2"}}, {}, false, {"pagina 5", "balon Furnizor Lipseste Furnizorul!"}},
    {"WoodNeedsNoSupplier", {{"TipEnergie", "3"}}, {}, true, {}},
    {"AccountHolder", {{"Mandat", ""}}, {}, false, {"pagina 6", "balon ContNume Lipseste Titularul contului!"}},
    {"AccountNumber", {{"Mandat", ""}, {"ContNume", "ION"}, {"ContNr", "RO49AAAA1B31007593840001"}}, {}, false,
     {"pagina 6", "balon ContNr Cont incorect!"}},
    {"AccountNormalised", {{"Mandat", ""}, {"ContNume", "ION"}, {"ContNr", "ro49 aaaa 1b31 0075 9384 0000"}}, {}, true, {},
     {{"ContNr", "RO49AAAA1B31007593840000"}}},
    {"PostalOrderEmptiesAccount", {{"ContNume", "ION"}, {"ContNr", "X"}}, {}, true, {}, {{"ContNume", ""}, {"ContNr", ""}}},
};

// Binds the Case rows to gtest's parameterised runner; it has no setup of its own.
class EditorChecks : public ::testing::TestWithParam<Case> {};

TEST_P(EditorChecks, StopAtTheFirstFailure) {
    const Case& c = GetParam();
    // A fresh form for each row, so nothing one row changes reaches the next.
    Form f = test::filledApplication();
    // Applied with set, which the rules test treats as a load, so rules that react only to a
    // user's change do not fire here.
    for (auto [k, v] : c.values) f.set(k, v);
    // One Recorder serves as editor UI, message box and progress (it is passed twice below).
    // Pages, balloons and questions therefore land in one ordered list that is compared whole.
    Recorder r;
    r.answers = c.answers;
    EditorCheckContext ctx;
    ctx.today = test::kToday;
    // This income joins the 50% test. In OtherAdultsCount, VenitA 499 plus 501 makes 1000, half of
    // which is 500, so a 500 stimulus passes. In Income999Stimulus500, 500 exceeds 499.5 and
    // fails.
    ctx.otherAdultsIncome = c.otherAdults;
    // Comparing both the result and the full event list checks that the run stops at the first
    // failure. TwoFaultsOnlyTheFirst gets only the surname balloon, although its code is wrong
    // too.
    EXPECT_EQ(runEditorChecks(f, ctx, r, r), c.passes);
    EXPECT_EQ(r.events, c.events);
    // Checked even when the run fails. PensionerEsc expects AptMunca still "X" and Scutit "NU",
    // while PensionerDa, also false, expects the exemption filled in.
    for (auto [k, v] : c.after) EXPECT_EQ(f.get(k), v) << k;
}

// Each row's name becomes its test name, so names in kCases must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Steps, EditorChecks, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EditorChecksTexts, QuestionsAsWritten) {
    Form f = test::filledApplication();
    f.set("QOR", "");
    f.set("VenitAgri", "0");
    f.set("VenitAgr", "301");
    Recorder r;
    // Da continues past the missing QOR and Nu refuses the proposal. The third question finds no
    // answer left and gets Renunt, so the run returns false.
    r.answers = {kAnswerDa, kAnswerNu};
    EditorCheckContext ctx;
    ctx.today = test::kToday;
    EXPECT_FALSE(runEditorChecks(f, ctx, r, r));
    // Stops before the indexing below when fewer than three questions were asked.
    ASSERT_EQ(r.texts.size(), 3u);
    EXPECT_EQ(r.texts[0], "\nNU ati bifat ca Ajutor solicitat, Q.O.R.!\nContinuam asa?");
    // The sum is printed without trailing zeros: 301 gives 150.5, as in the Proposals table.
    EXPECT_EQ(r.texts[1], "Nu ati acordat Stimulent pentru activitati agricole\nconf.L.196/2016 Art.11 a), in valoare de "
                          "150.5 lei !\nIl corectam automat?");
    EXPECT_EQ(r.texts[2], "\nSunteti sigur ca ati acordat Stimulentul corect?\nCf.Legii 196/2016 Art.11 a).");
}

// The expected values match half the income rounded up at the hundredth and held at 500. For
// example, 300.01 halves to 150.005, shown as 150.01; 0.05 halves to 0.025, shown as 0.03; 1001
// halves to 500.5, held at 500.
TEST(EditorChecksTexts, Proposals) {
    struct P {
        const char* venitAgr;
        const char* proposal;
    };
    // The text is parsed to a fixed value and formatted back without trailing zeros, so 0 must
    // print as "0".
    for (const P& p : {P{"1001", "500"}, P{"301", "150.5"}, P{"300.01", "150.01"}, P{"0.05", "0.03"}, P{"999.99", "500"},
                       P{"0.01", "0.01"}, P{"0", "0"}})
        EXPECT_EQ(formatFixed(proposedStimulent(parseFixedOr0(p.venitAgr))), p.proposal) << p.venitAgr;
}

// Numbers clash only within the year of DATAC: 5 dated 2025 clashes with today, while 6 dated 2024
// clashes only with a 2024 date. The second argument is the application's own id, so row 7 does
// not clash with itself; -1 matches no row.
TEST(EditorChecksDuplicate, SameNumberSameYearOnly) {
    test::DataFolder d;
    // The tables come from createMissingTables in a fresh temporary folder, so these two rows are
    // the only applications.
    d.store->exec("INSERT INTO Cereri (IDCERE, NRC, DATAC) VALUES (7, 5, '2025-03-01'), (8, 6, '2024-12-31')");
    EXPECT_TRUE(duplicateApplicationNumber(*d.store, -1, 5 * kFixedOne, test::kToday));
    EXPECT_FALSE(duplicateApplicationNumber(*d.store, 7, 5 * kFixedOne, test::kToday));  // its own number
    EXPECT_FALSE(duplicateApplicationNumber(*d.store, -1, 6 * kFixedOne, test::kToday));  // another year
    EXPECT_TRUE(duplicateApplicationNumber(*d.store, -1, 6 * kFixedOne, Date{2024, 1, 1}));

    // With a store in the context, the filled-in application (number 5, dated 2025) meets row 7
    // and stops on page 0. The table rows leave ctx.store unset, and none of them shows this
    // balloon.
    Form f = test::filledApplication();
    test::Recorder r;
    EditorCheckContext ctx;
    ctx.store = d.store.get();
    ctx.today = test::kToday;
    EXPECT_FALSE(runEditorChecks(f, ctx, r, r));
    EXPECT_EQ(r.events, (std::vector<std::string>{"pagina 0", "balon NrC Mai exista acest Numar de cerere in acelasi an!"}));
}

}  // namespace
}  // namespace qor::applications
