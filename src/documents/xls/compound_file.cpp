/*
 * Reads and writes compound-file containers. Reader walks the header, the DIFAT and FAT sector
 * lists, the MiniFAT and the directory stream, then rebuilds the storage tree as nested CfbEntry
 * values, copying out each stream's bytes. Writer does the reverse: its constructor flattens the
 * CfbEntry tree into directory slots with balanced sibling trees. Its run then lays out streams,
 * the mini stream, the MiniFAT, the directory, the FAT and the DIFAT as consecutive 512-byte
 * sectors behind a zeroed header, which it patches last. Output goes through any type with write
 * and patch, so one layout serves both a string and a seekable std::ostream, and one stream can be
 * produced during writing by a StreamMaker.
 */
#include "documents/xls/compound_file.h"

#include <algorithm>
#include <functional>
#include <ostream>

#include "documents/xls/bytes.h"
#include "documents/xls/xls_error.h"

namespace qor::xls {
namespace {

// Sector-chain markers stored in FAT entries; kFatSect and kDifSect tag sectors holding the FAT or
// DIFAT themselves, and kNoStream marks an absent sibling or child link in directory entries.
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kEnd = 0xFFFFFFFE;
constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
// Eight bytes a file must begin with; run rejects input that does not match, and the writer puts
// them at the start of the header.
const char kSignature[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};

// Every parse failure goes through here, so callers of CompoundFile::parse see one XlsError type
// with the reason appended.
[[noreturn]] void bad(const char* what) {
    throw XlsError(std::string("Fisierul nu este un document Excel valid (") + what + ").");
}

// Upper-cases ASCII letters only; other code units pass through unchanged, so name matching
// ignores case for a to z alone.
char16_t upper16(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// Sibling order of the directory tree: shorter names first, then by the
// upper-cased name.
bool nameLess(const std::u16string& a, const std::u16string& b) {
    // Example: "Zeta" sorts before "Alpha1" because it is shorter; "abc" and "ABC" compare equal,
    // so neither is less.
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = upper16(a[i]), y = upper16(b[i]);
        if (x != y) return x < y;
    }
    return false;
}

// Parses one in-memory file. Construct it and call run once, since run fills, in order, the
// members every private helper relies on: sector size, FAT, MiniFAT, directory and mini stream.
class Reader {
public:
    explicit Reader(std::string_view f) : f_(f) {}

