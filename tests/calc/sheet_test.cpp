// Whole calculation sheets, line for line.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "calc/entitlement.h"

namespace qor {
namespace {

// The text must parse, since the optional is dereferenced unchecked.
Fixed fx(const char* text) { return *parseFixed(text); }

// Concatenates the parts in order.
std::string cat(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (std::string_view p : parts) s.append(p);
    return s;
}

// Ends every line with "\n", so a joined sheet always ends in a newline and the expected texts
// must too.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// Three header lines, so the request line sits at index 3 of calculationSheet.
const std::string kHeader =
    "FISA DE CALCUL\n"
    "==============\n"
    "\n";
// Shared by every sheet that gets past the header, including the rejected one.
const std::string kPreamble =
    " \n"
    " - Conf.Legii 196/2016 actualizata, art.91 alin.(1), valorile Q.O.R. au fost majorate\n"
    "   cu rata medie anuala a inflatiei din anul precedent, astfel:\n"
    "   * de la 01.01.2024 cu rata inflatiei din 2022 = 13.8%\n"
    "   * de la 01.03.2024 cu rata inflatiei din 2023 = 10.4%\n"
    "   * de la 01.03.2025 cu rata inflatiei din 2024 =  5.6%\n"
    " \n";

// The closing block puts the signer's name under "Intocmit", then the date and time followed by 44
// blanks before "Semnatura,". The expected times show the seconds dropped, not rounded: 09:07:59
// prints as 09:07.
std::string closing(std::string_view sumLine, std::string_view op, std::string_view when) {
    return cat({" \n", sumLine, "\n \n \n",
                "Intocmit,                                                                    Viza de control "
                "financiar preventiv,\n",
                op, "\n \nData: ", when, std::string(44, ' '), "Semnatura,\n"});
}

// Four members counted give Dfam = 1 + 0.5 x 3 = 2.5, so Vaj = 600 / 2.5 = 240. That gives AjInc =
// (366 - 240) x 2.5 = 315. Hours are 315 / 24.4959 = 12.8593, printed as 12 whole hours. The
// family aid adds 286, for 601 in total.
TEST(CalculationSheet, FamilyWithChildrenAndAWorker) {
    const EntitlementInput in{.nrC = "12",
                              .dataC = "03.02.2025",
                              .numeS = "Popescu",
                              .prenumeS = "Ion",
                              .tipPers = 0,
                              .nrAdulti = fx("2"),
                              .nrCopii = fx("2"),
                              .nrAdCalc = fx("2"),
                              .nrCopCalc = fx("2"),
                              .vt = fx("600"),
                              .bun7 = "X",
                              .worker = "Popescu Ion C.N.P.1800101221144"};
    // The fixed clock makes the closing date predictable.
    const SheetSigner signer{"Maria Ionescu", [] { return DateTime{{2025, 3, 5}, 9, 7, 59}; }};
    const EntitlementResult r = calculateEntitlement(in, CalcParameters{}, signer);

    const std::string expected = cat({kHeader, "Cererea Nr. 12 / 03.02.2025 - Solicitant: Popescu Ion\n", kPreamble,
        "1. Conditii de acordare, cf.Legii 196/2016 Art.10 alin.(3):  - Se incadreaza.\n"
        "2. Componenta familiei:  - din cerere: Adulti: 2, Copii: 2.\n"
        "   - Adulti exclusi cf.Legii 196/2016 Art.13  = 0\n"
        "   - Copii exclusi cf.Legii 196/2016 Art.19 alin.2  = 0\n"
        "   Total membri luati in calcul: 4\n"
        "3. Tipul familiei: Familie cu copii\n"
        "4. Dimensiunea familiei cf.H.G.1154/2022 Art.9:\n"
        "     Dfam = 1 + 0.5 X 3 = 2.5\n"
        "5. Venitul net total al familiei:   Vt = 600 lei.\n"
        "6. Stimulent (Reducere) cf.Legii 196/2016 Art.11 Lit.a) = 0 lei.\n"
        "7. Venitul mediu lunar ajustat cf.H.G.1154/2022 Art.10:\n"
        "     Vaj = Vt / Dfam = 600 / 2.5 = 240 lei.\n"
        " \n"
        "8. Conditii de incadrare in Q.O.R. cf. Legii 196/2016 Art.9 alin.(3)\n"
        " \n"
        "a) AJUTOR DE INCLUZIUNE\n"
        "   Vaj <= 366 - se incadreaza la Ajutor de incluziune.\n"
        " \n"
        "   Valoarea ajutorului de incluziune cf. H.G.1154/2022 Art.12 alin(5)\n"
        "     AjInc = (Cmax - Vaj) x Dfam\n"
        "       unde Cmax este cuantumul maxim = 366 lei\n"
        "     AjInc = (366 - 240) x 2.5 = 315 lei.\n"
        "     rotunjit in favoarea beneficiarului = 315 lei\n"
        " \n"
        "   Numar de ore de munca necesare:\n"
        "   > Persoana care presteaza munca: Popescu Ion C.N.P.1800101221144\n"
        "     - Salariul minim lunar brut        : 4050 lei/luna\n"
        "     - Numar ore lucratoare mediu lunar : 165.334 ore/luna\n"
        "       Pret lei/ora = 4050 / 165.334 = 24.4959 lei/ora\n"
        "   Pentru 315 lei, sunt necesare:\n"
        "   315 / 24.4959 = 12.8593\n"
        "   = 12 ore (rotunjite in favoarea beneficiarului).\n"
        " \n"
        "b) AJUTOR PENTRU FAMILIILE CU COPII\n"
        "   - Tip familie: Familie cu copii\n"
        "   - Familia are 2 copii.\n"
        "   - Copii exclusi: 0.\n"
        "   - Numarul copiilor luati in calcul dupa diminuarile cf. H.G.1154/2022 Art.20:   2 copii.\n"
        "   Vaj = 240\n"
        "   Vaj <= 930 - se incadreaza la Ajutor pentru familia cu copii.\n"
        "   - Vaj <= 366\n"
        " \n"
        "   Valoarea ajutorului pentru familii cf.Legii 196/2016 Art.18:\n"
        "   AjFam = 286 lei.\n",
        closing("AJUTOR Q.O.R. = AjInc + AjFam = 315 + 286 = 601 lei.", "Maria Ionescu", "05.03.2025 09:07")});
    EXPECT_EQ(joined(r.calculationSheet), expected);
    EXPECT_EQ(r.calculationSheet[3], "Cererea Nr. 12 / 03.02.2025 - Solicitant: Popescu Ion");
}

// One of the two adults is not counted (nrAdCalc 1), so M = 2. The stimulent is taken off Vt
// before Vaj is computed. Because despartita is "X", section b) refuses the family aid and AjFam
// stays 0.
TEST(CalculationSheet, SeparatedSingleParentAged65WithReduction) {
    const EntitlementInput in{.nrC = "7",
                              .dataC = "15.01.2025",
                              .numeS = "Ionescu",
                              .prenumeS = "Elena",
                              .despartita = "X",
                              .tipPers = 1,
                              .nrAdulti = fx("2"),
                              .nrCopii = fx("1"),
                              .nrAdCalc = fx("1"),
                              .nrCopCalc = fx("1"),
                              .vt = fx("512.35"),
                              .stimulent = fx("100.2"),
                              .bun7 = "X"};
    const SheetSigner signer{"Ana Pop", [] { return DateTime{{2025, 12, 31}, 23, 59, 0}; }};
    const EntitlementResult r = calculateEntitlement(in, CalcParameters{}, signer);

    // M = 2, Dfam = 1.5; Vt = 412.15; Vaj = 274.7667; (366 - 274.7667) x 1.5 = 136.84995 -> 136.85 -> 137.
    const std::string expected = cat({kHeader, "Cererea Nr. 7 / 15.01.2025 - Solicitant: Ionescu Elena\n", kPreamble,
        "1. Conditii de acordare, cf.Legii 196/2016 Art.10 alin.(3):  - Se incadreaza.\n"
        "2. Componenta familiei:  - din cerere: Adulti: 2, Copii: 1.\n"
        "   - Adulti exclusi cf.Legii 196/2016 Art.13  = 1\n"
        "   - Copii exclusi cf.Legii 196/2016 Art.19 alin.2  = 0\n"
        "   Total membri luati in calcul: 2\n"
        "3. Tipul familiei: Fam.monoparentala\n"
        "4. Dimensiunea familiei cf.H.G.1154/2022 Art.9:\n"
        "     Dfam = 1 + 0.5 X 1 = 1.5\n"
        "5. Venitul net total al familiei:   Vt = 512.35 lei.\n"
        "6. Stimulent (Reducere) cf.Legii 196/2016 Art.11 Lit.a) = 100.2 lei.\n"
        "     Vt = Vt - Stimulent = 512.35 - 100.2 = 412.15 lei.\n"
        "7. Venitul mediu lunar ajustat cf.H.G.1154/2022 Art.10:\n"
        "     Vaj = Vt / Dfam = 412.15 / 1.5 = 274.7667 lei.\n"
        " \n"
        "8. Conditii de incadrare in Q.O.R. cf. Legii 196/2016 Art.9 alin.(3)\n"
        " \n"
        "a) AJUTOR DE INCLUZIUNE\n"
        "   Vaj <= 366 - se incadreaza la Ajutor de incluziune.\n"
        " \n"
        "   Valoarea ajutorului de incluziune cf. H.G.1154/2022 Art.12 alin(5)\n"
        "     AjInc = (Cmax - Vaj) x Dfam\n"
        "       unde Cmax este cuantumul maxim = 366 lei\n"
        "     AjInc = (366 - 274.7667) x 1.5 = 136.85 lei.\n"
        "     rotunjit in favoarea beneficiarului = 137 lei\n"
        " \n"
        "   Numar de ore de munca necesare:\n"
        "   > NU presteaza nimeni munca;\n"
        "     - Numar de ore necesare = 0\n"
        " \n"
        "b) AJUTOR PENTRU FAMILIILE CU COPII\n"
        "   - Titularul este Despartit in fapt, deci nu i se acorda ASF.\n",
        closing("AJUTOR Q.O.R. = AjInc + AjFam = 137 + 0 = 137 lei.", "Ana Pop", "31.12.2025 23:59")});
    EXPECT_EQ(joined(r.calculationSheet), expected);
    // Vaj keeps four decimals even though the aid is rounded up to whole lei.
    EXPECT_EQ(formatFixed(r.vaj), "274.7667");
}

// With only the identity fields set, the request is refused on the assets condition. The sheet
// ends at the rejection with no closing block, so a signer with a null clock is enough here.
TEST(CalculationSheet, RejectedOnAssetsHasNoClosingLines) {
    const EntitlementInput in{.nrC = "3", .dataC = "02.01.2025", .numeS = "Stan", .prenumeS = "Vasile"};
    const EntitlementResult r = calculateEntitlement(in, CalcParameters{}, SheetSigner{"X", nullptr});
    EXPECT_EQ(joined(r.calculationSheet),
              cat({kHeader, "Cererea Nr. 3 / 02.01.2025 - Solicitant: Stan Vasile\n", kPreamble,
                  "1. Conditii de acordare, cf.Legii 196/2016 Art.10 alin.(3):  Nu sunt respectate.\n"
                  "- detine bunuri sau conturi in Cap.5-6 din cerere.\n"
                  "CERERE ACORDARE A Q.O.R. - RESPINSA.\n"}));
}

// "36,6" uses a comma and is not taken as a number, so the computation stops with that error. The
// sheet still ends with the section a) heading followed by a closing block that totals 0.
TEST(CalculationSheet, StoppedComputationStillCloses) {
    const EntitlementInput in{.nrC = "9",
                              .dataC = "10.02.2025",
                              .numeS = "Dima",
                              .prenumeS = "Ilie",
                              .tipPers = 3,
                              .nrAdulti = fx("1"),
                              .nrAdCalc = fx("1"),
                              .bun7 = "X"};
    CalcParameters params;
    params.text(CalcParam::PAjInc1) = "36,6";
    const EntitlementResult r =
        calculateEntitlement(in, params, SheetSigner{"Ana Pop", [] { return DateTime{{2025, 2, 10}, 8, 5, 0}; }});
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.error, "Parametrul PAjInc1 nu este un numar: \"36,6\"");
    const std::string tail = cat({"a) AJUTOR DE INCLUZIUNE\n",
                                  closing("AJUTOR Q.O.R. = AjInc + AjFam = 0 + 0 = 0 lei.", "Ana Pop", "10.02.2025 08:05")});
    const std::string sheet = joined(r.calculationSheet);
    // Guards the substr below, which would otherwise be asked for a start position past the end of
    // a short sheet.
    ASSERT_GE(sheet.size(), tail.size());
    EXPECT_EQ(sheet.substr(sheet.size() - tail.size()), tail);
}

}  // namespace
}  // namespace qor
