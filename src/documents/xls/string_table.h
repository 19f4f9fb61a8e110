#pragma once
// The shared strings of a workbook. Texts live side by side in a few large
// blocks, one byte a character when every character fits in one (as the
// file stores them), two otherwise: a long report adds hundreds of
// thousands of strings, and one allocation each would cost more than the
// rest of the filling. Run-less strings are found by text through an open
// hash table, so that equal texts share one string.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qor::xls {

class StringTable {
public:
    // A text as stored: bytes, and whether they are UTF-16LE (two bytes a
    // character) or one byte a character (code points up to U+00FF).
    struct Text {
        std::string_view bytes;
        bool wide = false;
        std::size_t chars() const { return wide ? bytes.size() / 2 : bytes.size(); }
        char16_t at(std::size_t i) const {
            if (!wide) return static_cast<unsigned char>(bytes[i]);
            return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
        }
    };

    std::size_t size() const { return entries_.size(); }
    Text text(std::uint32_t i) const;
    std::string_view runs(std::uint32_t i) const;      // 4 bytes a run
    std::string_view phonetic(std::uint32_t i) const;  // raw phonetic block
    bool plain(std::uint32_t i) const { return (entries_[i].extra & ~kWide) == 0; }
    std::string utf8(std::uint32_t i) const;

    // A string as read from the file, added whatever it repeats.
    std::uint32_t addLoaded(std::u16string_view text, std::string_view runs, std::string_view phonetic);
    // Makes the run-less strings added so far findable by text; the first
    // of equal texts is the one found.
    void indexLoaded();

    // The run-less string of that text, added when there is none yet.
    std::uint32_t intern(std::u16string_view text);
    // The same from UTF-8 (invalid sequences read as U+FFFD, as utf8To16 reads them).
    std::uint32_t internUtf8(std::string_view utf8);

private:
    struct Entry {
        std::uint32_t chunk = 0, off = 0, len = 0;  // bytes in chunks_[chunk] from off
        std::uint32_t extra = 0;                      // bit 31: wide; below: 1 + index in extras_, or 0
    };
    struct Extra {
        std::string runs, phonetic;
    };
    struct Slot {
        std::uint32_t idx1 = 0;  // index + 1; 0 for a free slot
        std::uint32_t hash = 0;  // low bits of the hash
    };
    static constexpr std::uint32_t kWide = 0x80000000u;

    std::uint32_t append(std::string_view bytes, bool wide, std::uint32_t extra);
    std::uint32_t internBytes(std::string_view bytes, bool wide);
    static std::size_t hashOf(std::string_view bytes, bool wide);
    std::int64_t find(std::string_view bytes, bool wide, std::size_t h) const;
    void place(Slot s);
    void addToIndex(std::uint32_t idx, std::size_t h);
    // The canonical bytes of a UTF-16 text, in scratch8_ or over text itself.
    Text canonical(std::u16string_view text);

    std::vector<std::string> chunks_;  // each filled up to its capacity, never beyond
    std::vector<Entry> entries_;
    std::vector<Extra> extras_;
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    std::u16string scratch16_;
    std::string scratch8_;
};

}  // namespace qor::xls