    CfbEntry run() {
        // 512 bytes is the smallest file that can hold a full header.
        if (f_.size() < 512 || std::memcmp(f_.data(), kSignature, 8) != 0) bad("semnatura lipsa");
        std::uint16_t shift = rd16(f_, 30);
        if (shift != 9 && shift != 12) bad("dimensiune de sector necunoscuta");
        // Shift 9 gives 512-byte sectors and 12 gives 4096; the writer always emits 9.
        sec_ = std::size_t{1} << shift;
        std::uint16_t miniShift = rd16(f_, 32);
        // Only 64-byte mini sectors are accepted, which chain relies on when it steps through the
        // mini stream in fixed units of 64.
        if (miniShift != 6) bad("dimensiune de mini-sector necunoscuta");
        // Counts the sectors after the header, rounding a partial last one up: a 1536-byte file
        // with 512-byte sectors gives (1024 + 511) / 512 = 2. It bounds the DIFAT walk and the FAT
        // count below.
        nSectors_ = f_.size() <= sec_ ? 0 : (f_.size() - sec_ + sec_ - 1) / sec_;
        std::uint32_t nFat = rd32(f_, 44);
        std::uint32_t firstDir = rd32(f_, 48);
        miniCutoff_ = rd32(f_, 56);
        std::uint32_t firstMiniFat = rd32(f_, 60);
        std::uint32_t firstDifat = rd32(f_, 68);
        std::uint32_t nDifat = rd32(f_, 72);

        // DIFAT: the FAT sector list.
        std::vector<std::uint32_t> fatSecs;
        // The header itself lists up to 109 FAT sector numbers from offset 76; the DIFAT chain
        // supplies the rest.
        for (int i = 0; i < 109 && fatSecs.size() < nFat; ++i) fatSecs.push_back(rd32(f_, 76 + 4 * i));
        std::uint32_t d = firstDifat;
        std::size_t guard = 0;
        while (fatSecs.size() < nFat && d != kEnd && d != kFree && nDifat > 0) {
            // A chain longer than the number of sectors must loop back on itself, so the walk
            // stops with an error instead of running forever.
            if (++guard > nSectors_ + 1) bad("lant DIFAT ciclic");
            std::string_view s = sector(d);
            // Each DIFAT sector holds sec_/4 - 1 FAT sector numbers, since its last four bytes
            // link to the next DIFAT sector.
            std::size_t per = sec_ / 4 - 1;
            for (std::size_t i = 0; i < per && fatSecs.size() < nFat; ++i) fatSecs.push_back(rd32(s, 4 * i));
            d = rd32(s, sec_ - 4);
        }
        // Rejects a declared FAT sector count larger than the file could contain.
        if (nFat > nSectors_ + 1) bad("FAT prea mare");
        fat_.reserve(fatSecs.size() * (sec_ / 4));
        for (std::uint32_t fs : fatSecs) {
            std::string_view s = sector(fs);
            // FAT sectors are read in DIFAT order, so fat_[n] is the sector that follows sector n
            // in its chain.
            for (std::size_t i = 0; i < sec_ / 4; ++i) fat_.push_back(rd32(s, 4 * i));
        }
        // The directory and the MiniFAT are ordinary FAT chains; chain zero-pads a short last
        // sector, so dir holds whole 128-byte entries.
        std::string dir = chain(firstDir, fat_, false);
        if (firstMiniFat != kEnd && firstMiniFat != kFree) {
            std::string mf = chain(firstMiniFat, fat_, false);
            for (std::size_t i = 0; i + 4 <= mf.size(); i += 4) miniFat_.push_back(rd32(mf, i));
        }
        // A trailing partial entry is dropped by the division.
        nEntries_ = dir.size() / 128;
        dir_ = dir;
        if (nEntries_ == 0) bad("director gol");
        // Entry 0 must be type 5, the root, whose start and size at 116 and 120 locate the mini
        // stream.
        if (rd8(dir_, 66) != 5) bad("intrarea radacina lipseste");
        std::uint32_t rootStart = rd32(dir_, 116);
        std::uint64_t rootSize = rd32(dir_, 120);
        if (rootStart != kEnd && rootStart != kFree) {
            mini_ = chain(rootStart, fat_, false);
            // Cutting the mini stream to the root's recorded size makes mini sectors beyond that
            // size fail in chain.
            if (mini_.size() > rootSize) mini_.resize(static_cast<std::size_t>(rootSize));
        }
        // Root is marked visited first, so a sibling or child link pointing back to entry 0 is
        // rejected in addChildren.
        visited_.assign(nEntries_, false);
        visited_[0] = true;
        CfbEntry root = entry(0);
        root.storage = true;
        // Offset 76 of the root entry is its child link, the top of the tree of the root's direct
        // children.
        addChildren(root, rd32(dir_, 76), 0);
        return root;
    }

private:
    std::string_view sector(std::uint32_t n) const {
        // The header fills one whole sector slot, hence n + 1: with 512-byte sectors, sector 0 is
        // at offset 512 and sector 3 at 2048.
        std::size_t off = (static_cast<std::size_t>(n) + 1) * sec_;
        // Marker values (kDifSect and above) are not sector numbers; a final sector cut short by
        // the end of the file is returned shorter than sec_.
        if (n >= kDifSect || off >= f_.size()) bad("sector in afara fisierului");
        return f_.substr(off, std::min(sec_, f_.size() - off));
    }

