/*
 * Fills two report templates with one row per disposition, using reportHours for the
 * community-work hours. AjpisSituation takes each application's highest disposition started by the
 * 2nd of the month, attaches the first adult marked Presteaza = DA, and records the hours owed and
 * done. ApprovalsByMonth lists the TipD 1 dispositions starting within the month and gives hours
 * only where some adult works. Both first probe reportHours with a zero aid, so unusable
 * parameters stop the report before any query. A refusal inside the loop returns the reason with
 * no document filled. approvalYears supplies the years offered for the second report.
 */
#include "documents/reports/ajpis_reports.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "admin/admin_values.h"
#include "calc/parameters.h"
#include "core/progress.h"
#include "documents/reports/report_common.h"
#include "store/store.h"

namespace qor::reports {

namespace {

// The hours owed for an aid; the reason in why when the parameters do not
// allow them.
bool hoursOf(Fixed aid, const CalcParameters& p, double& hours, std::string& why) {
    // reportHours gives no value when the parameters cannot produce hours, and writes the reason
    // into why. The whole hours are widened to double for the Number columns.
    std::optional<std::int64_t> h = reportHours(aid, p, &why);
    if (!h) return false;
    hours = static_cast<double>(*h);
    return true;
}

// An outcome that carries only the error text; no document is produced.
ReportOutcome refused(const std::string& why) {
    ReportOutcome o;
    o.error = why;
    return o;
}

}  // namespace

ReportOutcome AjpisSituation(store::Store& store, const ReportEnv& env, const ReportMonth& month) {
    const AdminValues& a = *env.admin;
    std::string why;
    // Probe with aid 0: if the parameters alone make hours impossible, refuse before querying or
    // starting the progress bar.
    if (!reportHours(0, a.parameters, &why)) return refused(why);
    // One row per holder under the disposition in force on the 2nd of the month.
    const Date cutoff{month.year, month.month, 2};
    store::Rows holders = store.query(
        "SELECT D.NUMES, D.PRENUMES, D.CNPS, A.NUMEA, A.PRENUMEA, A.CNPA, B.AjutInc, B.AjutIncOld, B.TipD, "
        "A.Presteaza, A.idDisp FROM AdultiOld A JOIN Dispozitii B ON A.idDisp = B.idDisp "
        "JOIN (SELECT idCere, MAX(idDisp) AS idDisp FROM Dispozitii WHERE DataStart IS NOT NULL AND "
        "DataStart <= ?1 GROUP BY idCere) C ON C.idDisp = B.idDisp "
        "JOIN CereriOld D ON A.idDisp = D.idDisp "
        "WHERE A.TipAD = 0 AND B.TipD NOT IN (2, 6) "
        "ORDER BY D.NUMES COLLATE RO, D.PRENUMES COLLATE RO, A.idDisp",
        {cutoff});
    // The first person of each disposition who performs the work (the holder
    // before the partner before the other adults).
    store::Rows performers = store.query(
        "SELECT idDisp, NUMEA, PRENUMEA, CNPA FROM AdultiOld WHERE upper(trim(Presteaza)) = 'DA' "
        "ORDER BY idDisp, TipAD, IDAD");
    // emplace keeps the first row seen for each idDisp, which is the earliest by TipAD and then
    // IDAD. The pointers refer to rows in performers, which lives until the function returns.
    std::map<std::int64_t, const store::Row*> firstPerformer;
    for (const auto& p : performers) firstPerformer.emplace(p.integer("idDisp"), &p);

    ReportRows rows({{"NUMES", FieldType::Text, 40},      {"PRENUMES", FieldType::Text, 40},
                     {"CNPS", FieldType::Text, 13},       {"NUMEA", FieldType::Text, 40},
                     {"PRENUMEA", FieldType::Text, 40},   {"CNPA", FieldType::Text, 13},
                     {"ORECALC", FieldType::Number, 0},   {"OREEFECT", FieldType::Number, 0},
                     {"ACTIVITATI", FieldType::Text, 60}, {"AjutInc", FieldType::Number, 0},
                     {"AjutIncOld", FieldType::Number, 0}, {"TipD", FieldType::Number, 0},
                     {"Presteaza", FieldType::Text, 2},   {"idDisp", FieldType::Number, 0}});
    // The progress bar counts one step per holder; step(env) advances it at the end of each
    // iteration.
    if (env.progress) env.progress->start("Borderou ore de munca AJPIS...", static_cast<int>(holders.size()));
    for (const auto& r : holders) {
        const auto row = rows.add();
        // Presteaza and the adult's name columns start from the holder's own row. They are
        // overwritten below when a performer exists.
        for (const char* f : {"NUMES", "PRENUMES", "CNPS", "NUMEA", "PRENUMEA", "CNPA", "Presteaza"})
            rows.setText(row, f, sqlText(r, f));
        const std::int64_t idDisp = r.integer("idDisp");
        const int tip = r.int32("TipD");
        rows.setNumber(row, "AjutInc", r.real("AjutInc"));
        rows.setNumber(row, "AjutIncOld", r.real("AjutIncOld"));
        rows.setNumber(row, "TipD", tip);
        rows.setNumber(row, "idDisp", static_cast<double>(idDisp));
        double owed = 0;
        // owed is the hours for the current aid. A refusal returns at once, and no template is
        // filled.
        if (!hoursOf(r.fixed("AjutInc"), a.parameters, owed, why)) return refused(why);
        // By default the performer is taken to have done every hour owed. done is zeroed below
        // when nobody performs, or for TipD 5.
        double done = owed;
        std::string activity;
        // With a performer, the row shows that person's name and CNP, and Presteaza becomes DA
        // even if the holder's own field said otherwise.
        if (auto it = firstPerformer.find(idDisp); it != firstPerformer.end()) {
            rows.setText(row, "Presteaza", "DA");
            for (const char* f : {"NUMEA", "PRENUMEA", "CNPA"}) rows.setText(row, f, sqlText(*it->second, f));
        } else {
            done = 0;
            activity = "scutit";
        }
        // TipD 5 (the suspension of the header) reports the hours of the previous aid, AjutIncOld,
        // as owed and none as done. It replaces any scutit set just above.
        if (tip == 5) {
            if (!hoursOf(r.fixed("AjutIncOld"), a.parameters, owed, why)) return refused(why);
            done = 0;
            activity = "nu a efectuat orele";
        }
        // A catch-all: a row with no activity text and zero hours done is scutit. This covers a
        // performer whose aid yields 0 hours owed.
        if (trim(activity).empty() && done == 0) activity = "scutit";
        rows.setNumber(row, "ORECALC", owed);
        rows.setNumber(row, "OREEFECT", done);
        rows.setText(row, "ACTIVITATI", activity);
        step(env);
    }
    if (env.progress) env.progress->finish();
    Placeholders ph;
    commonPlaceholders(ph, a, month.text());
    ReportOutcome o = fillModel(env, modelCopy(env, "OREAJPIS", "OreAJPIS"), true, ph, rows, "0");
    // Totals are summed over the built rows and attached to whatever outcome fillModel returns.
    o.totals = {{"ORECALC", rows.sum("ORECALC")}, {"OREEFECT", rows.sum("OREEFECT")}};
    return o;
}

ReportOutcome ApprovalsByMonth(store::Store& store, const ReportEnv& env, const ReportMonth& month) {
    const AdminValues& a = *env.admin;
    std::string why;
    // The same zero-aid probe as in AjpisSituation, done before any query.
    if (!reportHours(0, a.parameters, &why)) return refused(why);
    // The month is the half-open range [first day, first day of the next month), so the last day
    // counts and the next month's first day does not.
    const Date next = addMonths(month.first(), 1);
    // Only TipD 1 dispositions are read, ordered by DATAC, then NRC, then idDisp.
    store::Rows found = store.query(
        "SELECT D.idDisp, D.NRD, D.DATAD, D.AjutInc, D.AjutFam, D.QOR, C.NRC, C.DATAC, C.NUMES, C.PRENUMES, "
        "C.CNPS, C.LocalitS, C.StrS, C.StrNrS, C.BlocS FROM Dispozitii D JOIN CereriOld C ON C.idDisp = D.idDisp "
        "WHERE D.TipD = 1 AND D.DataStart >= ?1 AND D.DataStart < ?2 ORDER BY C.DATAC, C.NRC, D.idDisp",
        {month.first(), next});
    // These are the dispositions with at least one adult marked DA, ignoring case and surrounding
    // blanks; only they get hours.
    std::set<std::int64_t> working;
    for (const auto& p : store.query("SELECT DISTINCT idDisp FROM AdultiOld WHERE upper(trim(Presteaza)) = 'DA'"))
        working.insert(p.integer("idDisp"));

    ReportRows rows({{"NUMES", FieldType::Text, 40},    {"PRENUMES", FieldType::Text, 40},
                     {"CNPS", FieldType::Text, 13},     {"NRC", FieldType::Number, 0},
                     {"DATAC", FieldType::Date, 0},     {"NRD", FieldType::Number, 0},
                     {"DATAD", FieldType::Date, 0},     {"LocalitS", FieldType::Text, 60},
                     {"StrS", FieldType::Text, 60},     {"StrNrS", FieldType::Text, 12},
                     {"BlocS", FieldType::Text, 12},    {"ORECALC", FieldType::Number, 0},
                     {"AjutInc", FieldType::Number, 0}, {"AjutFam", FieldType::Number, 0},
                     {"QOR", FieldType::Number, 0},     {"idDisp", FieldType::Number, 0}});
    if (env.progress) env.progress->start("Borderou Cereri aprobate...", static_cast<int>(found.size()));
    for (const auto& r : found) {
        const auto row = rows.add();
        for (const char* f : {"NUMES", "PRENUMES", "CNPS", "LocalitS", "StrS", "StrNrS", "BlocS"})
            rows.setText(row, f, sqlText(r, f));
        rows.setNumber(row, "NRC", r.real("NRC"));
        rows.setNumber(row, "NRD", r.real("NRD"));
        for (const char* f : {"DATAC", "DATAD"})
            if (auto d = r.date(f)) rows.setNumber(row, f, static_cast<double>(toDayNumber(*d)));
        rows.setNumber(row, "AjutInc", r.real("AjutInc"));
        rows.setNumber(row, "AjutFam", r.real("AjutFam"));
        rows.setNumber(row, "QOR", r.real("QOR"));
        const std::int64_t idDisp = r.integer("idDisp");
        rows.setNumber(row, "idDisp", static_cast<double>(idDisp));
        double hours = 0;
        // Hours are computed only when someone works and AjutInc is positive. Otherwise ORECALC
        // stays 0 without consulting the parameters, so a zero aid never causes a refusal here.
        if (working.count(idDisp) && r.real("AjutInc") > 0 && !hoursOf(r.fixed("AjutInc"), a.parameters, hours, why))
            return refused(why);
        rows.setNumber(row, "ORECALC", hours);
        step(env);
    }
    if (env.progress) env.progress->finish();
    Placeholders ph;
    // This report uses its own placeholder set instead of commonPlaceholders: the unit, the month
    // text, a.primar and a.operatorName.
    ph.items = {{"[UAT]", a.unitate}, {"[Luna]", month.text()}, {"[Primar]", a.primar}, {"[Asistent]", a.operatorName}};
    ReportOutcome o = fillModel(env, modelCopy(env, "APROBATEAJPIS", "AprobAJPIS"), true, ph, rows, "0");
    o.totals = {{"AjutInc", rows.sum("AjutInc")},
                {"AjutFam", rows.sum("AjutFam")},
                {"QOR", rows.sum("QOR")},
                {"ORECALC", rows.sum("ORECALC")}};
    return o;
}

// DataStart is read newest first and each year is kept the first time it appears. The result is
// distinct years in descending order, and it is empty when no approval has a start date.
std::vector<int> approvalYears(store::Store& store) {
    std::vector<int> years;
    store::Rows rows =
        store.query("SELECT DataStart FROM Dispozitii WHERE TipD = 1 AND DataStart IS NOT NULL ORDER BY DataStart DESC");
    for (const auto& r : rows) {
        auto d = r.date("DataStart");
        if (d && std::find(years.begin(), years.end(), d->year) == years.end()) years.push_back(d->year);
    }
    return years;
}

}  // namespace qor::reports
