#pragma once
// Helpers of the XLS tests: fixtures, the records of a saved workbook.
#include <filesystem>
#include <string>
#include <vector>

#include "documents/xls/compound_file.h"
#include "documents/xls/records.h"
#include "test_support.h"

namespace qor::xls::testing {

inline std::filesystem::path fixture(const std::string& name) {
    return qor::test::sourceDir() / "tests/xls/fixtures" / name;
}

inline std::vector<Record> workbookRecords(const std::string& file) {
    CompoundFile f = CompoundFile::parse(file);
    const CfbEntry* wb = f.root().child(u"Workbook");
    return wb ? splitRecords(wb->data) : std::vector<Record>{};
}

}  // namespace qor::xls::testing