    // Concatenates the sectors of one chain, following table from start until kEnd; with mini set
    // it reads 64-byte units from mini_ through the MiniFAT instead of file sectors.
    std::string chain(std::uint32_t start, const std::vector<std::uint32_t>& table, bool mini) const {
        std::string out;
        std::size_t unit = mini ? 64 : sec_;
        // A chain can visit each table entry at most once, so more steps than entries means a
        // cycle.
        std::size_t limit = table.size() + 1;
        std::uint32_t s = start;
        std::size_t count = 0;
        while (s != kEnd) {
            // Any link that does not index table, including marker values met in mid-chain, ends
            // parsing with an error.
            if (s >= table.size() || ++count > limit) bad("lant de sectoare gresit");
            if (mini) {
                std::size_t off = static_cast<std::size_t>(s) * 64;
                if (off + 64 > mini_.size()) {
                    // Only a mini sector starting inside mini_ may run past its end; its available
                    // bytes are taken, and the caller's size check decides whether they suffice.
                    if (off >= mini_.size()) bad("mini-sector in afara fluxului");
                    out.append(mini_, off, mini_.size() - off);
                } else {
                    out.append(mini_, off, 64);
                }
            } else {
                std::string_view v = sector(s);
                out.append(v.data(), v.size());
                // Zero-fills a short final file sector so every big unit is sec_ bytes long.
                if (v.size() < unit) out.append(unit - v.size(), '\0');
            }
            s = table[s];
        }
        return out;
    }

    // Builds one CfbEntry from directory slot i, copying the stream bytes for type 2; children are
    // attached separately by addChildren.
    CfbEntry entry(std::size_t i) const {
        std::string_view e(dir_.data() + 128 * i, 128);
        CfbEntry out;
        // The stored length is in bytes and includes the terminating zero; capping at 64 keeps
        // reads inside the 64-byte name field.
        std::uint16_t nameLen = rd16(e, 64);
        if (nameLen > 64) nameLen = 64;
        for (std::size_t k = 0; k + 1 < nameLen; k += 2) {
            char16_t c = rd16(e, k);
            if (c == 0) break;
            out.name.push_back(c);
        }
        std::uint8_t type = rd8(e, 66);
        // Types 1 and 5 count as storages; any other type is treated as a stream.
        out.storage = (type == 1 || type == 5);
        for (int k = 0; k < 16; ++k) out.clsid[k] = static_cast<std::uint8_t>(e[80 + k]);
        out.stateBits = rd32(e, 96);
        for (int k = 0; k < 16; ++k) out.times[k] = static_cast<std::uint8_t>(e[100 + k]);
        if (type == 2) {
            std::uint32_t start = rd32(e, 116);
            std::uint64_t size = rd32(e, 120);
            // With 4096-byte sectors the size field is 64-bit, so the high dword at 124 is added;
            // with 512-byte sectors only the low dword counts.
            if (sec_ == 4096) size |= static_cast<std::uint64_t>(rd32(e, 124)) << 32;
            // Bounds the declared size by the file size, so a corrupt size cannot request a huge
            // allocation.
            if (size > f_.size() * 2 + 4096) bad("flux prea mare");
            if (size > 0) {
                // Streams below the cutoff live in the mini stream: a 100-byte stream is read as
                // two 64-byte mini sectors and then cut to 100 bytes.
                bool mini = size < miniCutoff_;
                out.data = chain(start, mini ? miniFat_ : fat_, mini);
                if (out.data.size() < size) bad("flux trunchiat");
                out.data.resize(static_cast<std::size_t>(size));
            }
        }
        return out;
    }

    // Adds the siblings of the tree rooted at id to parent, in name order.
    void addChildren(CfbEntry& parent, std::uint32_t id, int depth) {
        if (id == kNoStream) return;
        // visited_ rejects an entry reached twice through corrupt links, and the depth bound
        // limits recursion on long degenerate trees.
        if (depth > 256 || id >= nEntries_ || visited_[id]) bad("director gresit");
        visited_[id] = true;
        std::string_view e(dir_.data() + 128 * id, 128);
        std::uint32_t left = rd32(e, 68), right = rd32(e, 72), child = rd32(e, 76);
        std::uint8_t type = rd8(e, 66);
        // In-order walk (left subtree, this entry, right subtree), so children come out in the
        // tree's name order.
        addChildren(parent, left, depth + 1);
        // Entries of other types are not added, though their left and right links are still
        // followed.
        if (type == 1 || type == 2) {
            CfbEntry c = entry(id);
            // A storage's own child tree becomes its children, with depth counting on from this
            // level.
            if (type == 1) addChildren(c, child, 0 + depth + 1);
            parent.children.push_back(std::move(c));
        }
        addChildren(parent, right, depth + 1);
    }

