/*
 * Stores texts as byte runs in large std::string blocks that are only ever appended to within
 * their reserved capacity, so earlier entries' bytes stay where they are and Text views remain
 * valid. Each Entry locates its bytes and packs the wide flag together with an optional index into
 * extras_, which holds the raw run and phonetic blocks of strings read from the file. Loaded
 * strings come in through addLoaded and become findable through indexLoaded; intern and internUtf8
 * find or add run-less strings through an open-addressing table of slots that is kept at most half
 * full.
 */
#include "documents/xls/string_table.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "documents/xls/prefault.h"
#include "documents/xls/workbook_impl.h"

namespace qor::xls {

namespace {

// Blocks grow with the texts, up to this size (a longer text gets a block of its own).
constexpr std::size_t kFirstChunk = 16 * 1024;
constexpr std::size_t kMaxChunk = 4 * 1024 * 1024;

}  // namespace

// The view points into a chunk, which never reallocates, so it stays valid while more entries are
// added.
StringTable::Text StringTable::text(std::uint32_t i) const {
    const Entry& e = entries_[i];
    return {std::string_view(chunks_[e.chunk].data() + e.off, e.len), (e.extra & kWide) != 0};
}

std::string_view StringTable::runs(std::uint32_t i) const {
    // Masking off the wide bit leaves 1 + the extras_ index; 0 means the string has neither runs
    // nor a phonetic block.
    std::uint32_t x = entries_[i].extra & ~kWide;
    return x ? std::string_view(extras_[x - 1].runs) : std::string_view();
}

std::string_view StringTable::phonetic(std::uint32_t i) const {
    std::uint32_t x = entries_[i].extra & ~kWide;
    return x ? std::string_view(extras_[x - 1].phonetic) : std::string_view();
}

std::string StringTable::utf8(std::uint32_t i) const {
    Text t = text(i);
    if (t.wide) {
        std::u16string u(t.chars(), u'\0');
        std::memcpy(u.data(), t.bytes.data(), t.bytes.size());  // little-endian, as stored
        return utf16To8(u);
    }
    std::string out;
    out.reserve(t.bytes.size());
    for (char ch : t.bytes) {
        auto c = static_cast<unsigned char>(ch);
        // A narrow byte is the code point itself: below 0x80 it is copied, above it becomes two
        // UTF-8 bytes, so 0xE9 turns into C3 A9.
        if (c < 0x80) {
            out.push_back(ch);
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::uint32_t StringTable::append(std::string_view bytes, bool wide, std::uint32_t extra) {
    // Keeps the returned index and the entry's offset and length within their 32-bit fields.
    if (entries_.size() >= 0xFFFFFFFFu || bytes.size() > 0xFFFFFFFFu)
        throw XlsError("Registrul are prea multe texte.");
    // A new block starts only when the current one lacks room; appending within capacity never
    // reallocates, which keeps earlier entries' bytes in place.
    if (chunks_.empty() || chunks_.back().capacity() - chunks_.back().size() < bytes.size()) {
        std::size_t have = chunks_.empty() ? 0 : chunks_.back().capacity();
        // Block sizes double from 16 KiB up to 4 MiB and are at least the text's size: the first
        // is 16 KiB, the next 32 KiB, and a 5 MiB text gets a 5 MiB block.
        std::size_t cap = std::max(bytes.size(), std::clamp(have * 2, kFirstChunk, kMaxChunk));
        chunks_.emplace_back();
        chunks_.back().reserve(cap);
        prefault(chunks_.back().data(), chunks_.back().capacity());
    }
    std::string& c = chunks_.back();
    Entry e;
    e.chunk = static_cast<std::uint32_t>(chunks_.size() - 1);
    e.off = static_cast<std::uint32_t>(c.size());
    e.len = static_cast<std::uint32_t>(bytes.size());
    e.extra = extra | (wide ? kWide : 0);
    c.append(bytes);
    entries_.push_back(e);
    return static_cast<std::uint32_t>(entries_.size() - 1);
}

// A text whose units all fit in a byte is stored one byte a character, so the same text always
// gets the same bytes and interning finds it whichever form it came in.
StringTable::Text StringTable::canonical(std::u16string_view text) {
    bool narrow = std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= 0xFF; });
    if (!narrow) {
        static_assert(sizeof(char16_t) == 2);
        // UTF-16LE is how the units lie in memory on the machines we build for.
        return {std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * 2), true};
    }
    // The narrow result views scratch8_ and is overwritten by the next call; append copies the
    // bytes into a block before that can happen.
    scratch8_.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) scratch8_[i] = static_cast<char>(text[i]);
    return {scratch8_, false};
}

