/*
 * Registers SQLite replacements for like, upper and lower, and a collation named RO. They rest on
 * a small UTF-8 decoder, a case fold for Latin letters and a weight table that places Romanian
 * letters right after their base letters. likeMatch folds both sides before comparing each code
 * point. compareRomanian compares weights and breaks ties by raw bytes.
 */
#include "store/sql_functions.h"

#include <sqlite3.h>

#include <cstring>
#include <string>

#include "core/text.h"

namespace qor::store {

namespace {

// Decodes one code point; malformed bytes read as themselves (Latin-1 style).
char32_t next(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // Sequence length from the lead byte; a stray continuation byte or 0xF8 and above gives 0.
    int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
        ++i;
        return c;
    }
    // Lead byte bits: len 2 keeps 0x1F, len 3 keeps 0x0F, len 4 keeps 0x07.
    char32_t cp = c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        // A broken sequence consumes only its lead byte, so decoding resumes at the next byte.
        if ((d & 0xC0) != 0x80) {
            ++i;
            return c;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    i += static_cast<size_t>(len);
    return cp;
}

// Lower case for the Latin letters a Romanian office meets; comma-below s/t
// fold to their cedilla forms.
char32_t fold(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // Latin-1 capitals, skipping 0xD7, the multiplication sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    // Here capitals sit on even code points and the small letter follows, so setting bit 0 folds.
    if (c >= 0x100 && c <= 0x137) return c | 1;
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177) return c | 1;
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
    // Comma-below s and t fold to the cedilla forms, so both spellings match and sort alike.
    if (c == 0x218 || c == 0x219) return 0x15F;
    if (c == 0x21A || c == 0x21B) return 0x163;
    return c;
}

// Sorting weight of a folded code point.
std::uint32_t weight(char32_t c) {
    // 1000 + 10 * letter index + extra: a = 1000, ă = 1001, â = 1002, other accented a 1003, b =
    // 1010.
    auto letter = [](char base, int extra) { return 1000u + static_cast<std::uint32_t>(base - 'a') * 10u + static_cast<std::uint32_t>(extra); };
    if (c >= 'a' && c <= 'z') return letter(static_cast<char>(c), 0);
    if (c >= '0' && c <= '9') return 500u + (c - '0');
    // Other ASCII weighs 100 + code, before digits (500..509) and letters.
    if (c < 0x80) return 100u + c;
    switch (c) {
        case 0x103: return letter('a', 1);  // ă
        case 0xE2: return letter('a', 2);   // â
        case 0xEE: return letter('i', 1);   // î
        case 0x15F: return letter('s', 1);  // ş
        case 0x163: return letter('t', 1);  // ţ
        case 0xE1: case 0xE4: case 0x105: case 0xE0: case 0xE3: case 0xE5: return letter('a', 3);
        case 0x107: case 0x10D: case 0xE7: return letter('c', 3);
        case 0x10F: case 0x111: return letter('d', 3);
        case 0xE9: case 0xEB: case 0x11B: case 0x119: case 0xE8: case 0xEA: return letter('e', 3);
        case 0xED: case 0xEC: case 0xEF: return letter('i', 3);
        case 0x13A: case 0x13E: case 0x142: return letter('l', 3);
        case 0x144: case 0x148: case 0xF1: return letter('n', 3);
        case 0xF3: case 0xF4: case 0xF6: case 0x151: case 0xF2: case 0xF5: return letter('o', 3);
        case 0x155: case 0x159: return letter('r', 3);
        case 0x15B: case 0x161: return letter('s', 3);
        case 0x165: return letter('t', 3);
        case 0xFA: case 0x16F: case 0xFC: case 0x171: case 0xF9: case 0xFB: return letter('u', 3);
        case 0xFD: case 0xFF: return letter('y', 3);
        case 0x17A: case 0x17E: case 0x17C: return letter('z', 3);
        // Unknown characters sort after every letter, by code point.
        default: return 100000u + static_cast<std::uint32_t>(c);
    }
}

void likeFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const unsigned char* pat = sqlite3_value_text(argv[0]);
    const unsigned char* str = sqlite3_value_text(argv[1]);
    // Returning without a result gives SQL NULL.
    if (!pat || !str) return;  // NULL
    char32_t esc = 0;
    if (argc == 3) {
        const unsigned char* e = sqlite3_value_text(argv[2]);
        if (!e) return;
        std::string_view ev(reinterpret_cast<const char*>(e));
        size_t i = 0;
        // The escape must be exactly one code point, checked by decoding one and requiring the
        // end.
        if (ev.empty()) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = next(ev, i);
        if (i != ev.size()) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    std::string_view p(reinterpret_cast<const char*>(pat), static_cast<size_t>(sqlite3_value_bytes(argv[0])));
    std::string_view s(reinterpret_cast<const char*>(str), static_cast<size_t>(sqlite3_value_bytes(argv[1])));
    sqlite3_result_int(ctx, likeMatch(p, s, esc) ? 1 : 0);
}

void caseFunc(sqlite3_context* ctx, int, sqlite3_value** argv, bool upper) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    const unsigned char* t = sqlite3_value_text(argv[0]);
    std::string_view v(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_value_bytes(argv[0])));
    std::string r = upper ? utf8Upper(v) : utf8Lower(v);
    // SQLITE_TRANSIENT makes SQLite copy r, which dies on return.
    sqlite3_result_text(ctx, r.data(), static_cast<int>(r.size()), SQLITE_TRANSIENT);
}

