/*
 * Splits a Workbook stream into records and writes them back. Each record is a 4-byte header
 * (16-bit id, 16-bit length) followed by its data. CONTINUE records are attached to the record
 * before them, so appendRecord writes them again right after it.
 */
#include "documents/xls/records.h"

#include "documents/xls/bytes.h"

namespace qor::xls {

std::vector<Record> splitRecords(std::string_view s) {
    std::vector<Record> out;
    std::size_t pos = 0;
    while (pos + 4 <= s.size()) {
        std::uint16_t id = rd16(s, pos), len = rd16(s, pos + 2);
        if (pos + 4 + len > s.size()) break;
        std::string_view data = s.substr(pos + 4, len);
        // A CONTINUE at the very start has nothing to join and is kept as a record of its own.
        if (id == rec::CONTINUE && !out.empty()) {
            out.back().cont.emplace_back(data);
        } else {
            if (id == 0 && len == 0) {
                // Zero padding after the last EOF.
                bool allZero = true;
                for (std::size_t k = pos; k < s.size() && allZero; ++k) allZero = s[k] == 0;
                // A zero header followed by any nonzero byte is kept as an ordinary record.
                if (allZero) break;
            }
            Record r;
            r.id = id;
            r.data.assign(data);
            r.offset = pos;
            out.push_back(std::move(r));
        }
        pos += 4 + len;
    }
    return out;
}

void appendRecord(std::string& out, std::uint16_t id, std::string_view data) {
    put16(out, id);
    put16(out, static_cast<std::uint16_t>(data.size()));
    out.append(data);
}

void appendRecord(std::string& out, const Record& r) {
    appendRecord(out, r.id, r.data);
    for (const auto& c : r.cont) appendRecord(out, rec::CONTINUE, c);
}

}  // namespace qor::xls