std::uint32_t StringTable::addLoaded(std::u16string_view text, std::string_view runs, std::string_view phonetic) {
    std::uint32_t extra = 0;
    if (!runs.empty() || !phonetic.empty()) {
        // The index is stored as count + 1 below the wide bit, so the count must stay clear of bit
        // 31.
        if (extras_.size() >= 0x7FFFFFFEu) throw XlsError("Registrul are prea multe texte.");
        extras_.push_back({std::string(runs), std::string(phonetic)});
        extra = static_cast<std::uint32_t>(extras_.size());
    }
    Text t = canonical(text);
    return append(t.bytes, t.wide, extra);
}

// Strings with runs or phonetic data are never indexed; each text is looked up before it is added,
// so a later duplicate stays unindexed and lookups return the first.
void StringTable::indexLoaded() {
    for (std::uint32_t k = 0; k < entries_.size(); ++k) {
        if (!plain(k)) continue;
        Text t = text(k);
        std::size_t h = hashOf(t.bytes, t.wide);
        if (find(t.bytes, t.wide, h) < 0) addToIndex(k, h);
    }
}

// The wide flag changes the hash, so equal bytes of different widths usually land in different
// slots; find still compares the flag itself.
std::size_t StringTable::hashOf(std::string_view bytes, bool wide) {
    std::size_t h = std::hash<std::string_view>{}(bytes);
    return wide ? h ^ 0x9E3779B97F4A7C15ull : h;
}

std::int64_t StringTable::find(std::string_view bytes, bool wide, std::size_t h) const {
    if (slots_.empty()) return -1;
    std::size_t mask = slots_.size() - 1;
    auto h32 = static_cast<std::uint32_t>(h);
    const std::uint32_t wideBit = wide ? kWide : 0;
    // Linear probing from the low hash bits; the table size is a power of two and never more than
    // half full, so a free slot always ends the probe. Stored 32-bit hashes are compared before
    // the bytes to skip most memcmp calls.
    for (std::size_t i = h32 & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (!s.idx1) return -1;
        if (s.hash != h32) continue;
        const Entry& e = entries_[s.idx1 - 1];
        if (e.len == bytes.size() && (e.extra & kWide) == wideBit &&
            std::memcmp(chunks_[e.chunk].data() + e.off, bytes.data(), bytes.size()) == 0)
            return s.idx1 - 1;
    }
}

void StringTable::place(Slot v) {
    std::size_t mask = slots_.size() - 1;
    std::size_t i = v.hash & mask;
    while (slots_[i].idx1) i = (i + 1) & mask;
    slots_[i] = v;
}

void StringTable::addToIndex(std::uint32_t idx, std::size_t h) {
    // Grows before the table passes half full: with 256 slots, adding when used_ is 128 gives 129
    // * 2 = 258 > 256 and doubles to 512, reinserting every occupied slot.
    if ((used_ + 1) * 2 > slots_.size()) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(256, old.size() * 2), Slot{});
        for (const Slot& v : old)
            if (v.idx1) place(v);
    }
    place({idx + 1, static_cast<std::uint32_t>(h)});
    ++used_;
}

// Equal bytes and width return the existing index; otherwise the text is appended run-less, with
// extra 0, and indexed.
std::uint32_t StringTable::internBytes(std::string_view bytes, bool wide) {
    std::size_t h = hashOf(bytes, wide);
    std::int64_t found = find(bytes, wide, h);
    if (found >= 0) return static_cast<std::uint32_t>(found);
    std::uint32_t idx = append(bytes, wide, 0);
    addToIndex(idx, h);
    return idx;
}

std::uint32_t StringTable::intern(std::u16string_view text) {
    Text t = canonical(text);
    return internBytes(t.bytes, t.wide);
}

std::uint32_t StringTable::internUtf8(std::string_view utf8) {
    // ASCII is its own one-byte form.
    bool ascii = true;
    // ASCII bytes are already the narrow canonical form, so they skip the UTF-16 round trip; other
    // input, even when every character fits a byte, goes through canonical and ends with the same
    // bytes.
    for (char c : utf8) ascii &= static_cast<unsigned char>(c) < 0x80;
    if (ascii) return internBytes(utf8, false);
    utf8To16(utf8, scratch16_);
    return intern(scratch16_);
}

}  // namespace qor::xls
