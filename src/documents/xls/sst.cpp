#include "documents/xls/bytes.h"
#include "documents/xls/workbook_impl.h"

namespace qor::xls {
namespace {

// Reads across the SST record and its CONTINUE records.
class Frags {
public:
    explicit Frags(const Record& r) {
        parts_.push_back(&r.data);
        for (const auto& c : r.cont) parts_.push_back(&c);
    }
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
            if (p_ >= cur().size()) {
                ++i_;
                p_ = 0;
                if (i_ >= parts_.size() || parts_[i_]->empty())
                    throw XlsError("Tabela de texte (SST) deteriorata.");
                wide = (static_cast<std::uint8_t>((*parts_[i_])[p_++]) & 1) != 0;
                continue;
            }
            const std::string& s = cur();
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

std::vector<XString> readSst(const Record& r) {
    Frags f(r);
    f.u32();
    std::uint32_t unique = f.u32();
    std::vector<XString> out;
    out.reserve(std::min<std::uint32_t>(unique, 1u << 20));
    for (std::uint32_t k = 0; k < unique && !f.atEnd(); ++k) {
        XString x;
        std::uint16_t cch = f.u16();
        std::uint8_t fl = f.byte();
        std::uint16_t runs = (fl & 0x08) ? f.u16() : 0;
        std::uint32_t phon = (fl & 0x04) ? f.u32() : 0;
        f.chars(x.text, cch, (fl & 1) != 0);
        f.raw(x.runs, std::size_t{runs} * 4);
        if (phon > (1u << 24)) throw XlsError("Tabela de texte (SST) deteriorata.");
        f.raw(x.phonetic, phon);
        out.push_back(std::move(x));
    }
    return out;
}

std::string writeSst(const std::vector<const XString*>& strings, std::uint32_t total, std::size_t streamPos) {
    std::string out;        // finished records
    std::string cur;        // data of the record being filled
    std::uint16_t curId = rec::SST;
    auto flush = [&] {
        appendRecord(out, curId, cur);
        cur.clear();
        curId = rec::CONTINUE;
    };
    put32(cur, total);
    put32(cur, static_cast<std::uint32_t>(strings.size()));
    std::size_t bucket = std::max<std::size_t>(8, (strings.size() + 127) / 128);
    std::string ext;
    put16(ext, static_cast<std::uint16_t>(bucket));
    for (std::size_t k = 0; k < strings.size(); ++k) {
        const XString& x = *strings[k];
        bool wide = false;
        for (char16_t c : x.text) wide = wide || c > 0xFF;
        std::size_t unit = wide ? 2 : 1;
        std::size_t head = 3 + (x.runs.empty() ? 0 : 2) + (x.phonetic.empty() ? 0 : 4);
        if (cur.size() + head + (x.text.empty() ? 0 : unit) > kMaxRecordData) flush();
        if (k % bucket == 0) {
            put32(ext, static_cast<std::uint32_t>(streamPos + out.size() + 4 + cur.size()));
            put16(ext, static_cast<std::uint16_t>(4 + cur.size()));
            put16(ext, 0);
        }
        put16(cur, static_cast<std::uint16_t>(x.text.size()));
        put8(cur, static_cast<std::uint8_t>((wide ? 1 : 0) | (x.runs.empty() ? 0 : 8) | (x.phonetic.empty() ? 0 : 4)));
        if (!x.runs.empty()) put16(cur, static_cast<std::uint16_t>(x.runs.size() / 4));
        if (!x.phonetic.empty()) put32(cur, static_cast<std::uint32_t>(x.phonetic.size()));
        std::size_t i = 0;
        while (i < x.text.size()) {
            std::size_t room = (kMaxRecordData - cur.size()) / unit;
            if (room == 0) {
                flush();
                put8(cur, wide ? 1 : 0);
                continue;
            }
            std::size_t n = std::min(room, x.text.size() - i);
            for (std::size_t j = 0; j < n; ++j) {
                if (wide) put16(cur, x.text[i + j]);
                else put8(cur, static_cast<std::uint8_t>(x.text[i + j]));
            }
            i += n;
        }
        for (std::size_t r = 0; r + 4 <= x.runs.size(); r += 4) {
            if (cur.size() + 4 > kMaxRecordData) flush();
            cur.append(x.runs, r, 4);
        }
        std::size_t p = 0;
        while (p < x.phonetic.size()) {
            if (cur.size() >= kMaxRecordData) flush();
            std::size_t n = std::min(kMaxRecordData - cur.size(), x.phonetic.size() - p);
            cur.append(x.phonetic, p, n);
            p += n;
        }
    }
    flush();
    appendRecord(out, rec::EXTSST, ext);
    return out;
}

}  // namespace qor::xls
