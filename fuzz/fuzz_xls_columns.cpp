// Column copies on whatever a BIFF8 reader makes of arbitrary bytes (a
// model in the data folder can be any file): never a crash, a refusal
// changes nothing, and the result saves and reads back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "documents/xls/workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data + 3), size - 3);
    try {
        qor::xls::Workbook wb = qor::xls::Workbook::load(bytes);
        const int col = data[0] % 20, width = 1 + data[1] % 4, count = data[2] % 140;
        const std::string before = wb.save();
        try {
            wb.insertColumnCopies(0, col, width, count);
        } catch (const qor::xls::XlsError&) {
            if (wb.save() != before) __builtin_trap();
            return 0;
        }
        for (int c = 0; c <= wb.lastCol(0) && c < 64; ++c) (void)wb.cellText(0, 0, c);
        (void)wb.mergedRanges(0);
        (void)wb.columnWidth(0, col);
        (void)qor::xls::Workbook::load(wb.save());
    } catch (const qor::xls::XlsError&) {
    }
    return 0;
}
