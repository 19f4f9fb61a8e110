#pragma once
// The filler of the records list export: the marker-row conventions with
// whole-cell placeholders only, one row copy per record (made in one pass
// when that gives the same workbook), zeros written as numbers and its own
// output names. Rows and columns are 1-based.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "documents/xls/row_source.h"
#include "documents/xls/workbook.h"

namespace qor::xls {

class TExportXLSModel {
public:
    bool OpenModel(const std::filesystem::path& model);
    void ReplaceText(const std::string& placeholder, const std::string& text);
    // Fills from the query's current record on.
    void FillFromQuery(RowSource& query);
    // Saves as "Rap" + n + ".xls" in tempDir for the first n from 0 to 100
    // whose file is absent or can be deleted and is not open in the office
    // program (a ".~lock.<name>#" beside it, as for TempFileName), closes,
    // and opens it. When no name is free, closes without saving. Does
    // nothing when no model is open.
    void FinishReport(const std::filesystem::path& tempDir);
    // Saves to a given file instead (used by qorctl); closes.
    void SaveAs(const std::filesystem::path& file);

    bool isOpen() const { return workbook_.has_value(); }
    Workbook& workbook();

    std::filesystem::path OutputFile;
    std::function<void()> processMessages;
    std::function<void(const std::filesystem::path&)> openDocument;

private:
    std::optional<Workbook> workbook_;
};

}  // namespace qor::xls
