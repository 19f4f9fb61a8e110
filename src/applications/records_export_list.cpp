/*
 * Turns listed applications into export records and hands them, with the listing's field names, to
 * the documents' export. One entry point copies a snapshot the screen already holds. The other
 * queries the rows a filter selects, with only the listed fields, and moves their values into the
 * records.
 */
#include "applications/records_export_list.h"

namespace qor::applications {

reports::ExportRecord exportRecordOf(const RecordRow& r) {
    reports::ExportRecord e;
    e.row = r.row;
    e.stare = r.stare;
    e.tipPers = r.tipBeneficiar;
    e.tipEnerg = r.incalzire;
    e.nrOre = r.nrOre;
    e.presteaza = r.presteaza;
    return e;
}

reports::ReportOutcome exportRecordRows(const std::vector<RecordRow>& rows, const reports::ReportEnv& env,
                                        const std::filesystem::path& tempDir) {
    std::vector<reports::ExportRecord> records;
    records.reserve(rows.size());
    // The rows are const here, so each one is copied field by field through exportRecordOf.
    for (const RecordRow& r : rows) records.push_back(exportRecordOf(r));
    return reports::ExportRecords(records, recordListedFields(), env, tempDir);
}

reports::ReportOutcome exportRecordsList(store::Store& store, const CalcParameters& params,
                                         const RecordsFilter& filter, const reports::ReportEnv& env,
                                         const std::filesystem::path& tempDir) {
    std::vector<RecordRow> rows = recordRows(store, params, filter, RecordFields::Listed);
    std::vector<reports::ExportRecord> records;
    records.reserve(rows.size());
    for (RecordRow& r : rows) {
        reports::ExportRecord e;
        e.row = std::move(r.row);
        e.stare = std::move(r.stare);
        e.tipPers = std::move(r.tipBeneficiar);
        e.tipEnerg = std::move(r.incalzire);
        e.nrOre = r.nrOre;
        e.presteaza = std::move(r.presteaza);
        records.push_back(std::move(e));
    }
    // The moved-from rows are dropped before the export runs, so their storage is freed and only
    // the records stay held.
    rows = {};
    return reports::ExportRecords(records, recordListedFields(), env, tempDir);
}

}  // namespace qor::applications
