// The compound-file container and the BIFF8 reader on arbitrary bytes, then
// the row operations and a save of whatever could be read: never a crash,
// never an endless loop; row copies made in one pass the same as one at a time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "documents/xls/compound_file.h"
#include "documents/xls/workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        qor::xls::CompoundFile f = qor::xls::CompoundFile::parse(bytes);
        (void)f.serialize();
    } catch (const qor::xls::XlsError&) {
    }
    try {
        qor::xls::Workbook wb = qor::xls::Workbook::load(bytes);
        int last = wb.lastRow(0);
        for (int r = 0; r <= last && r < 64; ++r)
            for (int c = 0; c <= wb.lastCol(0) && c < 64; ++c) (void)wb.cellText(0, r, c);
        std::string saved = wb.save();
        int row = size > 0 ? data[0] % 16 : 0;
        try { wb.insertRowCopies(0, row, 3); } catch (const qor::xls::XlsError&) {}
        try { wb.deleteRows(0, row, 2); } catch (const qor::xls::XlsError&) {}
        wb.setText(0, 1, 1, "ș");
        (void)qor::xls::Workbook::load(wb.save());
    } catch (const qor::xls::XlsError&) {
    }
    // Row copies made in one pass must be the copies made one at a time.
    try {
        qor::xls::Workbook once = qor::xls::Workbook::load(bytes);
        qor::xls::Workbook singles = qor::xls::Workbook::load(bytes);
        int row = size > 1 ? data[1] % 16 : 0, count = size > 2 ? 2 + data[2] % 5 : 2;
        std::string before = once.save();
        bool together = false;
        try { together = once.insertRowCopiesAsSingles(0, row, count); } catch (const qor::xls::XlsError&) { __builtin_trap(); }
        if (!together && once.save() != before) __builtin_trap();
        if (together) {
            for (int k = 0; k < count; ++k) singles.insertRowCopies(0, row + k, 1);
            if (once.save() != singles.save() || once.warnings() != singles.warnings()) __builtin_trap();
        }
    } catch (const qor::xls::XlsError&) {
    }
    return 0;
}
