/*
 * Builds annex 7 from one query that joins each child to its application. childListRows copies
 * every result row into a ReportRows table with its own column layout, and fillModel writes that
 * table into the given model with the header placeholders. The progress bar is started with the
 * query's row count before childListRows, which steps once per row, and is finished after it.
 */
#include "documents/reports/annex7.h"

#include <cstdio>
#include <system_error>

#include "admin/admin_values.h"
#include "core/progress.h"
#include "documents/model_files.h"
#include "documents/model_table.h"
#include "store/store.h"

namespace qor::reports {

// snprintf pads the numbers, so day 5 and month 3 give "05" and "03", and year 7 would give
// "0007".
Placeholders annexPlaceholders(const ReportEnv& env) {
    char day[8], month[8], year[8];
    std::snprintf(day, sizeof day, "%02d", env.today.day);
    std::snprintf(month, sizeof month, "%02d", env.today.month);
    std::snprintf(year, sizeof year, "%04d", env.today.year);
    Placeholders ph;
    ph.items = {{"[Localit]", env.admin->localitate}, {"[Judet]", env.admin->judetName()},
                {"[Operator]", env.admin->operatorName}, {"[ZIUA]", std::string(day)},
                {"[LUNA]", std::string(month)}, {"[ANUL]", std::string(year)}};
    return ph;
}

ReportRows childListRows(const store::Rows& found, const ReportEnv& env) {
    ReportRows rows({{"NUMEPC", FieldType::Text, 81}, {"CNPC", FieldType::Text, 13},
                     {"StrS", FieldType::Text, 60},    {"StrNrS", FieldType::Text, 12},
                     {"BlocS", FieldType::Text, 12},   {"ScaraS", FieldType::Text, 12},
                     {"EtajS", FieldType::Text, 12},   {"AptS", FieldType::Text, 12},
                     {"LocalitS", FieldType::Text, 60}, {"JudetS", FieldType::Text, 60},
                     {"Scoala", FieldType::Text, 100}, {"Loc", FieldType::Text, 60},
                     {"NUMEPS", FieldType::Text, 81},  {"CNPS", FieldType::Text, 13},
                     {"NrC", FieldType::Number, 0},    {"DataC", FieldType::Date, 0}});
    // Each query row gives one report row, and the fourteen text columns are copied from query
    // fields of the same name, which the query must therefore provide.
    for (const auto& r : found) {
        const auto row = rows.add();
        for (const char* f : {"NUMEPC", "CNPC", "StrS", "StrNrS", "BlocS", "ScaraS", "EtajS", "AptS", "LocalitS",
                              "JudetS", "Scoala", "Loc", "NUMEPS", "CNPS"})
            rows.setText(row, f, sqlText(r, f));
        rows.setNumber(row, "NrC", r.real("NRC"));
        // A missing application date leaves DataC empty rather than zero; a present one is stored
        // as its day number.
        if (auto d = r.date("DATAC")) rows.setNumber(row, "DataC", static_cast<double>(toDayNumber(*d)));
        step(env);
    }
    return rows;
}

ReportOutcome Annex7(store::Store& store, const ReportEnv& env, const std::filesystem::path& model) {
    // States 2 and 6 are left out, and a null STARE counts as 0, so it stays in. The list is
    // ordered by trimmed school, then by name, then by child id, so equal names keep a fixed
    // order.
    store::Rows found = store.query(
        "SELECT trim(A.NUMEC) || ' ' || trim(A.PRENUMEC) AS NUMEPC, A.CNPC, B.StrS, B.StrNrS, B.BlocS, B.ScaraS, "
        "B.EtajS, B.AptS, B.LocalitS, B.JudetS, A.SCOALA, A.LOC, trim(B.NUMES) || ' ' || trim(B.PRENUMES) AS NUMEPS, "
        "B.CNPS, B.NRC, B.DATAC FROM Copii A JOIN Cereri B ON A.IDCERE = B.IDCERE "
        "WHERE A.SitScol IN (1, 2, 3) AND coalesce(B.STARE, 0) NOT IN (2, 6) "
        "ORDER BY trim(A.SCOALA) COLLATE RO, NUMEPC COLLATE RO, A.IDCOP");
    if (env.progress) env.progress->start("Anexa 7...", static_cast<int>(found.size()));
    ReportRows rows = childListRows(found, env);
    if (env.progress) env.progress->finish();
    return fillModel(env, model, false, annexPlaceholders(env), rows, "");
}

}  // namespace qor::reports