    std::string_view f_;
    std::size_t sec_ = 512;
    std::size_t nSectors_ = 0;
    std::uint32_t miniCutoff_ = 4096;
    std::vector<std::uint32_t> fat_, miniFat_;
    std::string dir_, mini_;
    std::size_t nEntries_ = 0;
    std::vector<bool> visited_;
};

// ---- writing ----

struct FlatEntry {
    // One directory slot to write: the source entry plus the tree links, colour and stream
    // location that Writer fills in; its index in flat_ is its directory id.
    const CfbEntry* e;
    std::uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
    bool red = false;
    std::uint32_t start = kEnd;
    std::uint32_t size = 0;
};

// The constructor flattens the tree; run then writes it, and directory() reads the start and size
// values run has set by that point.
class Writer {
public:
    explicit Writer(const CfbEntry& root) {
        // Root takes slot 0 and gets its children's tree root as its child link; entries are held
        // by pointer, so root must outlive the Writer.
        flat_.push_back(FlatEntry{&root});
        flat_[0].child = addTree(root);
    }

    // Hands the file to out piece by piece, in order (out.write), then
    // puts the header in its first 512 bytes (out.patch). The stream
    // `made`, when given, takes its bytes from make as they are made; it
    // must come out at least 4096 bytes long (a stream of the FAT).
    template <class Out>
    void run(Out& out, const CfbEntry* made = nullptr, const StreamMaker* make = nullptr) {
        static const char kZeros[512] = {};
        // Small streams into the mini stream.
        std::string mini;
        std::vector<std::uint32_t> miniFat;
        std::vector<std::size_t> big;
        // The made stream and streams of 4096 bytes or more get their own sectors, smaller
        // non-empty ones are packed into the mini stream, and empty ones keep start kEnd and size
        // 0.
        for (std::size_t i = 1; i < flat_.size(); ++i) {
            const CfbEntry* e = flat_[i].e;
            if (e->storage) continue;
            if (e == made) {
                big.push_back(i);
                continue;
            }
            flat_[i].size = static_cast<std::uint32_t>(e->data.size());
            if (e->data.empty()) continue;
            if (e->data.size() < 4096) {
                // A stream's mini sectors are consecutive: a 100-byte stream added when mini holds
                // 128 bytes starts at mini sector 2, gets MiniFAT entries 3 and kEnd, and is
                // padded with 28 zero bytes.
                std::uint32_t first = static_cast<std::uint32_t>(mini.size() / 64);
                std::size_t n = (e->data.size() + 63) / 64;
                for (std::size_t k = 0; k < n; ++k)
                    miniFat.push_back(k + 1 < n ? first + static_cast<std::uint32_t>(k) + 1 : kEnd);
                mini += e->data;
                mini.append(n * 64 - e->data.size(), '\0');
                flat_[i].start = first;
            } else {
                big.push_back(i);
            }
        }
        // Sectors in this order: big streams, mini stream, MiniFAT, directory, then FAT and DIFAT.
        std::vector<std::uint32_t> fat;
        // Rounds each written piece up to a 512-byte boundary so the next piece starts a new
        // sector.
        auto pad = [&](std::size_t size) {
            if (size % 512) out.write(std::string_view(kZeros, 512 - size % 512));
        };
        // A chain of consecutive sectors after the last one.
        auto place = [&](std::size_t size) {
            // Pieces are written in the same order their FAT entries are appended, so until the
            // FAT tail is added fat.size() is the number of the next sector written.
            std::uint32_t first = static_cast<std::uint32_t>(fat.size());
            std::size_t n = (size + 511) / 512;
            for (std::size_t k = 0; k < n; ++k) fat.push_back(k + 1 < n ? first + static_cast<std::uint32_t>(k) + 1 : kEnd);
            // An empty piece gets no sectors and start kEnd.
            return n ? first : kEnd;
        };
        auto blob = [&](std::string_view b) {
            std::uint32_t start = place(b.size());
            out.write(b);
            pad(b.size());
            return start;
        };
        out.write(std::string_view(kZeros, 512));  // the header, written last
        for (std::size_t i : big) {
            if (flat_[i].e != made) {
                flat_[i].start = blob(flat_[i].e->data);
                continue;
            }
            // Consecutive sectors from here: stream offset p is at file offset base + p.
            const std::size_t base = (fat.size() + 1) * 512;
            struct Made : StreamSink {
                Out& out;
                std::size_t base, size = 0;
                Made(Out& o, std::size_t b) : out(o), base(b) {}
                void write(std::string_view piece) override {
                    out.write(piece);
                    size += piece.size();
                }
                // Stream-relative offsets from make become file offsets by adding base.
                void patch(std::size_t at, std::string_view bytes) override { out.patch(base + at, bytes); }
            } sink(out, base);
            (*make)(sink);
            // Below 4096 bytes the stream would belong in the mini stream, which is laid out later
            // from other streams, and above 32 bits its size would not fit the size field.
            if (sink.size < 4096 || sink.size > 0xFFFFFFFFu) throw XlsError("Registrul Excel nu a putut fi scris.");
            flat_[i].size = static_cast<std::uint32_t>(sink.size);
            // Sectors are placed only after make finishes because their count depends on the final
            // size; they match the bytes already written from base on.
            flat_[i].start = place(sink.size);
            pad(sink.size);
        }
        std::uint32_t miniStart = kEnd, miniFatStart = kEnd;
        if (!mini.empty()) miniStart = blob(mini);
        std::string mf;
        for (auto v : miniFat) put32(mf, v);
        if (!mf.empty()) miniFatStart = blob(mf);
        // The root entry's start and size describe the mini stream, as Reader expects.
        flat_[0].start = miniStart;
        flat_[0].size = static_cast<std::uint32_t>(mini.size());
        std::uint32_t dirStart = blob(directory());
        // FAT sectors needed for data + FAT + DIFAT sectors.
        const std::size_t dataSectors = fat.size();
        std::size_t nFat = 1, nDif = 0;
        for (;;) {
            std::size_t total = dataSectors + nFat + nDif;
            std::size_t needFat = (total + 127) / 128;
            // The header holds 109 FAT sector numbers; each DIFAT sector holds 127 more plus a
            // next link.
            std::size_t needDif = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
            if (needFat == nFat && needDif == nDif) break;
            nFat = needFat;
            nDif = needDif;
        }
        std::uint32_t fatFirst = static_cast<std::uint32_t>(fat.size());
        for (std::size_t k = 0; k < nFat; ++k) fat.push_back(kFatSect);
        std::uint32_t difFirst = nDif ? static_cast<std::uint32_t>(fat.size()) : kEnd;
        for (std::size_t k = 0; k < nDif; ++k) fat.push_back(kDifSect);
        // Pads the FAT with kFree to whole 512-byte sectors of 128 entries each.
        fat.resize(nFat * 128, kFree);

        std::string tail;
        tail.reserve((fat.size() + nDif * 128) * 4);
        for (auto v : fat) put32(tail, v);
        // DIFAT sectors list FAT sector numbers from the 110th on, then the next DIFAT sector or
        // kEnd.
        for (std::size_t k = 0; k < nDif; ++k) {
            for (std::size_t j = 0; j < 127; ++j) {
                std::size_t idx = 109 + k * 127 + j;
                put32(tail, idx < nFat ? fatFirst + static_cast<std::uint32_t>(idx) : kFree);
            }
            put32(tail, k + 1 < nDif ? difFirst + static_cast<std::uint32_t>(k) + 1 : kEnd);
        }
        out.write(tail);

        // Fields land at the offsets Reader reads: sector shift 9 at 30, mini shift 6 at 32, FAT
        // count at 44, directory start at 48, cutoff 4096 at 56, MiniFAT start at 60, DIFAT start
        // and count at 68 and 72, and the first 109 FAT sectors from 76.
        std::string h(kSignature, 8);
        h.append(16, '\0');
        put16(h, 0x003E);
        put16(h, 0x0003);
        put16(h, 0xFFFE);
        put16(h, 9);
        put16(h, 6);
        h.append(6, '\0');
        put32(h, 0);  // directory sectors (0 in version 3)
        put32(h, static_cast<std::uint32_t>(nFat));
        put32(h, dirStart);
        put32(h, 0);
        put32(h, 4096);
        put32(h, miniFat.empty() ? kEnd : miniFatStart);
        // Number of MiniFAT sectors, rounded up.
        put32(h, static_cast<std::uint32_t>((mf.size() + 511) / 512));
        put32(h, difFirst);
        put32(h, static_cast<std::uint32_t>(nDif));
        for (std::size_t k = 0; k < 109; ++k) put32(h, k < nFat ? fatFirst + static_cast<std::uint32_t>(k) : kFree);
        // Overwrites the zero placeholder written first; StreamOut seeks back for this.
        out.patch(0, h);
    }

