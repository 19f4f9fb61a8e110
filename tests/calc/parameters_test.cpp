/*
 * Checks the named calculation parameters: their default texts, the key a family-aid amount is
 * read from, and lookup of keys by name. It also checks loading from and saving to the settings
 * file, the hourly price derived from the minimum wage and average hours, and the shared
 * administrative snapshot that reloads parameters from settings. Parameters are held as texts.
 * Loading writes numbers in their shortest form and keeps the current text when the file holds
 * something that is not a number.
 */
#include "calc/parameters.h"

#include <gtest/gtest.h>

#include "admin/admin_values.h"
#include "core/settings.h"
#include "test_support.h"

namespace qor {
namespace {

TEST(CalcParameters, DefaultsAreTheLegalAmounts) {
    const CalcParameters p;
    const std::pair<CalcParam, const char*> expected[] = {
        {CalcParam::SalarMinim, "4050"}, {CalcParam::NrOreMediu, "165.334"}, {CalcParam::PAjInc1, "366"},
        {CalcParam::PAjInc2, "533"},     {CalcParam::PAjFam, "930"},         {CalcParam::AjFamInc11, "161"},
        {CalcParam::AjFamInc14, "638"},  {CalcParam::AjFamInc21, "143"},     {CalcParam::AjFamInc24, "570"},
        {CalcParam::AjFam11, "148"},     {CalcParam::AjFam14, "572"},        {CalcParam::AjFam21, "115"},
        {CalcParam::AjFam24, "452"},
    };
    for (auto [param, text] : expected) EXPECT_EQ(p.text(param), text) << calcParamInfo(param).key;
}

// The key is AjFamInc for the lower income band and AjFam for the upper, then 1 for a single
// parent or 2 otherwise, then the child count capped at 4, so 5 and 9 children use the key for 4.
TEST(CalcParameters, FamilyAidKeyRule) {
    struct Case {
        bool lower;
        bool single;
        int children;
        const char* key;
    };
    const Case cases[] = {
        {true, true, 1, "AjFamInc11"},  {true, true, 4, "AjFamInc14"},  {true, false, 2, "AjFamInc22"},
        {false, true, 3, "AjFam13"},    {false, false, 1, "AjFam21"},   {false, false, 4, "AjFam24"},
        {false, false, 5, "AjFam24"},   {true, false, 9, "AjFamInc24"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(familyAidKey(c.lower, c.single, c.children), c.key);
        EXPECT_EQ(calcParamInfo(familyAidParam(c.lower, c.single, c.children)).key, c.key);
    }
}

TEST(CalcParameters, KeysAreFoundWithoutRegardToCase) {
    EXPECT_EQ(calcParamByKey("ajfaminc23"), CalcParam::AjFamInc23);
    EXPECT_EQ(calcParamByKey("SALARMINIM"), CalcParam::SalarMinim);
    // No key ends in 5, as the child count stops at 4.
    EXPECT_FALSE(calcParamByKey("AjFam25"));
}

TEST(CalcParameters, LoadKeepsTheCurrentValueOnTextThatIsNotANumber) {
    test::TempDir dir;
    // The file uses CRLF line ends and holds trailing zeros, text, an empty value, a decimal comma
    // and spaces around a number.
    test::writeFile(dir / "QOR.set",
                    "[CONST]\r\nSALARMINIM=4050.00\r\nNROREMEDIU=165.3340\r\nPAjInc1=abc\r\nPAjInc2=\r\n"
                    "AjFam22=1,5\r\nAjFam23=345\r\nAjFamInc11= 170 \r\n");
    const Settings settings(settingsPathsFor(dir.path()));
    CalcParameters p;
    p.text(CalcParam::PAjInc1) = "400";  // the value before this load
    p.load(settings);
    EXPECT_EQ(p.text(CalcParam::SalarMinim), "4050");      // shown in its shortest form
    EXPECT_EQ(p.text(CalcParam::NrOreMediu), "165.334");
    EXPECT_EQ(p.text(CalcParam::PAjInc1), "400");          // not a number: the current value stays
    EXPECT_EQ(p.text(CalcParam::PAjInc2), "533");          // empty
    EXPECT_EQ(p.text(CalcParam::PAjFam), "930");           // missing
    EXPECT_EQ(p.text(CalcParam::AjFam22), "228");          // decimal comma
    EXPECT_EQ(p.text(CalcParam::AjFam23), "345");
    EXPECT_EQ(p.text(CalcParam::AjFamInc11), "170");
}

TEST(CalcParameters, FamilyAidWithDecimalsLoadsAsWritten) {
    CalcParameters p;
    EXPECT_TRUE(p.loadText(CalcParam::AjFam22, "286.50"));
    EXPECT_EQ(p.text(CalcParam::AjFam22), "286.5");  // the calculation refuses it when it is needed
    EXPECT_TRUE(p.loadText(CalcParam::AjFam23, "300.00"));
    EXPECT_EQ(p.text(CalcParam::AjFam23), "300");
}

TEST(CalcParameters, SaveWritesTheTextsBack) {
    test::TempDir dir;
    const Settings settings(settingsPathsFor(dir.path()));
    CalcParameters p;
    p.text(CalcParam::SalarMinim) = "4325";
    p.save(settings);
    // NROREMEDIU was never changed yet is written, so save writes defaults as well as edits.
    EXPECT_EQ(settings.readSetting("CONST", "SALARMINIM"), "4325");
    EXPECT_EQ(settings.readSetting("CONST", "NROREMEDIU"), "165.334");
    CalcParameters q;
    q.load(settings);
    EXPECT_EQ(q.texts, p.texts);
}

TEST(CalcParameters, HourlyPriceAndWorkHours) {
    const CalcParameters p;
    // The price is SALARMINIM / NROREMEDIU to four decimals, 4050 / 165.334 = 24.4959. Hours drop
    // their fraction: 366 / 24.4959 = 14.94 gives 14.
    ASSERT_TRUE(hourlyPrice(p));
    EXPECT_EQ(formatFixed(*hourlyPrice(p)), "24.4959");
    EXPECT_EQ(workHours(fixedFromInt(366), p), 14);  // 14.94, fraction dropped
    EXPECT_EQ(workHours(fixedFromInt(315), p), 12);  // 12.8593
    EXPECT_EQ(workHours(fixedFromInt(0), p), 0);

    CalcParameters zero;
    zero.text(CalcParam::NrOreMediu) = "0";
    // A zero divisor gives no price. Without a price, or with SALARMINIM not a number, there are
    // no hours either.
    EXPECT_FALSE(hourlyPrice(zero));
    EXPECT_FALSE(workHours(fixedFromInt(366), zero));
    CalcParameters bad;
    bad.text(CalcParam::SalarMinim) = "x";
    EXPECT_FALSE(workHours(fixedFromInt(366), bad));
}

// Reload builds a new shared snapshot from the settings, starting from the current parameters so a
// bad text keeps its value, while a pointer to an earlier snapshot keeps seeing the old values.
TEST(AdminValues, ReloadKeepsParametersAndPublishesSnapshots) {
    test::TempDir dir;
    test::writeFile(dir / "QOR.set",
                    "[CONST]\r\nUNITATE=Primaria Test\r\nLOCALIT=Test\r\nJUDET=12\r\nCODFISCAL=4305857\r\n"
                    "OPERATOR=Ana Pop\r\nPAjFam=950\r\nPAjInc1=oops\r\n");
    const Settings settings(settingsPathsFor(dir.path()));
    AdminValues start;
    start.parameters.text(CalcParam::PAjInc1) = "380";
    setCurrentAdminValues(start);
    std::shared_ptr<const AdminValues> before = currentAdminValues();

    reloadCurrentAdminValues(settings);
    std::shared_ptr<const AdminValues> now = currentAdminValues();
    EXPECT_EQ(now->unitate, "Primaria Test");
    EXPECT_EQ(now->judet, 12);
    EXPECT_EQ(now->judetName(), "CLUJ");
    EXPECT_EQ(now->operatorName, "Ana Pop");  // LocalDataDir is the data folder when working locally
    EXPECT_EQ(now->parameters.text(CalcParam::PAjFam), "950");
    EXPECT_EQ(now->parameters.text(CalcParam::PAjInc1), "380");  // bad text kept the current value
    EXPECT_EQ(before->parameters.text(CalcParam::PAjFam), "930");  // an old snapshot stays as it was
    // Puts back an empty snapshot so this process-wide state does not reach later tests.
    setCurrentAdminValues(AdminValues{});
}

}  // namespace
}  // namespace qor
