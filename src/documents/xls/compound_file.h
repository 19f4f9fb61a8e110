#pragma once
// The OLE compound file (structured storage) that holds an .xls workbook:
// a tree of storages and streams. Reading follows the FAT, the MiniFAT and
// the DIFAT; writing produces a version 3 file (512-byte sectors). Every
// entry keeps its name, CLSID, state bits and times, so streams we do not
// touch come back unchanged.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace qor::xls {

struct CfbEntry {
    std::u16string name;
    bool storage = false;              // a storage (folder) or, when false, a stream
    std::array<std::uint8_t, 16> clsid{};
    std::uint32_t stateBits = 0;
    std::array<std::uint8_t, 16> times{};  // creation and modification FILETIMEs
    std::string data;                  // the stream's bytes
    std::vector<CfbEntry> children;    // a storage's entries

    // The direct child of that name (compared without regard to ASCII case), or nullptr.
    CfbEntry* child(std::u16string_view name);
    const CfbEntry* child(std::u16string_view name) const;
};

class CompoundFile {
public:
    // Parses a whole file. Throws XlsError on anything that is not a sound
    // compound file.
    static CompoundFile parse(std::string_view bytes);
    // A new empty file (root entry only).
    CompoundFile() { root_.storage = true; root_.name = u"Root Entry"; }

    CfbEntry& root() { return root_; }
    const CfbEntry& root() const { return root_; }

    // The whole file as bytes.
    std::string serialize() const;
    // The same bytes, written to out as they are made.
    void write(std::ostream& out) const;

private:
    CfbEntry root_;
};

}  // namespace qor::xls
