/*
 * Turns a backup's stored moment, whole days plus a fraction of a day, into a date and a time to
 * the second.
 */
#include "backup/remote/kept_list.h"

#include <cmath>

namespace qor::remote {

DateTime keptMoment(double dataora) {
    // A value that is not finite, is negative or lies past the upper bound becomes day 0 at
    // midnight.
    if (!std::isfinite(dataora) || dataora < 0 || dataora > 2958465.0) return DateTime{fromDayNumber(0), 0, 0, 0};
    double day = std::floor(dataora);
    long long ms = std::llround((dataora - day) * 86400000.0);
    // Rounding can reach a whole day: 0.9999999999 rounds to 86400000 ms, which becomes 00:00:00
    // of the next day.
    if (ms >= 86400000LL) {
        day += 1;
        ms -= 86400000LL;
    }
    DateTime t;
    t.date = fromDayNumber(static_cast<DayNumber>(day));
    const long long s = ms / 1000;
    t.hour = static_cast<int>(s / 3600);
    t.minute = static_cast<int>(s / 60 % 60);
    t.second = static_cast<int>(s % 60);
    return t;
}

}  // namespace qor::remote
