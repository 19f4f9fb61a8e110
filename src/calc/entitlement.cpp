/*
 * Computes one application's aids in exact fixed-point arithmetic while writing the calculation
 * sheet line by line. calculateEntitlement drives a Calculation in order. conditions writes the
 * heading and may reject the application on its assets or its wish flag. compute works out the
 * family size Dfam and the adjusted income Vaj, then the inclusion aid and the family aid. closing
 * writes the total and the signature block. Any overflow or unusable parameter throws Stop, which
 * is caught so the sheet still closes and the result is marked stopped.
 */
#include "calc/entitlement.h"

#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "core/text.h"
#include "register/codes.h"

namespace qor {

const char* const kSheetSignatureHeading =
    "Intocmit,                                                                    Viza de control financiar preventiv,";

namespace {

// ---- exact four-decimal arithmetic with overflow checks

constexpr __int128 kMin = std::numeric_limits<Fixed>::min();
constexpr __int128 kMax = std::numeric_limits<Fixed>::max();

// num / den rounded to nearest, halves away from zero; nothing when it does not fit.
std::optional<Fixed> roundDiv(__int128 num, __int128 den) {
    if (den == 0) return std::nullopt;
    // Making the divisor positive lets the remainder test work with a single sign. For example, 7
    // / -2 becomes -7 / 2: q is -3 and r is 1, and since 2 x 1 >= 2, q becomes -4, so -3.5 rounds
    // away from zero.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0) r = -r;
    if (2 * r >= den) q += (num < 0) ? -1 : 1;
    if (q < kMin || q > kMax) return std::nullopt;
    return static_cast<Fixed>(q);
}

// mul4 divides the 128-bit product by one unit to come back to four decimals, and div4 scales the
// numerator up first. Neither can overflow before the final range check; for example, 0.3333 x 3
// gives 0.9999.
std::optional<Fixed> mul4(Fixed a, Fixed b) { return roundDiv(static_cast<__int128>(a) * b, kFixedOne); }
std::optional<Fixed> div4(Fixed a, Fixed b) { return roundDiv(static_cast<__int128>(a) * kFixedOne, b); }
std::optional<Fixed> add(Fixed a, Fixed b) {
    Fixed r;
    if (__builtin_add_overflow(a, b, &r)) return std::nullopt;
    return r;
}
std::optional<Fixed> sub(Fixed a, Fixed b) {
    Fixed r;
    if (__builtin_sub_overflow(a, b, &r)) return std::nullopt;
    return r;
}

// The whole part (towards zero), in units.
std::int64_t wholePart(Fixed v) { return v / kFixedOne; }

// Dfam = 1 + 0.5 x (M - 1), four decimals.
std::optional<Fixed> familySize(Fixed m) {
    std::optional<Fixed> less = sub(m, kFixedOne);
    if (!less) return std::nullopt;
    std::optional<Fixed> half = mul4(kFixedOne / 2, *less);
    if (!half) return std::nullopt;
    return add(kFixedOne, *half);
}

// The flag is trimmed, so " X " counts as ticked, while a lowercase x does not.
bool isX(std::string_view flag) { return trimView(flag) == "X"; }

// ---- the sheet

// A number printed on the sheet in its shortest form.
struct Num {
    Fixed v;
};
// A whole number of lei (or hours).
struct Whole {
    std::int64_t v;
};

// Collects the formatted lines into the result's sheet vector. When it is disabled every add does
// nothing, so the same calculation code runs without composing any text.
class Sheet {
public:
    Sheet(std::vector<std::string>& lines, bool enabled) : lines_(lines), enabled_(enabled) {
        if (enabled_) lines_.reserve(80);
    }

    template <typename... Parts>
    void add(const Parts&... parts) {
        if (!enabled_) return;
        std::string line;
        (append(line, parts), ...);
        lines_.push_back(std::move(line));
    }

private:
    static void append(std::string& s, std::string_view t) { s += t; }
    static void append(std::string& s, const char* t) { s += t; }
    static void append(std::string& s, const std::string& t) { s += t; }
    static void append(std::string& s, Num n) { s += formatFixed(n.v); }
    static void append(std::string& s, Whole n) { s += std::to_string(n.v); }

