#pragma once
// Calendar dates and day numbers (days since 30 December 1899).
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

using DayNumber = std::int32_t;
inline constexpr DayNumber kNoEndDay = 99999;  // "no end date" in stored day numbers

struct Date {
    int year = 1899;
    int month = 12;
    int day = 30;  // the default is the zero date, day number 0
    auto operator<=>(const Date&) const = default;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);
bool isValidDate(int year, int month, int day);

DayNumber toDayNumber(const Date& d);
Date fromDayNumber(DayNumber n);

// "dd.MM.yyyy" and "MM.yyyy".
std::string formatDate(const Date& d);
std::string formatMonthYear(const Date& d);
// "YYYY-MM-DD", as dates appear in SQL.
std::string formatIsoDate(const Date& d);

// Parses "dd.MM.yyyy" (also d.M.yyyy); nothing for an impossible date or other text.
std::optional<Date> parseDate(std::string_view text);
// Parses "YYYY-MM-DD".
std::optional<Date> parseIsoDate(std::string_view text);

// The date n months later (n may be negative); the day is clamped to the
// length of the resulting month (31.01 + 1 month = 28/29.02).
Date addMonths(const Date& d, int months);
Date addDays(const Date& d, int days);

// The first and the last day of d's month.
Date firstOfMonth(const Date& d);
Date lastOfMonth(const Date& d);

// Today's date and the time on the local clock.
struct DateTime {
    Date date;
    int hour = 0, minute = 0, second = 0;
};
DateTime localNow();
// "dd.MM.yyyy HH:mm"
std::string formatDateTimeMinutes(const DateTime& t);
// "HH:mm:ss"
std::string formatTime(const DateTime& t);

}  // namespace qor
