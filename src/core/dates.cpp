/*
 * Provides the calendar arithmetic behind day numbers. Dates convert to and from a count of days
 * since 1970 through the two civil-day routines, and a day number is that count shifted by kEpoch.
 * Parsing accepts the dotted and the ISO form and checks every result with isValidDate, while
 * formatting uses fixed-width snprintf patterns. addDays goes through day numbers, whereas
 * addMonths works on a running month count and clamps the day.
 */
#include "core/dates.h"

#include <cstdio>
#include <ctime>

namespace qor {

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

bool isValidDate(int y, int m, int d) { return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m); }

namespace {
// Days from 1970-01-01 (proleptic Gregorian), H. Hinnant's algorithm.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March so that the leap day falls at the end of the year; January and
    // February belong to the previous year.
    y -= m <= 2;
    // Floor division for negative years, giving eras of 400 years and 146097 days each.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from 1 March: m=3, d=1 gives (0+2)/5+0 = 0, and m=1 (month index 10)
    // gives (1530+2)/5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 0000-03-01, the start of era 0, to 1970-01-01.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

Date civilFromDays(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Year of the era, 0..399, after removing the leap days that precede doe.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp runs from 0 for March to 11 for February; the year returned is raised by one for January
    // and February to undo the shift made when encoding.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return Date{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// 30.12.1899 becomes day number 0, so 01.01.1900 is day number 2.
const long long kEpoch = daysFromCivil(1899, 12, 30);

bool digitsAt(std::string_view s, size_t pos, size_t n, int& out) {
    // Fails when the field would run past the end, so short text is never read out of range.
    if (pos + n > s.size()) return false;
    int v = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}
}  // namespace

DayNumber toDayNumber(const Date& d) {
    return static_cast<DayNumber>(daysFromCivil(d.year, static_cast<unsigned>(d.month), static_cast<unsigned>(d.day)) - kEpoch);
}

Date fromDayNumber(DayNumber n) { return civilFromDays(kEpoch + n); }

std::string formatDate(const Date& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day, d.month, d.year);
    return buf;
}

std::string formatMonthYear(const Date& d) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02d.%04d", d.month, d.year);
    return buf;
}

std::string formatIsoDate(const Date& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

std::optional<Date> parseDate(std::string_view s) {
    // d.M.yyyy with one or two digits for day and month
    int parts[3] = {0, 0, 0};
    size_t lens[3] = {0, 0, 0};
    int k = 0;
    for (char c : s) {
        if (c == '.') {
            // A third dot rejects the text; k indexes day, month and year in turn.
            if (++k > 2) return std::nullopt;
        } else if (c >= '0' && c <= '9') {
            // Day and month take at most two digits and the year four, which also keeps every part
            // far from int overflow.
            if (++lens[k] > (k == 2 ? 4u : 2u)) return std::nullopt;
            parts[k] = parts[k] * 10 + (c - '0');
        } else {
            return std::nullopt;
        }
    }
    // "1.2.2024" passes with lengths 1, 1 and 4, while "01.02.24" fails because the year needs
    // exactly four digits.
    if (k != 2 || lens[0] == 0 || lens[1] == 0 || lens[2] != 4) return std::nullopt;
    if (!isValidDate(parts[2], parts[1], parts[0])) return std::nullopt;
    return Date{parts[2], parts[1], parts[0]};
}

std::optional<Date> parseIsoDate(std::string_view s) {
    int y, m, d;
    // Exact length and both dash positions are checked first, so digitsAt sees only the three
    // digit fields.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-' || !digitsAt(s, 0, 4, y) || !digitsAt(s, 5, 2, m) ||
        !digitsAt(s, 8, 2, d) || !isValidDate(y, m, d))
        return std::nullopt;
    return Date{y, m, d};
}

Date addMonths(const Date& d, int months) {
    // 31.01.2024 plus 1 month gives total 24289, so year 2024 and month 2; the day is then clamped
    // to 29.
    long long total = static_cast<long long>(d.year) * 12 + (d.month - 1) + months;
    int y = static_cast<int>(total / 12);
    int m = static_cast<int>(total % 12) + 1;
    // / and % truncate toward zero, so a negative total can leave m at 0: total -1 gives y 0 and m
    // 0, corrected here to m 12 and y -1.
    if (m <= 0) {
        m += 12;
        --y;
    }
    int day = d.day;
    if (day > daysInMonth(y, m)) day = daysInMonth(y, m);
    return Date{y, m, day};
}

Date addDays(const Date& d, int days) { return fromDayNumber(toDayNumber(d) + days); }

Date firstOfMonth(const Date& d) { return Date{d.year, d.month, 1}; }
Date lastOfMonth(const Date& d) { return Date{d.year, d.month, daysInMonth(d.year, d.month)}; }

DateTime localNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // The POSIX re-entrant form, which fills tm without sharing a static buffer.
    localtime_r(&t, &tm);
    // tm_year counts from 1900 and tm_mon from 0.
    return DateTime{Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string formatDateTimeMinutes(const DateTime& t) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s %02d:%02d", formatDate(t.date).c_str(), t.hour, t.minute);
    return buf;
}

std::string formatTime(const DateTime& t) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

}  // namespace qor