    // A reference to the result's calculationSheet, so the Sheet must not outlive the
    // EntitlementResult it writes into.
    std::vector<std::string>& lines_;
    bool enabled_;
};

// Thrown inside the calculation when it cannot go on; caught before the
// closing lines are written.
struct Stop {
    std::string reason;
};

const char* const kTooLarge = "Valorile cererii sunt prea mari pentru calcul.";

// Turns any failed arithmetic step into a Stop with the general "too large" message.
Fixed must(std::optional<Fixed> v) {
    if (!v) throw Stop{kTooLarge};
    return *v;
}

// A parameter whose text does not parse stops the calculation with a message naming it and quoting
// its text.
Fixed parameter(const CalcParameters& params, CalcParam p) {
    std::optional<Fixed> v = params.value(p);
    if (!v) throw Stop{notANumberMessage(p, params.text(p))};
    return *v;
}

// Holds references to the input, the parameters and the result. calculateEntitlement calls
// conditions first, compute only when conditions returned true, and then closing.
class Calculation {
public:
    Calculation(const EntitlementInput& in, const CalcParameters& params, EntitlementResult& out, bool buildSheet)
        : in_(in), p_(params), out_(out), sheet_(out.calculationSheet, buildSheet) {}

    // Steps up to the asset and wish checks; false when the application is
    // rejected there (no closing lines then).
    bool conditions();
    // Everything from the family composition on; may throw Stop.
    void compute();
    void closing(const SheetSigner& signer);

private:
    void inclusionAid(Fixed dfam);
    void familyAid(Fixed vt);

