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
    for (const RecordRow& r : rows) records.push_back(exportRecordOf(r));
    return reports::ExportRecords(records, env, tempDir);
}

reports::ReportOutcome exportRecordsList(store::Store& store, const CalcParameters& params,
                                         const RecordsFilter& filter, const reports::ReportEnv& env,
                                         const std::filesystem::path& tempDir) {
    return exportRecordRows(recordRows(store, params, filter), env, tempDir);
}

}  // namespace qor::applications
