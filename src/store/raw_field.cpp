/*
 * Decodes one raw record field straight into a MirrorField of kind Null, Int, Real or Text,
 * falling back to decodeField for any number it cannot read itself. Text and date results are
 * views: into raw when the bytes are already plain ASCII, otherwise into the caller's buf, which
 * is overwritten on the next call. Windows-1250 bytes above 0x7F go through a table built once
 * from cp1250ToUtf8.
 */
#include "store/raw_field.h"

#include <array>
#include <cmath>
#include <cstring>

#include "core/cp1250.h"

namespace qor::store {

namespace {

// The UTF-8 form of each byte 0x80..0xFF, taken once from the general
// conversion so that both give the same text.
struct HighBytes {
    // UTF-8 bytes and their count for each byte 0x80..0xFF, indexed by byte minus 0x80.
    std::array<std::array<char, 4>, 128> bytes{};
    std::array<unsigned char, 128> size{};
    HighBytes() {
        for (int b = 0x80; b <= 0xFF; ++b) {
            const std::string u = cp1250ToUtf8(std::string(1, static_cast<char>(b)));
            const size_t n = std::min<size_t>(u.size(), 4);
            std::memcpy(bytes[static_cast<size_t>(b - 0x80)].data(), u.data(), n);
            size[static_cast<size_t>(b - 0x80)] = static_cast<unsigned char>(n);
        }
    }
};

const HighBytes& highBytes() {
    static const HighBytes h;
    return h;
}

bool isAscii(std::string_view s) {
    const char* p = s.data();
    size_t n = s.size();
    // Eight bytes at a time: any set top bit in the word means a byte of 0x80 or above.
    while (n >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        if (w & 0x8080808080808080ULL) return false;
        p += 8;
        n -= 8;
    }
    while (n--)
        if (static_cast<unsigned char>(*p++) >= 0x80) return false;
    return true;
}

}  // namespace

void cp1250ToUtf8Into(std::string_view cp1250, std::string& out) {
    const HighBytes& h = highBytes();
    out.clear();
    // Each input byte becomes up to three output bytes here, so the reserve avoids growth.
    out.reserve(cp1250.size() * 3);
    for (char ch : cp1250) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) out.push_back(ch);
        else out.append(h.bytes[c - 0x80].data(), h.size[c - 0x80]);
    }
}

MirrorField mirrorField(const FieldDef& f, std::string_view raw, std::string& buf) {
    MirrorField m;
    switch (f.type) {
        case 'N':
        case 'F': {
            // The common cases: blanks, an optional minus, up to 18 digits
            // (15 with decimals). A number with decimals is the whole
            // of its digits divided by a power of ten, which rounds as
            // reading the text does while both are exact doubles.
            size_t b = 0, e = raw.size();
            while (b < e && raw[b] == ' ') ++b;
            while (e > b && raw[e - 1] == ' ') --e;
            size_t p = b;
            const bool neg = p < e && raw[p] == '-';
            if (neg) ++p;
            // At most 18 digits (the dot counting as one) keeps v below 10^18, within int64.
            if (p < e && e - p <= 18) {  // no overflow
                std::int64_t v = 0;
                size_t q = p, dot = std::string_view::npos;
                for (; q < e; ++q) {
                    const char c = raw[q];
                    if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
                    else if (c == '.' && dot == std::string_view::npos) dot = q;
                    else break;
                }
                const size_t digits = e - p - (dot == std::string_view::npos ? 0 : 1);
                if (q == e && dot == std::string_view::npos) {
                    m.kind = MirrorField::Int;
                    m.i = neg ? -v : v;
                    return m;
                }
                // Example "-12.50": neg, v = 1250, two digits after the dot, d = 1250 / 100 =
                // 12.5, then -12.5. A leading or trailing dot, or more than 15 digits, goes to
                // decodeField.
                if (q == e && digits <= 15 && dot > p && dot + 1 < e) {
                    static constexpr double kTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
                    double d = static_cast<double>(v) / kTen[e - dot - 1];
                    if (neg) d = -d;
                    // With no declared decimals, an integral value such as "3.0" is kept as Int.
                    if (f.decimals == 0 && d == std::trunc(d)) {
                        m.kind = MirrorField::Int;
                        m.i = static_cast<std::int64_t>(d);
                    } else {
                        m.kind = MirrorField::Real;
                        m.d = d;
                    }
                    return m;
                }
            }
            // Anything else as the general decoding reads it.
            const Value v = decodeField(f, raw);
            if (auto pi = std::get_if<std::int64_t>(&v.storage())) {
                m.kind = MirrorField::Int;
                m.i = *pi;
            } else if (auto pd = std::get_if<double>(&v.storage())) {
                m.kind = MirrorField::Real;
                m.d = *pd;
            }
            return m;
        }
        case 'D': {
            // Eight digits read as 4-2-2; blanks, other characters or an invalid date give Null.
            if (raw.size() != 8) return m;
            int v[3] = {0, 0, 0};
            const int len[3] = {4, 2, 2};
            size_t p = 0;
            for (int k = 0; k < 3; ++k)
                for (int i = 0; i < len[k]; ++i, ++p) {
                    const char c = raw[p];
                    if (c < '0' || c > '9') return m;
                    v[k] = v[k] * 10 + (c - '0');
                }
            if (!isValidDate(v[0], v[1], v[2])) return m;
            // "YYYY-MM-DD": the digits as they stand.
            buf.assign(raw.substr(0, 4));
            buf += '-';
            buf.append(raw.substr(4, 2));
            buf += '-';
            buf.append(raw.substr(6, 2));
            m.kind = MirrorField::Text;
            m.text = buf;
            return m;
        }
        default: {
            // Trailing blanks, eight at a time while they are all spaces.
            size_t e = raw.size();
            while (e >= 8) {
                std::uint64_t w;
                std::memcpy(&w, raw.data() + e - 8, 8);
                if (w != 0x2020202020202020ULL) break;
                e -= 8;
            }
            while (e > 0 && (raw[e - 1] == ' ' || raw[e - 1] == '\0')) --e;
            raw = raw.substr(0, e);
            m.kind = MirrorField::Text;
            // ASCII needs no conversion, so text views raw directly with no copy.
            if (isAscii(raw)) {
                m.text = raw;
            } else {
                cp1250ToUtf8Into(raw, buf);
                m.text = buf;
            }
            return m;
        }
    }
}

}  // namespace qor::store