    const EntitlementInput& in_;
    const CalcParameters& p_;
    EntitlementResult& out_;
    Sheet sheet_;
};

bool Calculation::conditions() {
    sheet_.add("FISA DE CALCUL");
    sheet_.add("==============");
    sheet_.add("");
    sheet_.add("Cererea Nr. ", in_.nrC, " / ", in_.dataC, " - Solicitant: ", in_.numeS, " ", in_.prenumeS);
    sheet_.add(" ");
    sheet_.add(" - Conf.Legii 196/2016 actualizata, art.91 alin.(1), valorile Q.O.R. au fost majorate");
    sheet_.add("   cu rata medie anuala a inflatiei din anul precedent, astfel:");
    sheet_.add("   * de la 01.01.2024 cu rata inflatiei din 2022 = 13.8%");
    sheet_.add("   * de la 01.03.2024 cu rata inflatiei din 2023 = 10.4%");
    sheet_.add("   * de la 01.03.2025 cu rata inflatiei din 2024 =  5.6%");
    sheet_.add(" ");

    // The application passes only when BUN7 is ticked and Conturi is not; any other combination
    // rejects it before the family is looked at.
    if (!isX(in_.bun7) || isX(in_.conturi)) {
        sheet_.add("1. Conditii de acordare, cf.Legii 196/2016 Art.10 alin.(3): ", " Nu sunt respectate.");
        sheet_.add("- detine bunuri sau conturi in Cap.5-6 din cerere.");
        sheet_.add("CERERE ACORDARE A Q.O.R. - RESPINSA.");
        return false;
    }
    sheet_.add("1. Conditii de acordare, cf.Legii 196/2016 Art.10 alin.(3): ", " - Se incadreaza.");
    if (in_.nuDoreste) {
        sheet_.add("*** TITULARUL NU MAI DORESTE Q.O.R. ***");
        sheet_.add("CERERE ACORDARE Q.O.R. - RESPINSA.");
        return false;
    }
    return true;
}

void Calculation::compute() {
    const std::string_view familyText = codes::TipPersName(in_.tipPers);

    sheet_.add("2. Componenta familiei: ", " - din cerere: Adulti: ", Num{in_.nrAdulti}, ", Copii: ", Num{in_.nrCopii},
               ".");
    // The number of excluded adults is derived as the adults on the application minus those
    // counted, and is only shown on the sheet.
    sheet_.add("   - Adulti exclusi cf.Legii 196/2016 Art.13  = ", Num{must(sub(in_.nrAdulti, in_.nrAdCalc))});
    sheet_.add("   - Copii exclusi cf.Legii 196/2016 Art.19 alin.2  = ", Num{in_.nrCopExcl});
    // Every child on the application counts for the inclusion aid, not the weighted count.
    const Fixed m = must(add(in_.nrAdCalc, in_.nrCopii));
    sheet_.add("   Total membri luati in calcul: ", Num{m});
    sheet_.add("3. Tipul familiei: ", familyText);
    sheet_.add("4. Dimensiunea familiei cf.H.G.1154/2022 Art.9:");

    // Dfam also comes out as 0 for M equal to -1, because 1 + 0.5 x (-2) = 0. Either way the check
    // below ends the calculation before the division by Dfam.
    Fixed dfam = 0;
    if (m != 0) {
        dfam = must(familySize(m));
        sheet_.add("     Dfam = 1 + 0.5 X ", Num{must(sub(m, kFixedOne))}, " = ", Num{dfam});
    } else {
        sheet_.add("     Dfam = 0");
    }
    if (dfam == 0) {
        sheet_.add("Familia nu are membri eligibili.");
        return;
    }

    Fixed vt = in_.vt;
    sheet_.add("5. Venitul net total al familiei:   Vt = ", Num{vt}, " lei.");
    sheet_.add("6. Stimulent (Reducere) cf.Legii 196/2016 Art.11 Lit.a) = ", Num{in_.stimulent}, " lei.");
    // Only a positive stimulus lowers the income; a zero or negative one is printed but ignored.
    if (in_.stimulent > 0) {
        const Fixed reduced = must(sub(vt, in_.stimulent));
        sheet_.add("     Vt = Vt - Stimulent = ", Num{vt}, " - ", Num{in_.stimulent}, " = ", Num{reduced}, " lei.");
        vt = reduced;
    }

    // Vaj is stored in the result; for example, Vt 1000 with Dfam 2 gives 500.
    out_.vaj = must(div4(vt, dfam));
    sheet_.add("7. Venitul mediu lunar ajustat cf.H.G.1154/2022 Art.10:");
    sheet_.add("     Vaj = Vt / Dfam = ", Num{vt}, " / ", Num{dfam}, " = ", Num{out_.vaj}, " lei.");
    sheet_.add(" ");
    sheet_.add("8. Conditii de incadrare in Q.O.R. cf. Legii 196/2016 Art.9 alin.(3)");
    sheet_.add(" ");
    sheet_.add("a) AJUTOR DE INCLUZIUNE");

    inclusionAid(dfam);
    familyAid(vt);
}

// Decides the inclusion aid from Vaj against the maximum amount Cmax. It writes the rounded aid
// into the result and, when someone performs the work, the hours that the aid requires.
void Calculation::inclusionAid(Fixed dfam) {
    if (isX(in_.refuzaVMG)) {
        sheet_.add("*** Titularul este exclus de la VMG - Ajutor de incluziune.");
        return;
    }
    Fixed cmax;
    // Only a person alone aged at least 65 uses PAjInc2; every other family type uses PAjInc1.
    if (in_.tipPers == codes::tipPers::PersSingura65) {
        cmax = parameter(p_, CalcParam::PAjInc2);
        sheet_.add("   - Persoana singura cu varsta de cel putin 65 ani -");
    } else {
        cmax = parameter(p_, CalcParam::PAjInc1);
    }
    const Fixed vaj = out_.vaj;
    // Equality qualifies. A Vaj equal to Cmax gives an exact aid of 0, which the minimum below
    // raises to 50 lei.
    if (cmax >= vaj)
        sheet_.add("   Vaj <= ", Num{cmax}, " - se incadreaza la Ajutor de incluziune.");
    else
        sheet_.add("   Vaj > ", Num{cmax}, " - NU se incadreaza la Ajutor de incluziune.");
    sheet_.add(" ");
    if (cmax < vaj) return;

    sheet_.add("   Valoarea ajutorului de incluziune cf. H.G.1154/2022 Art.12 alin(5)");
    sheet_.add("     AjInc = (Cmax - Vaj) x Dfam");
    sheet_.add("       unde Cmax este cuantumul maxim = ", Num{cmax}, " lei");

    const Fixed exact = must(mul4(must(sub(cmax, vaj)), dfam));
    sheet_.add("     AjInc = (", Num{cmax}, " - ", Num{vaj}, ") x ", Num{dfam}, " = ", Num{exact}, " lei.");

    // In favour of the beneficiary, on the exact four-decimal amount: a
    // fraction of 0.01 lei or more reaches the next whole leu, less is dropped.
    std::int64_t ajInc = wholePart(must(add(exact, 9900)));
    // For example, 123.0100 + 0.99 = 124.0000 gives 124, while 123.0099 + 0.99 = 123.9999 gives
    // 123. The exact amount is never negative here, because Cmax >= Vaj.
    out_.ajInc = ajInc;
    sheet_.add("     rotunjit in favoarea beneficiarului = ", Whole{ajInc}, " lei");
    // The 50-lei minimum replaces the stored aid and is also used for the hours below.
    if (ajInc < 50) {
        ajInc = 50;
        out_.ajInc = ajInc;
        sheet_.add("     cf.Legii 196/2016 Art.16 alin.(2) daca suma este <50 lei, se acorda 50 lei.");
    }

    sheet_.add(" ");
    sheet_.add("   Numar de ore de munca necesare:");
    // Without a worker, the wage parameters are never read, so they cannot stop the calculation.
    if (in_.worker.empty()) {
        sheet_.add("   > NU presteaza nimeni munca;");
        sheet_.add("     - Numar de ore necesare = 0");
        return;
    }
    // The parameter texts are printed as typed, while the parsed values are used for the
    // arithmetic.
    const std::string& salarText = p_.text(CalcParam::SalarMinim);
    const std::string& oreText = p_.text(CalcParam::NrOreMediu);
    sheet_.add("   > Persoana care presteaza munca: ", in_.worker);
    sheet_.add("     - Salariul minim lunar brut        : ", salarText, " lei/luna");
    sheet_.add("     - Numar ore lucratoare mediu lunar : ", oreText, " ore/luna");
    const Fixed salar = parameter(p_, CalcParam::SalarMinim);
    const Fixed ore = parameter(p_, CalcParam::NrOreMediu);
    // Zero hours is checked before the division, so the sheet gets a specific message instead of
    // the general "too large" one.
    if (ore == 0) throw Stop{"Numarul mediu de ore lucratoare pe luna (NROREMEDIU) este 0."};
    const Fixed price = must(div4(salar, ore));
    sheet_.add("       Pret lei/ora = ", salarText, " / ", oreText, " = ", Num{price}, " lei/ora");
    // A price of 0 (a minimum wage of 0, or too small to show in four
    // decimals) gives no number of hours.
    if (price == 0) throw Stop{"Pretul orei de munca (SALARMINIM / NROREMEDIU) este 0."};
    sheet_.add("   Pentru ", Whole{ajInc}, " lei, sunt necesare:");
    // For example, 400 lei at 20 lei per hour gives 20 hours. The line after it truncates, so a
    // fractional hour is dropped.
    const Fixed hours = must(div4(fixedFromInt(ajInc), price));
    sheet_.add("   ", Whole{ajInc}, " / ", Num{price}, " = ", Num{hours});
    sheet_.add("   = ", Whole{wholePart(hours)}, " ore (rotunjite in favoarea beneficiarului).");
}

// vt is the income after any stimulus reduction, as computed in compute.
void Calculation::familyAid(Fixed vt) {
    sheet_.add(" ");
    sheet_.add("b) AJUTOR PENTRU FAMILIILE CU COPII");
    if (isX(in_.despartita)) {
        sheet_.add("   - Titularul este Despartit in fapt, deci nu i se acorda ASF.");
        return;
    }
    sheet_.add("   - Tip familie: ", codes::TipPersName(in_.tipPers));
    // Only these two family types can receive the family aid.
    const bool withChildren =
        in_.tipPers == codes::tipPers::FamilieCuCopii || in_.tipPers == codes::tipPers::Monoparentala;
    if (!withChildren) {
        sheet_.add("   - Nu exista copii in familie, deci nu se acorda.");
        return;
    }
    sheet_.add("   - Familia are ", Num{in_.nrCopii}, " copii.");
    sheet_.add("   - Copii exclusi: ", Num{in_.nrCopExcl}, ".");
    sheet_.add("   - Numarul copiilor luati in calcul dupa diminuarile cf. H.G.1154/2022 Art.20:   ", Num{in_.nrCopCalc},
               " copii.");
    if (in_.nrCopCalc == 0) {
        sheet_.add("  Nu exista copii eligibili.");
        return;
    }
    // The family aid uses the weighted children count nrCopCalc, unlike the inclusion aid's M,
    // which takes every child.
    const Fixed m2 = must(add(in_.nrAdCalc, in_.nrCopCalc));
    // A total of zero or less gives Dfam 0 without calling familySize; a total of exactly -1 also
    // yields 0 from the formula.
    const Fixed dfam2 = m2 > 0 ? must(familySize(m2)) : 0;
    if (dfam2 == 0) {
        sheet_.add("   - Familia nu are membri eligibili.");
        return;
    }
    // Shown only: the adjusted income stored stays the one of the inclusion aid.
    const Fixed vaj2 = must(div4(vt, dfam2));
    sheet_.add("   Vaj = ", Num{vaj2});

    // The threshold is cut to whole lei before the comparison. For example, a PAjFam of 1000.9
    // becomes 1000, so a Vaj of 1000.5 is over it.
    const std::int64_t threshold = wholePart(parameter(p_, CalcParam::PAjFam));
    if (vaj2 > fixedFromInt(threshold)) {
        sheet_.add("   Vaj > ", p_.text(CalcParam::PAjFam), " - NU se incadreaza la Ajutor pentru familia cu copii.");
        return;
    }
    sheet_.add("   Vaj <= ", p_.text(CalcParam::PAjFam), " - se incadreaza la Ajutor pentru familia cu copii.");
    // The band, like the threshold, compares against PAjInc1 cut to whole lei, and it chooses
    // which set of amounts applies.
    const bool lowerBand = vaj2 <= fixedFromInt(wholePart(parameter(p_, CalcParam::PAjInc1)));
    sheet_.add(lowerBand ? "   - Vaj <= " : "   - Vaj > ", p_.text(CalcParam::PAjInc1));
    sheet_.add(" ");
    sheet_.add("   Valoarea ajutorului pentru familii cf.Legii 196/2016 Art.18:");

    // Children counted, halves up; four or more take the amount for four.
    std::int64_t n = wholePart(in_.nrCopCalc >= 0 ? in_.nrCopCalc + kFixedOne / 2 : in_.nrCopCalc);
    // For example, 2.5 gives 3 and 2.4999 gives 2, while any negative count gives 0 children.
    if (in_.nrCopCalc < 0) n = 0;
    if (n >= 4) n = 4;
    std::int64_t ajFam = 0;
    if (n > 0) {
        // The amount parameter is chosen by the band, by whether the family is single-parent, and
        // by the count from 1 to 4.
        const CalcParam key =
            familyAidParam(lowerBand, in_.tipPers == codes::tipPers::Monoparentala, static_cast<int>(n));
        const Fixed amount = parameter(p_, key);
        // A family-aid amount with decimals stops the calculation rather than being truncated.
        if (amount % kFixedOne != 0)
            throw Stop{"Parametrul " + std::string(calcParamInfo(key).key) +
                       " trebuie sa fie un numar intreg de lei: \"" + p_.text(key) + "\""};
        ajFam = wholePart(amount);
    }
    out_.ajFam = ajFam;
    sheet_.add("   AjFam = ", Whole{ajFam}, " lei.");
}

// The total line reads the stored amounts, so after a Stop it shows whatever values were set
// before the calculation stopped.
void Calculation::closing(const SheetSigner& signer) {
    sheet_.add(" ");
    sheet_.add("AJUTOR Q.O.R. = AjInc + AjFam = ", Whole{out_.ajInc}, " + ", Whole{out_.ajFam}, " = ",
               Whole{out_.ajInc + out_.ajFam}, " lei.");
    sheet_.add(" ");
    sheet_.add(" ");
    sheet_.add(kSheetSignatureHeading);
    sheet_.add(signer.operatorName);
    sheet_.add(" ");
    // The clock is asked exactly once. An empty function falls back to localNow.
    const DateTime now = signer.clock ? signer.clock() : localNow();
    sheet_.add("Data: ", formatDateTimeMinutes(now), std::string(44, ' '), "Semnatura,");
}

}  // namespace

// A rejection in conditions returns zero amounts with stopped false and a sheet that has no
// closing lines.
EntitlementResult calculateEntitlement(const EntitlementInput& in, const CalcParameters& params,
                                       const SheetSigner& signer, EntitlementOptions options) {
    EntitlementResult out;
    Calculation calc(in, params, out, options.buildSheet);
    if (!calc.conditions()) return out;
    try {
        calc.compute();
    } catch (const Stop& stop) {
        out.stopped = true;
        out.error = stop.reason;
    }
    // Without a sheet, closing is skipped entirely, so the clock is never asked.
    if (options.buildSheet) calc.closing(signer);
    return out;
}

}  // namespace qor