int roCollate(void*, int na, const void* a, int nb, const void* b) {
    return compareRomanian(std::string_view(static_cast<const char*>(a), static_cast<size_t>(na)),
                           std::string_view(static_cast<const char*>(b), static_cast<size_t>(nb)));
}

bool likeAt(std::string_view p, size_t pi, std::string_view s, size_t si, char32_t esc, int depth) {
    // Past 64 nested % the match gives up as false.
    if (depth > 64) return false;
    while (pi < p.size()) {
        size_t pn = pi;
        char32_t pc = next(p, pn);
        if (pc == '%' ) {
            while (pn < p.size() && (p[pn] == '%')) ++pn;
            if (pn == p.size()) return true;
            // Tries the rest of the pattern at each code-point boundary, the end of the text
            // included.
            for (size_t k = si; k <= s.size();) {
                if (likeAt(p, pn, s, k, esc, depth + 1)) return true;
                if (k == s.size()) break;
                next(s, k);
            }
            return false;
        }
        if (si >= s.size()) return false;
        size_t sn = si;
        char32_t sc = next(s, sn);
        if (pc == '_' ) {
            pi = pn;
            si = sn;
            continue;
        }
        // The code point after the escape is compared literally; an escape ending the pattern
        // compares as itself.
        if (esc != 0 && pc == esc && pn < p.size()) {
            pc = next(p, pn);
        }
        if (fold(pc) != fold(sc)) return false;
        pi = pn;
        si = sn;
    }
    // A match needs the text used up too.
    return si == s.size();
}

}  // namespace

bool likeMatch(std::string_view pattern, std::string_view text, char32_t esc) {
    // % and _ are tested before the escape, so as escapes they would never act; they are dropped.
    if (esc == '%' || esc == '_') esc = 0;
    return likeAt(pattern, 0, text, 0, esc, 0);
}

int compareRomanian(std::string_view a, std::string_view b) {
    // A common start (names of one family, one street) decides nothing: it
    // is skipped, up to just after its last ASCII byte (always a character
    // of its own, so both texts are read from there as from the start).
    size_t k = 0;
    const size_t common = std::min(a.size(), b.size());
    while (k + 8 <= common && std::memcmp(a.data() + k, b.data() + k, 8) == 0) k += 8;
    while (k < common && a[k] == b[k]) ++k;
    while (k > 0 && static_cast<unsigned char>(a[k - 1]) >= 0x80) --k;
    size_t i = k, j = k;
    // Equal ASCII bytes step together without weighing.
    while (i < a.size() && j < b.size()) {
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (ca < 0x80 && cb < 0x80) {
            if (ca == cb) {
                ++i;
                ++j;
                continue;
            }
            // Example: 'A' and 'a' fold alike, weigh the same and continue.
            std::uint32_t wa = weight(fold(ca)), wb = weight(fold(cb));
            if (wa != wb) return wa < wb ? -1 : 1;
            ++i;
            ++j;
            continue;
        }
        std::uint32_t wa = weight(fold(next(a, i))), wb = weight(fold(next(b, j)));
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    // Example "Ana" and "ana": equal weights, then the bytes put "Ana" first, so only identical
    // texts give 0.
    int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void registerSqlFunctions(sqlite3* db) {
    // Deterministic lets SQLite use these in indexes; both arities of like are replaced.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "like", 2, flags, nullptr, likeFunc, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, flags, nullptr, likeFunc, nullptr, nullptr);
    sqlite3_create_function(
        db, "upper", 1, flags, nullptr, [](sqlite3_context* c, int n, sqlite3_value** v) { caseFunc(c, n, v, true); },
        nullptr, nullptr);
    sqlite3_create_function(
        db, "lower", 1, flags, nullptr, [](sqlite3_context* c, int n, sqlite3_value** v) { caseFunc(c, n, v, false); },
        nullptr, nullptr);
    sqlite3_create_collation(db, "RO", SQLITE_UTF8, nullptr, roCollate);
}

}  // namespace qor::store
