/*
 * Checks the benefit calculation against a table of households. Each case gives the input, changes
 * to the default parameters, the expected Vaj, the two aid amounts and lines that must appear on
 * the calculation sheet. Every case runs twice, once with the sheet and once without, and both
 * runs must give the same amounts. Further tables cover applications rejected on assets or wish
 * and parameters that stop the calculation with an exact message. A last test feeds extreme
 * fixed-point values that must still let the sheet end with its date and signature line.
 */
#include "calc/entitlement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace qor {
namespace {

// Dereferences the parse result without checking, so use it only for literals that parse.
Fixed fx(const char* text) { return *parseFixed(text); }

// The clock always returns the same moment, so the closing line can be compared as fixed text in
// hasClosingLines; seconds do not appear in it.
const SheetSigner kSigner{"Maria Ionescu", [] { return DateTime{{2025, 3, 5}, 10, 7, 42}; }};

// A household that passes the asset checks and asks for the benefit.
EntitlementInput household(int tipPers, const char* adults, const char* children, const char* childrenCounted,
                           const char* income) {
    // Counted adults are always the adults given, and bun7 set to X lets the asset check pass.
    // Only the counted children can differ from the children in the family.
    return EntitlementInput{.nrC = "12",
                            .dataC = "03.02.2025",
                            .numeS = "Popescu",
                            .prenumeS = "Ion",
                            .tipPers = tipPers,
                            .nrAdulti = fx(adults),
                            .nrCopii = fx(children),
                            .nrAdCalc = fx(adults),
                            .nrCopCalc = fx(childrenCounted),
                            .vt = fx(income),
                            .bun7 = "X"};
}

// Whole-line equality, so leading spaces and the spacing inside a line must match.
bool hasLine(const EntitlementResult& r, const std::string& line) {
    return std::find(r.calculationSheet.begin(), r.calculationSheet.end(), line) != r.calculationSheet.end();
}

// Only the last line is compared: date and time, 44 spaces, then the signature word. Rejected
// applications end without such a line.
bool hasClosingLines(const EntitlementResult& r) {
    return r.calculationSheet.size() >= 2 &&
           r.calculationSheet.back() == "Data: 05.03.2025 10:07" + std::string(44, ' ') + "Semnatura,";
}

// vaj is compared as formatted text, and the two aids as whole lei.
struct Case {
    const char* name;
    EntitlementInput input;
    std::function<void(CalcParameters&)> params;  // changes to the defaults
    const char* vaj;
    std::int64_t ajInc;
    std::int64_t ajFam;
    std::vector<std::string> lines;  // lines that must be on the sheet
};

// Works on a copy, so household() can be reused with one field changed.
EntitlementInput with(EntitlementInput in, const std::function<void(EntitlementInput&)>& f) {
    f(in);
    return in;
}

// The amounts follow from the defaults PAjInc1 366, PAjInc2 533 and PAjFam 930. The worker case
// prices an hour at 4050 / 165.334 = 24.4959 lei, and 315 / 24.4959 = 12.8593 hours is cut to 12.
// Without a worker no hours are needed, so NROREMEDIU 0 does not stop that case. In the weighted
// count case the family-aid income uses 1 of 2 children: Dfam is 2 and 600 / 2 = 300, while Vaj
// stays 240.
std::vector<Case> cases() {
    const auto none = [](CalcParameters&) {};
    // Dfam = 1 + 0.5 × (members − 1). Two adults and two children give 2.5, so Vaj = 600 / 2.5 =
    // 240 and AjInc = (366 − 240) × 2.5 = 315. AjInc goes up to the next leu only for a fraction
    // of at least 0.01: 65.01 becomes 66, while 65.0099 and 65.005 become 65. A result under 50 is
    // raised to 50 while Vaj ≤ 366. For the family aid, counted children round up and stop at 4:
    // 2.5 takes the amount for 3, and 5 takes the amount for 4.
    return {
        {"single adult without income gets the whole inclusion aid", household(3, "1", "0", "0", "0"), none, "0",
         366, 0,
         {"     Dfam = 1 + 0.5 X 0 = 1", "   Vaj <= 366 - se incadreaza la Ajutor de incluziune.",
          "     AjInc = (366 - 0) x 1 = 366 lei.", "   - Nu exista copii in familie, deci nu se acorda."}},
        {"two adults and two children", household(0, "2", "2", "2", "600"), none, "240", 315, 286,
         {"     Dfam = 1 + 0.5 X 3 = 2.5", "     Vaj = Vt / Dfam = 600 / 2.5 = 240 lei.",
          "     AjInc = (366 - 240) x 2.5 = 315 lei.", "   - Vaj <= 366", "   AjFam = 286 lei.",
          "AJUTOR Q.O.R. = AjInc + AjFam = 315 + 286 = 601 lei."}},
        {"a fraction of 0.01 lei reaches the next leu", household(3, "1", "0", "0", "300.99"), none, "300.99", 66,
         0, {"     AjInc = (366 - 300.99) x 1 = 65.01 lei.", "     rotunjit in favoarea beneficiarului = 66 lei"}},
        {"less than 0.01 lei is dropped", household(3, "1", "0", "0", "300.9901"), none, "300.9901", 65, 0,
         {"     AjInc = (366 - 300.9901) x 1 = 65.0099 lei.", "     rotunjit in favoarea beneficiarului = 65 lei"}},
        {"half a leu rounds up", household(3, "1", "0", "0", "300.5"), none, "300.5", 66, 0, {}},
        {"half a ban is dropped", household(3, "1", "0", "0", "300.995"), none, "300.995", 65, 0,
         {"     AjInc = (366 - 300.995) x 1 = 65.005 lei."}},
        {"a tiny aid is raised to 50 lei", household(3, "1", "0", "0", "365.999"), none, "365.999", 50, 0,
         {"     AjInc = (366 - 365.999) x 1 = 0.001 lei.", "     rotunjit in favoarea beneficiarului = 0 lei",
          "     cf.Legii 196/2016 Art.16 alin.(2) daca suma este <50 lei, se acorda 50 lei."}},
        {"income equal to the maximum still gets 50 lei", household(3, "1", "0", "0", "366"), none, "366", 50, 0,
         {"     AjInc = (366 - 366) x 1 = 0 lei."}},
        {"income above the maximum gets no inclusion aid", household(3, "1", "0", "0", "366.0001"), none,
         "366.0001", 0, 0, {"   Vaj > 366 - NU se incadreaza la Ajutor de incluziune."}},
        {"a single person aged 65 or more uses the higher maximum", household(4, "1", "0", "0", "0"), none, "0", 533,
         0, {"   - Persoana singura cu varsta de cel putin 65 ani -", "3. Tipul familiei: Pers singura >=65 ani"}},
        {"family type 7 reads as 65+ but keeps the ordinary maximum", household(7, "1", "0", "0", "0"), none, "0",
         366, 0, {"3. Tipul familiei: Pers singura >=65 ani"}},
        {"a separated holder gets no family aid", with(household(0, "2", "2", "2", "600"),
                                                       [](EntitlementInput& in) { in.despartita = "X"; }),
         none, "240", 315, 0, {"   - Titularul este Despartit in fapt, deci nu i se acorda ASF."}},
        {"an application excluded from the inclusion aid keeps the family aid",
         with(household(0, "2", "2", "2", "600"), [](EntitlementInput& in) { in.refuzaVMG = "X"; }), none, "240", 0,
         286, {"*** Titularul este exclus de la VMG - Ajutor de incluziune."}},
        {"2.5 children counted take the amount for 3", household(0, "2", "3", "2.5", "0"), none, "0", 1098, 428,
         {"   - Numarul copiilor luati in calcul dupa diminuarile cf. H.G.1154/2022 Art.20:   2.5 copii.",
          "   Vaj = 0", "   AjFam = 428 lei."}},
        {"half a child counted takes the amount for 1", household(1, "1", "1", "0.5", "0"), none, "0", 549, 161,
         {"   AjFam = 161 lei."}},
        {"five children take the amount for four", household(0, "2", "5", "5", "0"), none, "0", 1464, 570, {}},
        {"single parent, lower band", household(1, "1", "2", "2", "300"), none, "150", 432, 320,
         {"     Dfam = 1 + 0.5 X 2 = 2", "   - Tip familie: Fam.monoparentala"}},
        {"single parent, upper band", household(1, "1", "2", "2", "1000"), none, "500", 0, 287,
         {"   Vaj <= 930 - se incadreaza la Ajutor pentru familia cu copii.", "   - Vaj > 366"}},
        {"two parents, upper band", household(0, "2", "2", "2", "1250"), none, "500", 0, 228, {}},
        {"family above the family-aid threshold", household(0, "2", "2", "2", "2327.5"), none, "931", 0, 0,
         {"   Vaj = 931", "   Vaj > 930 - NU se incadreaza la Ajutor pentru familia cu copii."}},
        {"family-aid thresholds are taken as whole lei", household(0, "2", "2", "2", "916"),
         [](CalcParameters& p) {
             // Vt 916 / 2.5 gives Vaj 366.4. The inclusion test uses 366.5, so AjInc = 0.1 × 2.5 =
             // 0.25, raised to 50. The family-aid band compares with the whole part 366, so 366.4
             // falls in the upper band (228), while the sheet still prints 366.5.
             p.text(CalcParam::PAjInc1) = "366.5";
             p.text(CalcParam::PAjFam) = "930.9";
         },
         "366.4", 50, 228,
         {"   Vaj <= 366.5 - se incadreaza la Ajutor de incluziune.", "   - Vaj > 366.5"}},
        {"family-aid test with the whole part of PAjFam", household(0, "2", "2", "2", "2326.25"),
         [](CalcParameters& p) { p.text(CalcParam::PAjFam) = "930.9"; }, "930.5", 0, 0,
         {"   Vaj > 930.9 - NU se incadreaza la Ajutor pentru familia cu copii."}},
        {"the weighted count changes only the family-aid income", household(0, "2", "2", "1", "600"), none, "240",
         315, 143, {"   Vaj = 300", "   - Vaj <= 366", "   AjFam = 143 lei."}},
        {"the reduction lowers the income", with(household(3, "1", "0", "0", "700"),
                                                 [](EntitlementInput& in) { in.stimulent = fx("400"); }),
         none, "300", 66, 0,
         {"6. Stimulent (Reducere) cf.Legii 196/2016 Art.11 Lit.a) = 400 lei.",
          "     Vt = Vt - Stimulent = 700 - 400 = 300 lei."}},
        {"adjusted income is rounded to four decimals", household(2, "2", "0", "0", "100"), none, "66.6667", 449, 0,
         {"     Vaj = Vt / Dfam = 100 / 1.5 = 66.6667 lei.", "     AjInc = (366 - 66.6667) x 1.5 = 449 lei.",
          "     rotunjit in favoarea beneficiarului = 449 lei"}},
        {"excluded adults and children are shown", with(household(0, "3", "3", "2", "0"),
                                                        [](EntitlementInput& in) {
                                                            // Dfam counts the 2 counted adults and all 3
                                                            // children: 1 + 0.5 × 4 = 3, so AjInc = 366 × 3 =
                                                            // 1098. The excluded child shows only on the sheet,
                                                            // and with 2 children counted AjFam is the 286 of
                                                            // the lower band.
                                                            in.nrAdCalc = fx("2");
                                                            in.nrCopExcl = fx("1");
                                                        }),
         none, "0", 1098, 286,
         {"   - Adulti exclusi cf.Legii 196/2016 Art.13  = 1",
          "   - Copii exclusi cf.Legii 196/2016 Art.19 alin.2  = 1", "   Total membri luati in calcul: 5",
          "   - Copii exclusi: 1."}},
        {"nobody counted", with(household(0, "1", "0", "0", "100"), [](EntitlementInput& in) { in.nrAdCalc = 0; }),
         none, "0", 0, 0, {"     Dfam = 0", "Familia nu are membri eligibili."}},
        {"no eligible children", household(0, "2", "2", "0", "0"), none, "0", 915, 0,
         {"  Nu exista copii eligibili."}},
        {"a family without children gets no family aid", household(2, "2", "0", "0", "0"), none, "0", 549, 0,
         {"   - Tip familie: Familie fara copii", "   - Nu exista copii in familie, deci nu se acorda."}},
        {"hours of work for the person who works",
         with(household(0, "2", "2", "2", "600"), [](EntitlementInput& in) { in.worker = "Popescu Ion C.N.P.1"; }),
         none, "240", 315, 286,
         {"   > Persoana care presteaza munca: Popescu Ion C.N.P.1",
          "       Pret lei/ora = 4050 / 165.334 = 24.4959 lei/ora", "   315 / 24.4959 = 12.8593",
          "   = 12 ore (rotunjite in favoarea beneficiarului)."}},
        {"no hours needed without a worker and NROREMEDIU 0", household(3, "1", "0", "0", "0"),
         [](CalcParameters& p) { p.text(CalcParam::NrOreMediu) = "0"; }, "0", 366, 0,
         {"   > NU presteaza nimeni munca;", "     - Numar de ore necesare = 0"}},
        {"a text that is not a number is not needed outside its branch", household(2, "2", "0", "0", "0"),
         [](CalcParameters& p) {
             // A childless family of two (Dfam 1.5, AjInc 366 × 1.5 = 549) never reads PAjFam,
             // PAjInc2 or a family-aid amount. Text that is not a number, empty text and decimals
             // there therefore do not stop it.
             p.text(CalcParam::PAjFam) = "x";
             p.text(CalcParam::PAjInc2) = "";
             p.text(CalcParam::AjFam22) = "286.5";
         },
         "0", 549, 0, {}},
    };
}

// Each case starts from fresh defaults, so a parameter change in one case cannot reach the next.
TEST(Entitlement, TableOfHouseholds) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        CalcParameters params;
        c.params(params);
        const EntitlementResult r = calculateEntitlement(c.input, params, kSigner);
        EXPECT_FALSE(r.stopped) << r.error;
        EXPECT_EQ(formatFixed(r.vaj), c.vaj);
        EXPECT_EQ(r.ajInc, c.ajInc);
        EXPECT_EQ(r.ajFam, c.ajFam);
        EXPECT_EQ(r.total(), c.ajInc + c.ajFam);
        for (const std::string& line : c.lines) EXPECT_TRUE(hasLine(r, line)) << "missing: [" << line << "]";
        EXPECT_TRUE(hasClosingLines(r));

