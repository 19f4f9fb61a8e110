#pragma once
// The calculation parameters: the legal amounts and thresholds of the benefit,
// kept in section CONST of DataDir/QOR.set and edited on the administration
// screen.
//
// A parameter is held as the text its numeric field shows (4050, 165.334):
// the calculation reads the numbers out of these texts when it needs them, so
// a text that is not a number stops the calculation instead of being taken
// as 0.
#include <array>
#include <functional>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/fixed.h"

namespace qor {

class Settings;

enum class CalcParam : int {
    SalarMinim,  // SALARMINIM, gross minimum monthly wage
    NrOreMediu,  // NROREMEDIU, average working hours a month (up to 4 decimals)
    PAjInc1,     // maximum amount and income threshold of the inclusion aid
    PAjInc2,     // the same for a person living alone aged 65 or more
    PAjFam,      // income threshold of the aid for families with children
    // Family aid amounts: AjFam[Inc]<parents><children>, see familyAidKey().
    AjFamInc11, AjFamInc12, AjFamInc13, AjFamInc14,
    AjFamInc21, AjFamInc22, AjFamInc23, AjFamInc24,
    AjFam11, AjFam12, AjFam13, AjFam14,
    AjFam21, AjFam22, AjFam23, AjFam24,
};
inline constexpr std::size_t kCalcParamCount = 21;

struct CalcParamInfo {
    std::string_view key;          // key in section CONST
    std::string_view label;        // label on the administration screen
    std::string_view defaultText;  // value before anything is loaded
    int maxDigits;                 // digits before the decimal point the screen accepts
    int maxDecimals;               // decimals the screen accepts
};

// Every parameter, in CalcParam order.
const std::array<CalcParamInfo, kCalcParamCount>& calcParamInfo();
const CalcParamInfo& calcParamInfo(CalcParam p);
// The parameter with this key (without regard to case), if any.
std::optional<CalcParam> calcParamByKey(std::string_view key);

// The key of a family-aid amount: "AjFam", then "Inc" when the family's
// adjusted income is within the inclusion-aid threshold, then "1" for a
// single-parent family or "2" otherwise, then the children counted
// (1, 2, 3, or 4 for four or more). children must be at least 1.
std::string familyAidKey(bool withinInclusionThreshold, bool singleParent, int children);
CalcParam familyAidParam(bool withinInclusionThreshold, bool singleParent, int children);

inline constexpr std::string_view kCalcParamSection = "CONST";

struct CalcParameters {
    // The shown text of each parameter, in CalcParam order.
    std::array<std::string, kCalcParamCount> texts;

    CalcParameters();  // the defaults

    const std::string& text(CalcParam p) const { return texts[static_cast<std::size_t>(p)]; }
    std::string& text(CalcParam p) { return texts[static_cast<std::size_t>(p)]; }

    // Loads every key from section CONST of the settings: a stored text that
    // reads as a number replaces the current value, shown in its shortest
    // form ("4050.00" -> "4050"); any other text (absent, empty, "abc",
    // "1,5") leaves the current value as it is.
    //
    // A family-aid amount (AjFam..., AjFamInc...) written with decimals in a
    // hand-edited file ("286.5") is a number and is loaded as such; the
    // screen's field for it takes no decimals, and the calculation refuses
    // to pay a fraction of a leu out of it: when that amount is the one
    // selected, the calculation stops with a message naming the key, and
    // nothing is stored for the application. A whole value written with
    // zero decimals ("286.00") loads as "286" and is used normally.
    void load(const Settings& settings);
    // The same from any reader of section CONST (key -> stored text).
    void load(const std::function<std::string(std::string_view key)>& readConst);
    // The same rule for one key; returns whether the value was taken.
    bool loadText(CalcParam p, std::string_view stored);
    // Writes every parameter back as its text.
    void save(const Settings& settings) const;

    // The number in a parameter's text; nothing when the text is not a number.
    std::optional<Fixed> value(CalcParam p) const;
};

// Why a parameter cannot be used, as a Romanian message.
std::string notANumberMessage(CalcParam p, std::string_view text);

// The hourly value of community work, SALARMINIM / NROREMEDIU rounded to four
// decimals. Nothing when either text is not a number or NROREMEDIU is 0.
std::optional<Fixed> hourlyPrice(const CalcParameters& params);

// The whole hours of community work (fraction dropped) owed for an aid
// amount: amount / price, rounded to four decimals, whole part. Nothing when
// the price cannot be computed or is 0.
std::optional<std::int64_t> workHours(Fixed aid, const CalcParameters& params);
std::optional<std::int64_t> workHours(Fixed aid, Fixed price);

}  // namespace qor
