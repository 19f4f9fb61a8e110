/*
 * Checks the date helpers: the day-number scale with day 0 at 30.12.1899, formatting and parsing
 * of day.month.year and ISO text, and month and day arithmetic. The two conversions are checked
 * against each other both at fixed points and over a long range, so a change to one must be
 * matched in the other.
 */
#include <gtest/gtest.h>

#include "core/dates.h"

using namespace qor;

// Day 0 is 30.12.1899 and days before it are negative. 1.1.1900 is day 2, and adding January's 31
// days and a 28-day February gives 61 for 1.3.1900.
TEST(Dates, DayNumbers) {
    struct Case {
        Date d;
        DayNumber n;
    } cases[] = {{{1899, 12, 30}, 0}, {{1899, 12, 31}, 1}, {{1900, 1, 1}, 2},
                 {{1900, 3, 1}, 61},  // no 29 Feb 1900
                 {{2024, 2, 29}, 45351}, {{2026, 12, 12}, 46368}, {{1800, 1, 1}, -36522}};
    // Each case is checked in both directions, date to number and number to date.
    for (const auto& c : cases) {
        EXPECT_EQ(toDayNumber(c.d), c.n) << formatDate(c.d);
        EXPECT_EQ(fromDayNumber(c.n), c.d) << c.n;
    }
    // Round-trips every seventh day from -1000 up to 79999, covering many leap and century years
    // without listing them.
    for (DayNumber n = -1000; n < 80000; n += 7) EXPECT_EQ(toDayNumber(fromDayNumber(n)), n);
}

TEST(Dates, TextForms) {
    Date d{2026, 3, 7};
    // Day and month are written with two digits and the year with four.
    EXPECT_EQ(formatDate(d), "07.03.2026");
    EXPECT_EQ(formatMonthYear(d), "03.2026");
    EXPECT_EQ(formatIsoDate(d), "2026-03-07");
    EXPECT_EQ(parseDate("07.03.2026"), d);
    // One-digit day and month are read, but a two-digit year, another separator or a trailing dot
    // are refused; 29.02.2100 is refused because 2100 is not a leap year.
    EXPECT_EQ(parseDate("7.3.2026"), d);
    EXPECT_EQ(parseIsoDate("2026-03-07"), d);
    for (const char* bad : {"", "31.02.2026", "07.03.26", "07-03-2026", "aa.bb.cccc", "07.03.2026.", "29.02.2100"})
        EXPECT_EQ(parseDate(bad), std::nullopt) << bad;
    EXPECT_EQ(parseIsoDate("2026-13-01"), std::nullopt);
    // Seconds are dropped, not rounded: 09:05:59 prints as 09:05.
    EXPECT_EQ(formatDateTimeMinutes(DateTime{d, 9, 5, 59}), "07.03.2026 09:05");
}

// When the target month is shorter, the day is cut to its last day: 31 January plus one month
// gives 28 February, or 29 in 2024.
TEST(Dates, MonthArithmeticClampsTheDay) {
    struct Case {
        Date from;
        int months;
        Date want;
    } cases[] = {{{2026, 1, 31}, 1, {2026, 2, 28}}, {{2024, 1, 31}, 1, {2024, 2, 29}},
                 {{2026, 3, 31}, -1, {2026, 2, 28}}, {{2026, 11, 15}, 3, {2027, 2, 15}},
                 {{2026, 1, 15}, -13, {2024, 12, 15}}, {{2026, 5, 31}, 12, {2027, 5, 31}}};
    // Negative counts go back across years: January 2026 minus 13 months is December 2024.
    for (const auto& c : cases) EXPECT_EQ(addMonths(c.from, c.months), c.want) << formatDate(c.from) << " + " << c.months;
    EXPECT_EQ(lastOfMonth(Date{2024, 2, 3}), (Date{2024, 2, 29}));
    EXPECT_EQ(addDays(Date{2026, 12, 31}, 1), (Date{2027, 1, 1}));
}
