#pragma once
// The figures of annex 6 (the yearly report on the community action
// programme): families and persons of the beneficiary households at the start
// and at the end of a period, and the texts of the cells they fill.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/dates.h"
#include "documents/reports/reports.h"

namespace qor {
struct AdminValues;
namespace store {
class Store;
}

namespace reports {

// Completed calendar years from birth to on (a 29 February birthday turns on
// 1 March in other years); negative when on is before birth.
int completedYears(const Date& birth, const Date& on);
// The age group of the annex: 1 below 7 years, 2 below 16, 3 below 36, 4 below
// 65, 5 from 65 on.
int annex6AgeGroup(int years);

// a / b * 100 with two decimals and '.', rounded half away from zero; "0"
// when b is 0. Negative parts or totals give negative percentages.
std::string percentText(long long a, long long b);
// "crescator" when before is below after, "-" when equal, else "descrescator".
std::string trendWord(long long before, long long after);

// The households and persons counted at one cut-off.
struct Annex6Side {
    long long families = 0;
    long long male = 0, female = 0;
    std::array<long long, 5> ages{};  // groups 1..5
    long long persons() const { return male + female; }
};

struct Annex6Figures {
    Annex6Side start;  // latest dispositions starting before the period's first day
    Annex6Side end;    // latest dispositions starting on or before its last day
};

// Reads the dispositions and their snapshots (CereriOld, AdultiOld, CopiiOld).
// Per application the highest-numbered disposition counts; a rejection or a
// termination counts nobody. Persons by the sex and the age of their CNP on the
// disposition's date (an empty CNP counts as male).
Annex6Figures annex6Figures(store::Store& store, const ReportPeriod& period);

// The cells the report writes on its first sheet, in the order qorctl lists
// them: C7, C9, C10, C21, E21, G21, I21, C22 ... I22, C39 ... I39. Row 21 holds
// numbers (numeric says so), the others texts.
struct Annex6Cell {
    std::string ref;
    std::string text;
    bool numeric = false;
    long long number = 0;
};
std::vector<Annex6Cell> annex6Cells(const AdminValues& admin, const Annex6Figures& f);

}  // namespace reports
}  // namespace qor
