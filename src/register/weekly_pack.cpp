/*
 * Packs the tables once per week number, with the week kept in CONST/LASTPACK. weeklyPack asks
 * packDue, writes the new week before touching any table, then packs the tables of tableDefs in
 * order. It collects the busy and failed ones, and packSkippedText turns those two lists into the
 * single warning.
 */
#include "register/weekly_pack.h"

#include "core/messages.h"
#include "core/progress.h"
#include "register/layouts.h"

namespace qor::store {

// Day number divided by 7, truncated; for example, day 45000 gives week 6428.
std::int64_t weekNumber(const Date& today) { return toDayNumber(today) / 7; }

// LASTPACK is a fixed-point number, and dividing by kFixedOne takes its whole part before the
// comparison.
bool packDue(Fixed lastPack, std::int64_t week) { return lastPack / kFixedOne != week; }

PackResult weeklyPack(Store& store, const Settings& settings, const Date& today, Progress* progress,
                      Messages* messages) {
    PackResult r;
    r.week = weekNumber(today);
    if (!packDue(settings.readNumber("CONST", "LASTPACK"), r.week)) return r;
    // The week is stored first: a pack that is cut off or refused is not
    // tried again before the next week.
    settings.writeNumber("CONST", "LASTPACK", fixedFromInt(r.week));
    r.ran = true;

    const auto defs = tableDefs();
    if (progress) progress->start("Compactare tabele", static_cast<int>(defs.size()));
    for (const TableDef& t : defs) {
        const std::string name(t.name);
        try {
            // A table that is missing is passed over and counted as neither packed nor failed.
            if (store.hasTable(name)) {
                r.rowsRemoved += store.pack(name);
                r.packed.push_back(name);
            }
        } catch (const TableBusyError&) {
            r.busy.push_back(name);
        } catch (const std::exception& e) {
            r.failed.push_back(name + ": " + e.what());
        }
        // One progress step for each table defined, whether it was packed, skipped or missing.
        if (progress) progress->step();
    }
    if (progress) progress->finish();
    if (messages && (!r.busy.empty() || !r.failed.empty()))
        messages->ask(kPackCaption, packSkippedText(r), MessageKind::Warning, kButtonOk);
    return r;
}

std::string packSkippedText(const PackResult& r) {
    std::string text;
    if (!r.busy.empty()) {
        text += "\nTabelele urmatoare sunt folosite pe alt calculator si nu au fost compactate: ";
        for (std::size_t i = 0; i < r.busy.size(); ++i) text += (i ? ", " : "") + r.busy[i];
        text += ".";
    }
    for (const std::string& f : r.failed) text += "\nNu am putut compacta tabela " + f;
    // Each part starts with "\n", so the text starts with a newline. It is empty when nothing was
    // skipped.
    if (!text.empty()) text += "\nCompactarea se va face din nou saptamana viitoare.";
    return text;
}

}  // namespace qor::store