    // Rough size estimate used only to reserve the output string: each stream plus a sector of
    // slack, 128 bytes per entry, a fixed margin, and 1/64 more.
    std::size_t sizeHint() const {
        std::size_t n = 4096 + flat_.size() * 128;
        for (const auto& f : flat_)
            if (!f.e->storage) n += f.e->data.size() + 512;
        return n + n / 64;
    }

private:
    // Flattens the children of e into a balanced red-black tree; returns its root id.
    std::uint32_t addTree(const CfbEntry& e) {
        // A childless entry gets kNoStream as its child link.
        if (e.children.empty()) return kNoStream;
        std::vector<const CfbEntry*> kids;
        for (const auto& c : e.children) kids.push_back(&c);
        // Siblings are sorted by nameLess, the order Reader's in-order walk yields them in.
        std::sort(kids.begin(), kids.end(), [](auto* a, auto* b) { return nameLess(a->name, b->name); });
        std::vector<std::uint32_t> ids;
        for (auto* k : kids) {
            ids.push_back(static_cast<std::uint32_t>(flat_.size()));
            flat_.push_back(FlatEntry{k});
        }
        int maxDepth = 0;
        // Depth of the deepest level in a tree built by halving: 4 children give 3, 3 children
        // give 2.
        for (std::size_t n = kids.size(); n > 0; n /= 2) ++maxDepth;
        // True when the count is 2^k - 1, when every level of the built tree is full.
        bool perfect = ((kids.size() + 1) & kids.size()) == 0;
        // Builds a balanced tree from the middle of each range; when the last level is partly
        // filled its nodes are red and all others black, so every path has the same number of
        // black nodes. For 4 children: position 2 at depth 1, positions 1 and 3 at depth 2,
        // position 0 red at depth 3.
        std::function<std::uint32_t(std::size_t, std::size_t, int)> build = [&](std::size_t lo, std::size_t hi, int depth) {
            if (lo >= hi) return kNoStream;
            std::size_t mid = (lo + hi) / 2;
            std::uint32_t id = ids[mid];
            std::uint32_t l = build(lo, mid, depth + 1);
            std::uint32_t r = build(mid + 1, hi, depth + 1);
            flat_[id].left = l;
            flat_[id].right = r;
            flat_[id].red = !perfect && depth == maxDepth;
            return id;
        };
        std::uint32_t root = build(0, kids.size(), 1);
        for (std::size_t k = 0; k < kids.size(); ++k)
            if (kids[k]->storage) flat_[ids[k]].child = addTree(*kids[k]);
        return root;
    }