        // Without the sheet the amounts are the same and nothing is written.
        const EntitlementResult quick = calculateEntitlement(c.input, params, {}, EntitlementOptions{false});
        EXPECT_EQ(quick.vaj, r.vaj);
        EXPECT_EQ(quick.ajInc, r.ajInc);
        EXPECT_EQ(quick.ajFam, r.ajFam);
        EXPECT_TRUE(quick.calculationSheet.empty());
    }
}

// Starts from a single adult who would get 366, then breaks one condition; Vaj and both aids drop
// to 0 without stopping.
TEST(Entitlement, RejectedOnAssetsOrWish) {
    struct Reject {
        const char* name;
        std::function<void(EntitlementInput&)> change;
        std::vector<std::string> tail;
    };
    // Ends with a space and each tail starts with one, so the sheet line holds two spaces there.
    const std::string conditions = "1. Conditii de acordare, cf.Legii 196/2016 Art.10 alin.(3): ";
    // The asset rejections end with "ACORDARE A Q.O.R." and the one for a holder who no longer
    // asks ends with "ACORDARE Q.O.R."; that holder still passes the conditions.
    const Reject cases[] = {
        {"no assets box", [](EntitlementInput& in) { in.bun7 = " "; },
         {conditions + " Nu sunt respectate.", "- detine bunuri sau conturi in Cap.5-6 din cerere.",
          "CERERE ACORDARE A Q.O.R. - RESPINSA."}},
        {"deposits", [](EntitlementInput& in) { in.conturi = "X"; },
         {conditions + " Nu sunt respectate.", "- detine bunuri sau conturi in Cap.5-6 din cerere.",
          "CERERE ACORDARE A Q.O.R. - RESPINSA."}},
        {"does not ask", [](EntitlementInput& in) { in.nuDoreste = true; },
         {conditions + " - Se incadreaza.", "*** TITULARUL NU MAI DORESTE Q.O.R. ***",
          "CERERE ACORDARE Q.O.R. - RESPINSA."}},
    };
    for (const Reject& c : cases) {
        SCOPED_TRACE(c.name);
        EntitlementInput in = household(3, "1", "0", "0", "0");  // would get 366
        c.change(in);
        const EntitlementResult r = calculateEntitlement(in, CalcParameters{}, kSigner);
        EXPECT_FALSE(r.stopped);
        EXPECT_EQ(r.vaj, 0);
        EXPECT_EQ(r.ajInc, 0);
        EXPECT_EQ(r.ajFam, 0);
        // 11 heading lines come before the tail in every case, and nothing follows it.
        ASSERT_EQ(r.calculationSheet.size(), 11 + c.tail.size());  // no closing lines
        EXPECT_TRUE(std::equal(c.tail.begin(), c.tail.end(), r.calculationSheet.end() - c.tail.size()));
    }
}

