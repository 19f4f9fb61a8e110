/*
 * Appends change records to the Log table, trims it and lists it for the history view. LogAction
 * takes its id from the IDLOG counter in settings, and TrimLog deletes by id relative to the last
 * row in file order.
 */
#include "store/change_log.h"

#include "core/text.h"

namespace qor::store {

long long LogAction(Store& store, const Settings& settings, std::string_view text, std::string_view user,
                    const DateTime& now) {
    // The counter value is rounded to a whole number before it is used as the row id.
    long long id = fixedRound(settings.nextId("IDLOG"));
    store.exec("INSERT INTO Log (IDLOG, DATAL, ORA, ACTIUNE, UTILIZATOR) VALUES (?, ?, ?, ?, ?)",
               {id, now.date, formatTime(now), utf8Left(text, kLogTextWidth), utf8Left(user, kLogUserWidth)});
    return id;
}

long long LogAction(Store& store, const Settings& settings, std::string_view text, std::string_view user) {
    return LogAction(store, settings, text, user, localNow());
}

long long TrimLog(Store& store) {
    // The last row in file order is the one with the largest record number.
    auto n = store.scalar("SELECT COUNT(*) FROM Log").toInt();
    if (n < kLogKeep) return 0;
    Value last = store.scalar("SELECT IDLOG FROM Log ORDER BY rowid DESC LIMIT 1");
    if (last.isNull()) return 0;
    // Example: when the last row has IDLOG 5000, rows below 4000 go, which leaves ids 4000 to
    // 5000.
    return store.exec("DELETE FROM Log WHERE IDLOG < ?", {last.toInt() - kLogKeep});
}

Rows historyRows(Store& store) {
    return store.query("SELECT IDLOG, DATAL, ORA, ACTIUNE, UTILIZATOR FROM Log ORDER BY IDLOG");
}

}  // namespace qor::store