    std::string directory() const {
        std::string d;
        for (std::size_t i = 0; i < flat_.size(); ++i) {
            const FlatEntry& f = flat_[i];
            std::string e(128, '\0');
            // Names are cut to 31 code units; the length field counts bytes including the
            // terminating zero, 2 * (n + 1).
            std::size_t n = std::min<std::size_t>(f.e->name.size(), 31);
            for (std::size_t k = 0; k < n; ++k) wr16(e, 2 * k, f.e->name[k]);
            wr16(e, 64, static_cast<std::uint16_t>(2 * (n + 1)));
            // Slot 0 is written as the root type whatever the entry says.
            e[66] = static_cast<char>(i == 0 ? 5 : (f.e->storage ? 1 : 2));
            // Colour byte: 0 red, 1 black.
            e[67] = f.red ? 0 : 1;
            wr32(e, 68, f.left);
            wr32(e, 72, f.right);
            wr32(e, 76, f.child);
            for (int k = 0; k < 16; ++k) e[80 + k] = static_cast<char>(f.e->clsid[k]);
            wr32(e, 96, f.e->stateBits);
            for (int k = 0; k < 16; ++k) e[100 + k] = static_cast<char>(f.e->times[k]);
            // Storages other than the root have no data; the root's start and size point at the
            // mini stream.
            wr32(e, 116, (f.e->storage && i != 0) ? 0 : f.start);
            wr32(e, 120, (f.e->storage && i != 0) ? 0 : f.size);
            d += e;
        }
        // Pad with empty entries.
        while (d.size() % 512) {
            // Entries are 128 bytes, so at most three empty ones complete the last 512-byte
            // sector; their links are kNoStream because none exists.
            std::string e(128, '\0');
            wr32(e, 68, kNoStream);
            wr32(e, 72, kNoStream);
            wr32(e, 76, kNoStream);
            d += e;
        }
        return d;
    }

