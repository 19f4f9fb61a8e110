// The compound-file container and the BIFF8 reader on arbitrary bytes, then
// the row operations and a save of whatever could be read: never a crash,
// never an endless loop.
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
    return 0;
}
