#pragma once
// "Export in Excel" of the records list: the rows a filter shows, in its
// order, written through the export of the documents.
#include <filesystem>
#include <vector>

#include "applications/records_list.h"
#include "documents/reports/records_export.h"

namespace qor::applications {

// One listed application as the export takes it.
reports::ExportRecord exportRecordOf(const RecordRow& r);

// The rows as shown (the screen's own snapshot), exported.
reports::ReportOutcome exportRecordRows(const std::vector<RecordRow>& rows, const reports::ReportEnv& env,
                                        const std::filesystem::path& tempDir);

// The list a filter selects, in its order, exported (qorctl export).
reports::ReportOutcome exportRecordsList(store::Store& store, const CalcParameters& params,
                                         const RecordsFilter& filter, const reports::ReportEnv& env,
                                         const std::filesystem::path& tempDir);

}  // namespace qor::applications
