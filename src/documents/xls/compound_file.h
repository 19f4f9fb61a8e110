#pragma once
// The OLE compound file (structured storage) that holds an .xls workbook:
// a tree of storages and streams. Reading follows the FAT, the MiniFAT and
// the DIFAT; writing produces a version 3 file (512-byte sectors). Every
// entry keeps its name, CLSID, state bits and times, so streams we do not
// touch come back unchanged.
#include <array>
#include <cstdint>
#include <functional>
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

// Where a stream made while its file is written goes: its bytes in order,
// and corrections of bytes already given (at offsets in the stream).
class StreamSink {
public:
    virtual ~StreamSink() = default;
    virtual void write(std::string_view piece) = 0;
    virtual void patch(std::size_t at, std::string_view bytes) = 0;
};
using StreamMaker = std::function<void(StreamSink&)>;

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
    // The same bytes, written to out as they are made; out must be able to
    // seek back (the header is written last).
    void write(std::ostream& out) const;
    // The same with the bytes of stream `made` (an entry of this file,
    // whose data is not used) from make, written straight to out as make
    // hands them on. make must give at least 4096 bytes (a small stream
    // would have its place in the mini stream, known only at the end).
    void write(std::ostream& out, const CfbEntry& made, const StreamMaker& make) const;

private:
    CfbEntry root_;
};

}  // namespace qor::xls
