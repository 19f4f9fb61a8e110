// A sheet row as another program may have left it in FiseV.DBF: any period,
// number, marks and texts. Loading it into the editor and saving must not
// fail, and the saved period always reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "decisions/field_sheet.h"
#include "store/value.h"

using namespace qor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Fields separated by newlines: Perioada, NrF, Suspiciuni, C1..C8, Obs12, Concluzii.
    std::vector<std::string> parts(14);
    std::size_t k = 0;
    for (std::size_t i = 0; i < size && k < parts.size(); ++i) {
        if (data[i] == '\n') ++k;
        else parts[k] += static_cast<char>(data[i]);
    }
    auto cols = std::make_shared<store::Columns>();
    cols->names = {"Perioada", "NrF", "Suspiciuni", "C1", "C2", "C3", "C4", "C5",
                   "C6",       "C7",  "C8",         "Obs12", "Concluzii", "DataF", "DataExp"};
    std::vector<store::Value> values;
    for (std::size_t i = 0; i < 13; ++i) values.emplace_back(parts[i]);
    values.emplace_back(parts[13]);  // a date column holding any text
    values.emplace_back(Date{2024, 3, 15});
    for (std::string_view f : decisions::kObservationFields)
        if (f != "Obs12") {
            cols->names.emplace_back(f);
            values.emplace_back("");
        }
    const store::Row row(cols, std::move(values));

    decisions::FieldSheetEditor e;
    decisions::loadFieldSheet(e, row);
    for (int c = 1; c <= 8; ++c) decisions::setMark(e, c, (parts[12].size() + c) % 3 == 0);
    decisions::setDataF(e, e.dataF);
    if (!decisions::checkFieldSheet(e)) {
        const std::string period = formatDate(e.per0) + "-" + formatDate(e.per1);
        if (period.size() != 21 || !parseDate(period.substr(0, 10)) || !parseDate(period.substr(11, 10))) std::abort();
    }
    return 0;
}
