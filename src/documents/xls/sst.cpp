/*
 * Reads and writes the workbook's shared string table, whose strings can run on from the SST
 * record into the CONTINUE records after it. Frags presents the record's data and its CONTINUE
 * parts as one byte stream to readSst, which hands each string to StringTable::addLoaded with its
 * run and phonetic bytes kept raw. writeSst goes the other way for the string indexes the stream
 * writer chose, cutting records at kMaxRecordData. It also builds the EXTSST index of string
 * positions, written after the SST and its CONTINUE records.
 */
#include "documents/xls/bytes.h"
#include "documents/xls/workbook_impl.h"

namespace qor::xls {
namespace {

// Reads across the SST record and its CONTINUE records.
class Frags {
public:
    // Keeps pointers into r rather than copies, so r must outlive the reader; parts are read in
    // order, the record's own data first.
    explicit Frags(const Record& r) {
        parts_.push_back(&r.data);
        for (const auto& c : r.cont) parts_.push_back(&c);
    }
    // Exhausted parts are skipped first, so a table that ends exactly at a record boundary reads
    // as ended instead of failing on the next call.
    bool atEnd() {
        skipEmpty();
        return i_ >= parts_.size();
    }
    std::uint8_t byte() {
        skipEmpty();
        if (i_ >= parts_.size()) throw XlsError("Tabela de texte (SST) deteriorata.");
        return static_cast<std::uint8_t>((*parts_[i_])[p_++]);
    }
    std::uint16_t u16() { return static_cast<std::uint16_t>(byte() | (byte() << 8)); }
    std::uint32_t u32() { return u16() | (static_cast<std::uint32_t>(u16()) << 16); }
    // Copies n bytes as they lie, crossing part boundaries with no flags byte in between; used for
    // the run and phonetic blocks, which have none.
    void raw(std::string& out, std::size_t n) {
        while (n > 0) {
            skipEmpty();
            if (i_ >= parts_.size()) throw XlsError("Tabela de texte (SST) deteriorata.");
            std::size_t k = std::min(n, parts_[i_]->size() - p_);
            out.append(*parts_[i_], p_, k);
            p_ += k;
            n -= k;
        }
    }
    // Characters: a CONTINUE in the middle starts with a fresh flags byte.
    void chars(std::u16string& out, std::size_t n, bool wide) {
        while (n > 0) {
            if (i_ >= parts_.size()) throw XlsError("Tabela de texte (SST) deteriorata.");
            // The current part is used up mid-text: the next part opens with a flags byte whose
            // bit 0 sets the width for the remaining characters, so a text can change between one
            // and two bytes a character at the boundary.
            if (p_ >= cur().size()) {
                ++i_;
                p_ = 0;
                if (i_ >= parts_.size() || parts_[i_]->empty())
                    throw XlsError("Tabela de texte (SST) deteriorata.");
                wide = (static_cast<std::uint8_t>((*parts_[i_])[p_++]) & 1) != 0;
                continue;
            }
            const std::string& s = cur();
            // Only whole characters are taken from a part; a wide part with a single byte left
            // gives avail 0 and fails rather than pairing bytes from two parts.
            std::size_t avail = (s.size() - p_) / (wide ? 2 : 1);
            if (avail == 0) throw XlsError("Tabela de texte (SST) deteriorata.");
            std::size_t k = std::min(n, avail);
            for (std::size_t j = 0; j < k; ++j) {
                if (wide) {
                    out.push_back(static_cast<char16_t>(static_cast<std::uint8_t>(s[p_]) |
                                                        (static_cast<std::uint8_t>(s[p_ + 1]) << 8)));
                    p_ += 2;
                } else {
                    out.push_back(static_cast<std::uint8_t>(s[p_++]));
                }
            }
            n -= k;
        }
    }

private:
    const std::string& cur() const { return *parts_[i_]; }
    void skipEmpty() {
        while (i_ < parts_.size() && p_ >= parts_[i_]->size()) {
            ++i_;
            p_ = 0;
        }
    }
    std::vector<const std::string*> parts_;
    std::size_t i_ = 0, p_ = 0;
};

}  // namespace

// The first 32-bit field is skipped; the second bounds the loop, which also stops when the parts
// run out, so a short table yields fewer strings instead of an error.
void readSst(const Record& r, StringTable& out) {
    Frags f(r);
    f.u32();
    std::uint32_t unique = f.u32();
    std::u16string text;
    std::string runs, phonetic;
    for (std::uint32_t k = 0; k < unique && !f.atEnd(); ++k) {
        text.clear();
        runs.clear();
        phonetic.clear();
        std::uint16_t cch = f.u16();
        // Flag bit 0 is the character width, bit 3 announces a 16-bit run count and bit 2 a 32-bit
        // phonetic size, read in that order before the characters.
        std::uint8_t fl = f.byte();
        std::uint16_t nRuns = (fl & 0x08) ? f.u16() : 0;
        std::uint32_t phon = (fl & 0x04) ? f.u32() : 0;
        f.chars(text, cch, (fl & 1) != 0);
        // Each run takes 4 bytes, so an nRuns of 3 reads 12 bytes after the characters.
        f.raw(runs, std::size_t{nRuns} * 4);
        // Caps the phonetic block at 16 MiB so a damaged size cannot make raw() grow the buffer
        // that far before the data runs out.
        if (phon > (1u << 24)) throw XlsError("Tabela de texte (SST) deteriorata.");
        f.raw(phonetic, phon);
        out.addLoaded(text, runs, phonetic);
    }
}

// total is the number of text cells, strings the unique string indexes in output order; the
// caller's SST positions must follow this same order.
void writeSst(StreamBuf& sb, const StringTable& table, const std::vector<std::uint32_t>& strings,
              std::uint32_t total) {
    std::string cur;        // data of the record being filled
    cur.reserve(kMaxRecordData);
    std::uint16_t curId = rec::SST;
    // After the first flush every record is a CONTINUE, and spill() lets a streaming buffer hand
    // off what it holds between records.
    auto flush = [&] {
        appendRecord(sb.out, curId, cur);
        cur.clear();
        curId = rec::CONTINUE;
        sb.spill();
    };
    put32(cur, total);
    put32(cur, static_cast<std::uint32_t>(strings.size()));
    // One EXTSST entry per bucket strings, at least 8 strings a bucket: 1000 strings give max(8,
    // 1127 / 128 = 8) = 8, and 5000 give 5127 / 128 = 40.
    std::size_t bucket = std::max<std::size_t>(8, (strings.size() + 127) / 128);
    std::string ext;
    put16(ext, static_cast<std::uint16_t>(bucket));
    for (std::size_t k = 0; k < strings.size(); ++k) {
        const StringTable::Text text = table.text(strings[k]);
        const std::string_view runs = table.runs(strings[k]), phonetic = table.phonetic(strings[k]);
        const bool wide = text.wide;
        const std::size_t unit = wide ? 2 : 1, chars = text.chars();
        std::size_t head = 3 + (runs.empty() ? 0 : 2) + (phonetic.empty() ? 0 : 4);
        // A string's header and its first character must share a record, so the record is closed
        // first when they would not fit; an empty text needs only its header.
        if (cur.size() + head + (chars == 0 ? 0 : unit) > kMaxRecordData) flush();
        if (k % bucket == 0) {
            // The record in cur is not yet written, so its header would start at sb.pos() and its
            // data 4 bytes later; the second field is the offset inside that record, header
            // included.
            put32(ext, static_cast<std::uint32_t>(sb.pos() + 4 + cur.size()));
            put16(ext, static_cast<std::uint16_t>(4 + cur.size()));
            put16(ext, 0);
        }
        put16(cur, static_cast<std::uint16_t>(chars));
        put8(cur, static_cast<std::uint8_t>((wide ? 1 : 0) | (runs.empty() ? 0 : 8) | (phonetic.empty() ? 0 : 4)));
        if (!runs.empty()) put16(cur, static_cast<std::uint16_t>(runs.size() / 4));
        if (!phonetic.empty()) put32(cur, static_cast<std::uint32_t>(phonetic.size()));
        // The characters, split between records at a character boundary;
        // a continued text starts its record with its flags byte again.
        std::size_t i = 0;
        while (i < chars) {
            // room counts whole characters, so a two-byte unit is never split; at zero the record
            // is closed and the next one starts with the flags byte that readers expect there.
            std::size_t room = (kMaxRecordData - cur.size()) / unit;
            if (room == 0) {
                flush();
                put8(cur, wide ? 1 : 0);
                continue;
            }
            std::size_t n = std::min(room, chars - i);
            cur.append(text.bytes.substr(i * unit, n * unit));
            i += n;
        }
        // Runs go to a new record as whole 4-byte entries, while phonetic bytes below may split
        // anywhere.
        for (std::size_t r = 0; r + 4 <= runs.size(); r += 4) {
            if (cur.size() + 4 > kMaxRecordData) flush();
            cur.append(runs.substr(r, 4));
        }
        std::size_t p = 0;
        while (p < phonetic.size()) {
            if (cur.size() >= kMaxRecordData) flush();
            std::size_t n = std::min(kMaxRecordData - cur.size(), phonetic.size() - p);
            cur.append(phonetic.substr(p, n));
            p += n;
        }
    }
    // The last, possibly partial, record is written before EXTSST, which always follows the string
    // records.
    flush();
    appendRecord(sb.out, rec::EXTSST, ext);
}

}  // namespace qor::xls
