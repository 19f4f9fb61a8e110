/*
 * Holds the benefit's parameters as the texts shown on screen, with a static table of key, label,
 * default and field limits indexed by CalcParam. CalcParameters starts from the defaults, takes
 * numeric texts from a reader of section CONST and writes its texts back unchanged. Numbers are
 * parsed again from the texts on each use, so a non-numeric text shows up as an empty optional
 * when the calculation asks. The family-aid helpers map a family's case onto one of sixteen amount
 * entries.
 */
#include "calc/parameters.h"

#include "core/settings.h"
#include "core/text.h"

namespace qor {

namespace {

// Indexed by static_cast<size_t>(CalcParam), so rows must stay in the enum's order; a row moved
// here alone would give a parameter another's key, label and default.
constexpr std::array<CalcParamInfo, kCalcParamCount> kInfo{{
    {"SALARMINIM", "Salariul minim brut", "4050", 6, 0},
    {"NROREMEDIU", "Nr.ore lucratoare mediu lunar", "165.334", 10, 4},
    {"PAjInc1", "- Ajutor incluziune", "366", 6, 0},
    {"PAjInc2", "- persoane singure >= 65 ani", "533", 6, 0},
    {"PAjFam", "- Ajutor familii cu copii", "930", 6, 0},
    {"AjFamInc11", "Monoparentala, venit <= ajutor incluziune, 1 copil", "161", 6, 0},
    {"AjFamInc12", "Monoparentala, venit <= ajutor incluziune, 2 copii", "320", 6, 0},
    {"AjFamInc13", "Monoparentala, venit <= ajutor incluziune, 3 copii", "479", 6, 0},
    {"AjFamInc14", "Monoparentala, venit <= ajutor incluziune, 4 copii si peste", "638", 6, 0},
    {"AjFamInc21", "Doi parinti, venit <= ajutor incluziune, 1 copil", "143", 6, 0},
    {"AjFamInc22", "Doi parinti, venit <= ajutor incluziune, 2 copii", "286", 6, 0},
    {"AjFamInc23", "Doi parinti, venit <= ajutor incluziune, 3 copii", "428", 6, 0},
    {"AjFamInc24", "Doi parinti, venit <= ajutor incluziune, 4 copii si peste", "570", 6, 0},
    {"AjFam11", "Monoparentala, venit > ajutor incluziune, 1 copil", "148", 6, 0},
    {"AjFam12", "Monoparentala, venit > ajutor incluziune, 2 copii", "287", 6, 0},
    {"AjFam13", "Monoparentala, venit > ajutor incluziune, 3 copii", "432", 6, 0},
    {"AjFam14", "Monoparentala, venit > ajutor incluziune, 4 copii si peste", "572", 6, 0},
    {"AjFam21", "Doi parinti, venit > ajutor incluziune, 1 copil", "115", 6, 0},
    {"AjFam22", "Doi parinti, venit > ajutor incluziune, 2 copii", "228", 6, 0},
    {"AjFam23", "Doi parinti, venit > ajutor incluziune, 3 copii", "341", 6, 0},
    {"AjFam24", "Doi parinti, venit > ajutor incluziune, 4 copii si peste", "452", 6, 0},
}};

}  // namespace

const std::array<CalcParamInfo, kCalcParamCount>& calcParamInfo() { return kInfo; }

const CalcParamInfo& calcParamInfo(CalcParam p) { return kInfo[static_cast<std::size_t>(p)]; }

// Linear search where the first match wins; the index found is cast back to CalcParam, which
// relies on the table order.
std::optional<CalcParam> calcParamByKey(std::string_view key) {
    for (std::size_t i = 0; i < kInfo.size(); ++i)
        if (iequalsAscii(kInfo[i].key, key)) return static_cast<CalcParam>(i);
    return std::nullopt;
}

// Out-of-range counts are clamped, so 0 children gives the same key as 1, and 6 the same as 4.
// Example: (true, true, 2) gives "AjFamInc12".
std::string familyAidKey(bool withinInclusionThreshold, bool singleParent, int children) {
    if (children < 1) children = 1;
    if (children > 4) children = 4;
    std::string key = "AjFam";
    if (withinInclusionThreshold) key += "Inc";
    key += singleParent ? '1' : '2';
    key += static_cast<char>('0' + children);
    return key;
}

// Computes the value by offset in the enum. Each group of four runs from 1 to 4 children,
// single-parent before two-parent, and within-threshold before the others. Example: (false, false,
// 3) is AjFam11 + 4 + 2, which is AjFam23.
CalcParam familyAidParam(bool withinInclusionThreshold, bool singleParent, int children) {
    if (children < 1) children = 1;
    if (children > 4) children = 4;
    int first = static_cast<int>(withinInclusionThreshold ? CalcParam::AjFamInc11 : CalcParam::AjFam11);
    return static_cast<CalcParam>(first + (singleParent ? 0 : 4) + (children - 1));
}

CalcParameters::CalcParameters() {
    for (std::size_t i = 0; i < kInfo.size(); ++i) texts[i] = std::string(kInfo[i].defaultText);
}

// A text that does not parse leaves the current text untouched and gives false. One that parses is
// kept as formatFixed prints it, not as it was stored.
bool CalcParameters::loadText(CalcParam p, std::string_view stored) {
    std::optional<Fixed> v = parseFixed(stored);
    if (!v) return false;
    text(p) = formatFixed(*v);
    return true;
}

// loadText's result is dropped, so a key the reader cannot supply keeps the default or an earlier
// loaded value.
void CalcParameters::load(const std::function<std::string(std::string_view key)>& readConst) {
    for (std::size_t i = 0; i < kInfo.size(); ++i) loadText(static_cast<CalcParam>(i), readConst(kInfo[i].key));
}

void CalcParameters::load(const Settings& settings) {
    load([&](std::string_view key) { return settings.readSetting(kCalcParamSection, key); });
}

// Writes the texts as they stand, with no parse.
void CalcParameters::save(const Settings& settings) const {
    for (std::size_t i = 0; i < kInfo.size(); ++i) settings.writeSetting(kCalcParamSection, kInfo[i].key, texts[i]);
}

// Parsed on every call, so an edited text takes effect on the next read.
std::optional<Fixed> CalcParameters::value(CalcParam p) const { return parseFixed(text(p)); }

std::string notANumberMessage(CalcParam p, std::string_view text) {
    return "Parametrul " + std::string(calcParamInfo(p).key) + " nu este un numar: \"" + std::string(text) + "\"";
}

// With the defaults, 4050 / 165.334 is about 24.496 per hour.
std::optional<Fixed> hourlyPrice(const CalcParameters& params) {
    std::optional<Fixed> salar = params.value(CalcParam::SalarMinim);
    std::optional<Fixed> ore = params.value(CalcParam::NrOreMediu);
    if (!salar || !ore) return std::nullopt;
    return fixedDiv(*salar, *ore);
}

std::optional<std::int64_t> workHours(Fixed aid, Fixed price) {
    std::optional<Fixed> hours = fixedDiv(aid, price);
    if (!hours) return std::nullopt;
    // Integer division by kFixedOne keeps the whole part of the quotient: an aid of 366 at about
    // 24.496 per hour is about 14.94 hours, which gives 14.
    return *hours / kFixedOne;  // whole part, never rounded up
}

std::optional<std::int64_t> workHours(Fixed aid, const CalcParameters& params) {
    std::optional<Fixed> price = hourlyPrice(params);
    if (!price) return std::nullopt;
    return workHours(aid, *price);
}

}  // namespace qor