// Each case makes the calculation read a parameter it cannot use, or reach numbers it cannot hold.
// It must stop with this exact error, still end the sheet with the closing line, and stop the same
// way without the sheet.
TEST(Entitlement, StopsOnParametersThatCannotBeUsed) {
    struct Stop {
        const char* name;
        EntitlementInput input;
        std::function<void(CalcParameters&)> params;
        std::string error;
    };
    // A worker makes the hourly price needed, so SALARMINIM and NROREMEDIU are read for this
    // input.
    const EntitlementInput worker =
        with(household(3, "1", "0", "0", "0"), [](EntitlementInput& in) { in.worker = "Pop Ana C.N.P.2"; });
    const Stop cases[] = {
        {"PAjInc1 typed wrongly", household(3, "1", "0", "0", "0"),
         [](CalcParameters& p) { p.text(CalcParam::PAjInc1) = "36a"; }, "Parametrul PAjInc1 nu este un numar: \"36a\""},
        {"PAjInc2 empty for a 65+ person", household(4, "1", "0", "0", "0"),
         [](CalcParameters& p) { p.text(CalcParam::PAjInc2) = ""; }, "Parametrul PAjInc2 nu este un numar: \"\""},
        {"NROREMEDIU 0 when hours are needed", worker,
         [](CalcParameters& p) { p.text(CalcParam::NrOreMediu) = "0"; },
         "Numarul mediu de ore lucratoare pe luna (NROREMEDIU) este 0."},
        {"SALARMINIM not a number when hours are needed", worker,
         [](CalcParameters& p) { p.text(CalcParam::SalarMinim) = "patru mii"; },
         "Parametrul SALARMINIM nu este un numar: \"patru mii\""},
        {"a minimum wage of 0 gives no price", worker,
         [](CalcParameters& p) { p.text(CalcParam::SalarMinim) = "0"; },
         "Pretul orei de munca (SALARMINIM / NROREMEDIU) este 0."},
        {"PAjFam not a number", household(0, "2", "2", "2", "600"),
         [](CalcParameters& p) { p.text(CalcParam::PAjFam) = "9 30"; }, "Parametrul PAjFam nu este un numar: \"9 30\""},
        {"family-aid amount with decimals", household(0, "2", "2", "2", "600"),
         [](CalcParameters& p) { p.text(CalcParam::AjFamInc22) = "286.5"; },
         "Parametrul AjFamInc22 trebuie sa fie un numar intreg de lei: \"286.5\""},
        {"figures too large to compute", with(household(3, "1", "0", "0", "0"),
                                              [](EntitlementInput& in) {
                                                  // Two counts each near the largest Fixed value,
                                                  // 922337203685477.5807: their sum cannot be held, so
                                                  // the calculation must stop with a message.
                                                  in.nrAdCalc = fx("922337203685477");
                                                  in.nrCopii = fx("922337203685477");
                                              }),
         [](CalcParameters&) {},
         "Valorile cererii sunt prea mari pentru calcul."},
    };
    for (const Stop& c : cases) {
        SCOPED_TRACE(c.name);
        CalcParameters params;
        c.params(params);
        const EntitlementResult r = calculateEntitlement(c.input, params, kSigner);
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(hasClosingLines(r));
        EXPECT_TRUE(calculateEntitlement(c.input, params, {}, EntitlementOptions{false}).stopped);
    }
}

// All 64 pairs of the eight values are used as counts, income and reduction, with a worker so that
// hours are computed too. Each must end its sheet with the closing line, whether the calculation
// finishes or stops.
TEST(Entitlement, ExtremeInputsNeverOverflow) {
    const Fixed extremes[] = {0, 1, -1, fx("0.0001"), fx("-0.9999"), fx("-1"), fx("922337203685477.5807"),
                              fx("-922337203685477.5808")};
    for (Fixed a : extremes)
        for (Fixed b : extremes) {
            EntitlementInput in = household(0, "1", "1", "1", "0");
            in.nrAdCalc = a;
            in.nrCopii = b;
            in.nrCopCalc = b;
            in.vt = a;
            in.stimulent = b;
            in.worker = "W";
            const EntitlementResult r = calculateEntitlement(in, CalcParameters{}, kSigner);
            EXPECT_TRUE(hasClosingLines(r));
        }
}

}  // namespace
}  // namespace qor
