#pragma once
// BIFF8 records: splitting a Workbook stream into records (each with the
// CONTINUE records that follow it) and writing them back.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qor::xls {

namespace rec {
constexpr std::uint16_t FORMULA = 0x0006, EOF_ = 0x000A, HORIZONTALPAGEBREAKS = 0x001B, NOTE = 0x001C,
                        EXTERNSHEET = 0x0017, NAME = 0x0018, DATEMODE = 0x0022, FILEPASS = 0x002F,
                        CONTINUE = 0x003C, BOUNDSHEET = 0x0085, MULRK = 0x00BD, MULBLANK = 0x00BE,
                        RSTRING = 0x00D6, DBCELL = 0x00D7, MERGEDCELLS = 0x00E5, MSODRAWING = 0x00EC,
                        SST = 0x00FC, LABELSST = 0x00FD, EXTSST = 0x00FF, LABELRANGES = 0x015F,
                        SUPBOOK = 0x01AE, CONDFMT = 0x01B0, CF = 0x01B1, DVAL = 0x01B2, HLINK = 0x01B8,
                        DV = 0x01BE, RECALCID = 0x01C1, DIMENSIONS = 0x0200, BLANK = 0x0201,
                        NUMBER = 0x0203, LABEL = 0x0204, BOOLERR = 0x0205, STRING = 0x0207, ROW = 0x0208,
                        INDEX = 0x020B, ARRAY = 0x0221, RK = 0x027E, TABLE = 0x0236, SHRFMLA = 0x04BC,
                        BOF = 0x0809, HLINKTOOLTIP = 0x0800, CONDFMT12 = 0x0879, CF12 = 0x087A,
                        CALCCOUNT = 0x000C, CALCMODE = 0x000D;
}

constexpr std::size_t kMaxRecordData = 8224;

struct Record {
    std::uint16_t id = 0;
    std::string data;
    std::vector<std::string> cont;  // data of the CONTINUE records that follow
    std::size_t offset = 0;         // position of the header in the stream read

    std::size_t totalSize() const {
        std::size_t n = 4 + data.size();
        for (const auto& c : cont) n += 4 + c.size();
        return n;
    }
};

// Splits a stream into records. Stops at the end of the stream or where a
// header would run past it (trailing padding is ignored).
std::vector<Record> splitRecords(std::string_view stream);

// Appends the record (and its CONTINUE records) to out.
void appendRecord(std::string& out, const Record& r);
void appendRecord(std::string& out, std::uint16_t id, std::string_view data);

}  // namespace qor::xls