    std::vector<FlatEntry> flat_;
};

}  // namespace

// Linear search over direct children with ASCII case-insensitive comparison; the first match wins
// if names repeat.
CfbEntry* CfbEntry::child(std::u16string_view n) {
    for (auto& c : children) {
        if (c.name.size() != n.size()) continue;
        bool eq = true;
        for (std::size_t i = 0; i < n.size() && eq; ++i) eq = upper16(c.name[i]) == upper16(n[i]);
        if (eq) return &c;
    }
    return nullptr;
}

// Shares the non-const search and returns the pointer as const again.
const CfbEntry* CfbEntry::child(std::u16string_view n) const { return const_cast<CfbEntry*>(this)->child(n); }

CompoundFile CompoundFile::parse(std::string_view bytes) {
    CompoundFile f;
    f.root_ = Reader(bytes).run();
    f.root_.storage = true;
    return f;
}

namespace {

// The file into a string.
struct StringOut {
    std::string& s;
    void write(std::string_view piece) { s.append(piece); }
    // Patched bytes overwrite in place; the string keeps its length when they fall within it.
    void patch(std::size_t at, std::string_view bytes) { s.replace(at, bytes.size(), bytes); }
};

// The file into a stream that can go back.
struct StreamOut {
    std::ostream& s;
    // Bytes written so far; patch may only touch this range and returns the put position here
    // afterwards.
    std::size_t end = 0;
    void write(std::string_view piece) {
        s.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        end += piece.size();
    }
    void patch(std::size_t at, std::string_view bytes) {
        // Patching past the written end would extend the stream out of order, so it is refused.
        if (at + bytes.size() > end) throw XlsError("Registrul Excel nu a putut fi scris.");
        s.seekp(static_cast<std::streamoff>(at));
        s.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Returns to the end so later writes append.
        s.seekp(static_cast<std::streamoff>(end));
    }
};

}  // namespace

std::string CompoundFile::serialize() const {
    Writer w(root_);
    std::string out;
    // Reserving the estimated size up front avoids repeated reallocation as pieces are appended.
    out.reserve(w.sizeHint());
    StringOut o{out};
    w.run(o);
    return out;
}

void CompoundFile::write(std::ostream& out) const {
    StreamOut o{out};
    Writer(root_).run(o);
}

// made must be an entry inside root_'s tree, since Writer matches it by address.
void CompoundFile::write(std::ostream& out, const CfbEntry& made, const StreamMaker& make) const {
    StreamOut o{out};
    Writer(root_).run(o, &made, &make);
}

}  // namespace qor::xls
