// An intervention plan workbook as an office may leave it after editing: the
// chapter table is found and walked with every choice of letters the first
// byte picks; the walk must end, and the workbook must still save.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "decisions/intervention_plan.h"
#include "documents/xls/workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const unsigned pick = data[0];
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        qor::xls::Workbook wb = qor::xls::Workbook::load(bytes);
        if (wb.sheetCount() < 1) return 0;
        const int table = qor::decisions::forms::planTableRow(wb);
        if (table < 0) return 0;
        std::string letters;
        const std::size_t n = (pick & 1) ? 7 : 6;
        for (std::size_t i = 0; i < n; ++i) letters += ((pick >> (i % 8)) & 1) ? 'D' : 'N';
        qor::decisions::forms::keepPlanChapters(wb, table, letters);
        (void)wb.save();
    } catch (const std::exception&) {
    }
    return 0;
}
