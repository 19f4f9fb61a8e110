/*
 * Computes the Annex 6 counts and turns them into cell texts. For each application, annex6Figures
 * picks the highest disposition started before the period and the highest one started by its end,
 * and drops TipD 2 and 6. It counts families from CereriOld, and adults and children by sex and by
 * age group on the disposition's DataD. annex6Cells then lays out the end side, the start side,
 * their differences, percentages and trend words as fixed cells from C7 to I39. completedYears,
 * annex6AgeGroup, percentText and trendWord depend only on their arguments.
 */
#include "documents/reports/annex6_figures.h"

#include <cstdlib>
#include <unordered_map>

#include "admin/admin_values.h"
#include "checks/cnp.h"
#include "core/text.h"
#include "store/store.h"

namespace qor::reports {

// One year is subtracted when the birthday has not yet come in on's year. For example, someone
// born on day 10 of month 5 is 29 on day 9 of month 5 thirty years later.
int completedYears(const Date& birth, const Date& on) {
    int years = on.year - birth.year;
    if (on.month < birth.month || (on.month == birth.month && on.day < birth.day)) --years;
    return years;
}

// Groups 1..5 cover 0-6, 7-15, 16-35, 36-64, and 65 and over. The result minus one indexes
// Annex6Side::ages.
int annex6AgeGroup(int years) {
    if (years < 7) return 1;
    if (years < 16) return 2;
    if (years < 36) return 3;
    if (years < 65) return 4;
    return 5;
}

// Gives a/b as a percentage with two decimals; a zero b gives "0", so an empty side prints 0.
std::string percentText(long long a, long long b) {
    if (b == 0) return "0";
    const bool negative = (a < 0) != (b < 0) && a != 0;
    const unsigned long long ua = static_cast<unsigned long long>(std::llabs(a));
    const unsigned long long ub = static_cast<unsigned long long>(std::llabs(b));
    // hundredths of a percent, rounded half away from zero
    const unsigned long long h = (ua * 20000 + ub) / (2 * ub);
    std::string cents = std::to_string(h % 100);
    if (cents.size() < 2) cents.insert(0, "0");
    // A minus sign is added only for a nonzero rounded result, so a tiny negative share prints
    // 0.00, not -0.00.
    return (negative && h != 0 ? "-" : "") + std::to_string(h / 100) + "." + cents;
}

// before is the start value and after the end value: a rise is crescator, no change is "-", and a
// fall is descrescator.
std::string trendWord(long long before, long long after) {
    if (before < after) return "crescator";
    if (before == after) return "-";
    return "descrescator";
}

namespace {

// What a counted disposition brings: its date, and which cut-offs count it.
struct Counted {
    // Ages are taken on dataD. start and end say which cut-offs chose this disposition; one
    // disposition can be chosen by both.
    DayNumber dataD = 0;
    bool start = false;
    bool end = false;
};

void addPerson(Annex6Side& side, const std::string& cnp, const Date& at) {
    // An empty CNP is male (Sex gives "masculin").
    if (cnp::Sex(cnp) == "masculin") ++side.male;
    else ++side.female;
    // The age group is taken in completed years on at, and its number minus one is the index into
    // ages.
    side.ages[static_cast<std::size_t>(annex6AgeGroup(completedYears(cnp::NascutLa(cnp), at)) - 1)]++;
}

}  // namespace

Annex6Figures annex6Figures(store::Store& store, const ReportPeriod& period) {
    // d0 is compared with < and d1 with <=, so both days of the period count as inside it.
    const DayNumber d0 = toDayNumber(period.from), d1 = toDayNumber(period.to);
    struct Disp {
        int tipD = 0;
        DayNumber dataD = 0;
    };
    std::unordered_map<std::int64_t, Disp> disps;
    // Per application the highest idDisp starting before D0, and on or before D1.
    std::unordered_map<std::int64_t, std::pair<std::int64_t, std::int64_t>> latest;
    // One pass fills disps for every disposition, but latest only for those with a DataStart. A
    // NULL DataD becomes day number 0.
    for (const store::Row& r : store.query("SELECT idDisp, idCere, TipD, DataStart, DataD FROM Dispozitii")) {
        const std::int64_t id = r.integer("idDisp");
        std::optional<Date> dataD = r.date("DataD");
        disps[id] = {static_cast<int>(r.integer("TipD")), dataD ? toDayNumber(*dataD) : 0};
        std::optional<Date> start = r.date("DataStart");
        if (!start) continue;
        const DayNumber s = toDayNumber(*start);
        // try_emplace starts each application at (0, 0), meaning none found yet; count then
        // ignores an id of 0.
        auto& l = latest.try_emplace(r.integer("idCere"), 0, 0).first->second;
        if (s < d0 && id > l.first) l.first = id;
        if (s <= d1 && id > l.second) l.second = id;
    }
    std::unordered_map<std::int64_t, Counted> counted;
    // count tags a chosen disposition for one cut-off. An id that is 0 or unknown, or one with
    // TipD 2 or 6, adds nothing.
    auto count = [&](std::int64_t id, bool atStart) {
        if (id == 0) return;
        auto it = disps.find(id);
        if (it == disps.end() || it->second.tipD == 2 || it->second.tipD == 6) return;
        Counted& c = counted[id];
        c.dataD = it->second.dataD;
        (atStart ? c.start : c.end) = true;
    };
    // An application with nothing started before the period is missing from the start side. When
    // the same id wins both cut-offs, both flags land on one Counted.
    for (const auto& [idCere, l] : latest) {
        count(l.first, true);
        count(l.second, false);
    }

    Annex6Figures f;
    // A family is each CereriOld row whose idDisp was chosen, counted once for each side that
    // chose it.
    for (const store::Row& r : store.query("SELECT idDisp FROM CereriOld")) {
        auto it = counted.find(r.integer("idDisp"));
        if (it == counted.end()) continue;
        if (it->second.start) ++f.start.families;
        if (it->second.end) ++f.end.families;
    }
    auto persons = [&](const char* sql, const char* cnpColumn) {
        for (const store::Row& r : store.query(sql)) {
            auto it = counted.find(r.integer("idDisp"));
            if (it == counted.end()) continue;
            const std::string cnp = trim(r.text(cnpColumn));
            // Ages are taken on the disposition's DataD; when that was NULL, this is the date for
            // day number 0.
            const Date at = fromDayNumber(it->second.dataD);
            if (it->second.start) addPerson(f.start, cnp, at);
            if (it->second.end) addPerson(f.end, cnp, at);
        }
    };
    // Adults and children are counted alike, each read from its own table and CNP column.
    persons("SELECT idDisp, CNPA FROM AdultiOld", "CNPA");
    persons("SELECT idDisp, CNPC FROM CopiiOld", "CNPC");
    return f;
}

namespace {

// Joins the male and female values as "m / f".
std::string pair(const std::string& m, const std::string& f) { return m + " / " + f; }

// "(a), (b), (c), (d), (e)"
template <class Fn>
std::string groups(Fn value) {
    std::string s;
    // value(g) must return std::string; g runs over the five age groups in order.
    for (std::size_t g = 0; g < 5; ++g) s += (g ? ", (" : "(") + value(g) + ")";
    return s;
}

}  // namespace

std::vector<Annex6Cell> annex6Cells(const AdminValues& admin, const Annex6Figures& f) {
    const Annex6Side& s = f.start;
    const Annex6Side& e = f.end;
    std::vector<Annex6Cell> c;
    c.push_back({"C7", admin.unitate});
    c.push_back({"C9", admin.judetName()});
    c.push_back({"C10", admin.operatorName});
    // Numeric cells carry both the text and the value, so ShowAnnex6 writes them as numbers.
    auto number = [&](const char* ref, long long v) { c.push_back({ref, std::to_string(v), true, v}); };
    number("C21", e.families);
    number("E21", s.families);
    // Differences are end minus start. For example, 120 families at the end and 100 at the start
    // give G21 = 20 and I21 = crescator.
    number("G21", e.families - s.families);
    c.push_back({"I21", trendWord(s.families, e.families)});

    const long long dm = e.male - s.male, df = e.female - s.female, dt = e.persons() - s.persons();
    c.push_back({"C22", pair(std::to_string(e.male), std::to_string(e.female))});
    // Each side's shares are taken of that side's total persons. H22 and H39 divide the
    // differences by dt, which prints 0 when the two totals are equal.
    c.push_back({"D22", pair(percentText(e.male, e.persons()), percentText(e.female, e.persons()))});
    c.push_back({"E22", pair(std::to_string(s.male), std::to_string(s.female))});
    c.push_back({"F22", pair(percentText(s.male, s.persons()), percentText(s.female, s.persons()))});
    c.push_back({"G22", pair(std::to_string(dm), std::to_string(df))});
    c.push_back({"H22", pair(percentText(dm, dt), percentText(df, dt))});
    c.push_back({"I22", pair(trendWord(s.male, e.male), trendWord(s.female, e.female))});

    // The same end-minus-start difference, for one age group.
    auto diff = [&](std::size_t g) { return e.ages[g] - s.ages[g]; };
    c.push_back({"C39", groups([&](std::size_t g) { return std::to_string(e.ages[g]); })});
    c.push_back({"D39", groups([&](std::size_t g) { return percentText(e.ages[g], e.persons()); })});
    c.push_back({"E39", groups([&](std::size_t g) { return std::to_string(s.ages[g]); })});
    c.push_back({"F39", groups([&](std::size_t g) { return percentText(s.ages[g], s.persons()); })});
    c.push_back({"G39", groups([&](std::size_t g) { return std::to_string(diff(g)); })});
    c.push_back({"H39", groups([&](std::size_t g) { return percentText(diff(g), dt); })});
    c.push_back({"I39", groups([&](std::size_t g) { return trendWord(s.ages[g], e.ages[g]); })});
    return c;
}

}  // namespace qor::reports
