/*
 * Implements the field verification sheet editor's rules as plain operations on a
 * FieldSheetEditor. prepareFieldSheet resets the editor and refills its sixteen drop-down lists
 * from every stored FiseV row through fieldSheetAllChoices. loadFieldSheet then overwrites the
 * editor from one row when editing. setDataF, setMark and setFaraSuspiciuni keep the dates and the
 * doubt flag consistent while the user edits. checkFieldSheet rewrites the texts and NrF before
 * its checks, so it must run before any save.
 */
#include "decisions/field_sheet.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <unordered_set>

#include "checks/sanitize.h"
#include "core/settings.h"
#include "core/text.h"
#include "store/sql_functions.h"
#include "store/store.h"

namespace qor::decisions {

using store::Row;

// Linear, case-insensitive scan of kObservationFields; for example "obs21" gives 1.
int observationIndex(std::string_view field) {
    for (std::size_t i = 0; i < kObservationFields.size(); ++i)
        if (iequalsAscii(kObservationFields[i], field)) return static_cast<int>(i);
    return -1;
}

// Only states 2 and 6 refuse; every other value, including unknown ones, allows adding.
bool fieldSheetAddAllowed(int stare) { return stare != 2 && stare != 6; }

Date fieldSheetExpiry(const Date& dataF) { return addDays(addMonths(dataF, 6), -1); }

namespace {

// The distinct non-blank texts, in the Romanian collation.
std::vector<std::string> sortedChoices(std::unordered_set<std::string>& seen) {
    // Moves the strings out of the set, which leaves the set's elements moved-from; the caller
    // must not reuse it.
    std::vector<std::string> out(std::make_move_iterator(seen.begin()), std::make_move_iterator(seen.end()));
    std::sort(out.begin(), out.end(),
              [](const std::string& a, const std::string& b) { return store::compareRomanian(a, b) < 0; });
    return out;
}

}  // namespace

std::vector<std::string> fieldSheetChoices(store::Store& store, std::string_view field) {
    // An unknown field name yields an empty list without querying the store.
    const int i = observationIndex(field);
    if (i < 0) return {};
    // Runs the full sixteen-column query even for one field, then keeps only the requested column.
    return fieldSheetAllChoices(store)[static_cast<std::size_t>(i)];
}

std::array<std::vector<std::string>, 16> fieldSheetAllChoices(store::Store& store) {
    // One pass over the sixteen columns; the few distinct texts are sorted
    // afterwards.
    std::string cols;
    // Builds "Obs12, Obs21, ..., Obs83", so result column i matches kObservationFields[i] and
    // seen[i].
    for (std::string_view f : kObservationFields) {
        if (!cols.empty()) cols += ", ";
        cols += f;
    }
    std::array<std::unordered_set<std::string>, 16> seen;
    for (const Row& r : store.query("SELECT " + cols + " FROM FiseV"))
        for (std::size_t i = 0; i < kObservationFields.size(); ++i) {
            // Texts are trimmed before deduplication, so values differing only in surrounding
            // blanks count once, and blank cells are dropped.
            std::string t = trim(r[i].toText());
            if (!t.empty()) seen[i].insert(std::move(t));
        }
    std::array<std::vector<std::string>, 16> out;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = sortedChoices(seen[i]);
    return out;
}

void prepareFieldSheet(FieldSheetEditor& e, store::Store& store, const Settings& settings, const Date& today) {
    e.faraSuspiciuni = true;
    e.marks.fill(false);
    // NrF is only proposed here; addFieldSheet advances the counter when a sheet is saved.
    e.nrF = settings.peekIdText("NrF");
    e.dataF = today;
    e.dataExp = fieldSheetExpiry(today);
    // Both period ends start on today, which checkFieldSheet rejects until per1 is moved past
    // per0.
    e.per0 = e.per1 = today;
    // The lists are recomputed on every prepare, so texts saved since the last opening appear.
    e.choices = fieldSheetAllChoices(store);
    for (std::string& o : e.observations) o.clear();
    e.concluzii = std::string(kConfirmed);
}

namespace {

// Characters from..from+9 of Perioada as a date; 31.12.1899 when unreadable.
Date periodDate(const std::string& perioada, std::size_t from) {
    // A Perioada shorter than from gives the fallback date; a short tail is passed to parseDate as
    // it is.
    const std::optional<Date> d = from < perioada.size() ? parseDate(perioada.substr(from, 10)) : std::nullopt;
    return d.value_or(Date{1899, 12, 31});
}

}  // namespace

void loadFieldSheet(FieldSheetEditor& e, const Row& f) {
    e.nrF = f.text("NrF");
    // A null DataF or DataExp leaves the prepared value (today, or today's expiry) in place.
    if (auto d = f.date("DataF")) e.dataF = *d;
    if (auto d = f.date("DataExp")) e.dataExp = *d;
    const std::string perioada = f.text("Perioada");
    e.per0 = periodDate(perioada, 0);
    // Perioada is read as two 10-character dates one character apart: "01.03.2024-31.08.2024"
    // gives per0 from position 0 and per1 from position 11.
    e.per1 = periodDate(perioada, 11);
    // Only a trimmed value of exactly "X" counts as a mark, and any marked chapter turns
    // faraSuspiciuni off.
    bool anyMark = false;
    for (int c = 0; c < 8; ++c) {
        static constexpr const char* kMarks[8] = {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8"};
        e.marks[static_cast<std::size_t>(c)] = trim(f.text(kMarks[c])) == "X";
        anyMark = anyMark || e.marks[static_cast<std::size_t>(c)];
    }
    // A sheet kept with doubts and no chapter marked keeps its doubts.
    e.faraSuspiciuni = !anyMark && trim(f.text("Suspiciuni")) != "X";
    for (std::size_t i = 0; i < kObservationFields.size(); ++i)
        e.observations[i] = trim(f.text(kObservationFields[i]));
    e.concluzii = trim(f.text("Concluzii"));
}

void setDataF(FieldSheetEditor& e, const Date& dataF) {
    e.dataF = dataF;
    e.dataExp = fieldSheetExpiry(dataF);
}

void setMark(FieldSheetEditor& e, int chapter, bool marked) {
    // Chapters outside 1..8 are ignored silently; chapter 1 maps to marks[0].
    if (chapter < 1 || chapter > 8) return;
    e.marks[static_cast<std::size_t>(chapter - 1)] = marked;
    if (marked) {
        e.faraSuspiciuni = false;
        return;
    }
    // Clearing the last mark restores "no doubts"; clearing one while others remain leaves the
    // flag false.
    bool any = false;
    for (bool m : e.marks) any = any || m;
    if (!any) e.faraSuspiciuni = true;
}

void setFaraSuspiciuni(FieldSheetEditor& e, bool set) {
    e.faraSuspiciuni = set;
    // Turning the flag off leaves the marks as they are, so doubts with no chapter marked are
    // possible.
    if (set) e.marks.fill(false);
}

std::optional<FieldProblem> checkFieldSheet(FieldSheetEditor& e) {
    // Sanitising changes the editor in place even when a check later fails.
    for (std::string& o : e.observations) o = SanitizeText(o);
    e.concluzii = SanitizeText(e.concluzii);
    // Doubts replace only the default confirmed text, so a custom conclusion is kept; with no
    // doubts, only an empty conclusion gets the default.
    if (!e.faraSuspiciuni && e.concluzii == kConfirmed) e.concluzii = std::string(kNotConfirmed);
    if (e.faraSuspiciuni && e.concluzii.empty()) e.concluzii = std::string(kConfirmed);
    long long nr = 0;
    const std::string_view t = trimView(e.nrF);
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), nr);
    // Anything not wholly a number, longer than ten characters, or overflowing becomes 0: " 12a"
    // gives "0" and "0042" gives "42".
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || t.size() > 10) nr = 0;
    e.nrF = std::to_string(nr);
    // The first failing check names the control to focus; equal dates also fail.
    if (e.dataExp <= e.dataF) return FieldProblem{"DataExp", "Data incorecta!"};
    if (e.per1 <= e.per0) return FieldProblem{"Per1", "Data incorecta!"};
    // NrF has already been rewritten, so a rejected number shows as "0" or as the negative value
    // typed.
    if (nr < 1) return FieldProblem{"NrF", "Numar incorect!"};
    return std::nullopt;
}

}  // namespace qor::decisions
