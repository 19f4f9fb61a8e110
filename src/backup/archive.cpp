/*
 * Writes, reads and checks the backup archive described in archive.h. Reading runs through one
 * loop, readArchive, which pulls bytes from a Source through a buffered Input, inflates each entry
 * with inflateEntry and hands the output to a Sink. FolderSink unpacks into a staging folder that
 * commit() moves into the target, while DiscardSink keeps nothing, so every stream can be checked
 * just for listing. Writing cuts each file into chunks that become Pieces, compressed in parallel
 * through std::async when more than one thread is allowed. The Pieces are emitted strictly in
 * queue order, so each entry comes out as one zlib stream.
 */
#include "backup/archive.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <system_error>
#include <thread>

#include "backup/backup_ui.h"
#include "backup/file_io.h"
#include "backup/zlib_pieces.h"
#include "core/cp1250.h"

namespace fs = std::filesystem;

namespace qor::backup {

namespace {

// Size of the read buffer, of the inflate output buffer and of the output space offered to each
// inflate call.
constexpr std::size_t kIoBuffer = 256 * 1024;

// Appends v as four bytes, lowest first, which is the order takeI32 reads back; 300, for example,
// gives 2C 01 00 00.
void putI32(std::string& out, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// A name as it may be shown in a message: Windows-1250 to UTF-8, control
// characters as \xNN, cut to a sensible length.
std::string printableName(std::string_view raw) {
    // Only the first 80 bytes are shown, so a 100-byte name becomes its first 80 bytes plus "...".
    // Control bytes are escaped before the code-page conversion: byte 0x0A appears as the four
    // characters \x0A, and the conversion sees no control bytes.
    std::string safe;
    for (unsigned char c : raw.substr(0, 80)) {
        if (c < 0x20 || c == 0x7F) {
            static const char* hex = "0123456789ABCDEF";
            safe += "\\x";
            safe += hex[c >> 4];
            safe += hex[c & 15];
        } else {
            safe.push_back(static_cast<char>(c));
        }
    }
    if (raw.size() > 80) safe += "...";
    return "\"" + cp1250ToUtf8(safe) + "\"";
}

// ---- reading ------------------------------------------------------------

class Source {
public:
    virtual ~Source() = default;
    // Returns the number of bytes delivered, up to n; Input treats 0 as the end and asks no
    // further.
    virtual std::size_t read(void* buf, std::size_t n) = 0;  // 0 at the end
};

class FdSource : public Source {
public:
    FdSource(int fd, fs::path path) : fd_(fd), path_(std::move(path)) {}
    // Each read starts at the descriptor's current position, so the caller decides where reading
    // begins (see the seek in ReadBackupArchive).
    std::size_t read(void* buf, std::size_t n) override { return readSome(fd_, buf, n, path_); }

private:
    int fd_;
    fs::path path_;
};

class MemorySource : public Source {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::size_t read(void* buf, std::size_t n) override {
        // n is clamped to what remains, so a read past the end returns 0 instead of copying beyond
        // the view; the viewed bytes must outlive the source.
        n = std::min(n, bytes_.size() - pos_);
        std::memcpy(buf, bytes_.data() + pos_, n);
        pos_ += n;
        return n;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

class Sink {
public:
    virtual ~Sink() = default;
    // Called in archive order for each entry: begin with the UTF-8 name and the declared size,
    // then data any number of times with inflated bytes, then end.
    virtual void begin(const std::string& nameUtf8, std::int32_t size) = 0;
    virtual void data(const unsigned char* p, std::size_t n) = 0;
    virtual void end() = 0;
};

// Buffers a Source in blocks of kIoBuffer. take() copies across block boundaries, while data(),
// available() and consume() let the inflater work on the buffered bytes in place.
class Input {
public:
    explicit Input(Source& src) : src_(src), buf_(new unsigned char[kIoBuffer]) {}

    // True when bytes are waiting (reads more when the buffer is used up).
    bool fill() {
        if (pos_ < end_) return true;
        if (eof_) return false;
        end_ = src_.read(buf_.get(), kIoBuffer);
        pos_ = 0;
        if (end_ == 0) eof_ = true;
        return end_ > 0;
    }
    void take(void* out, std::size_t n) {
        auto* p = static_cast<unsigned char*>(out);
        while (n > 0) {
            // Reached when the archive ends in the middle of a count, a length, a name or a size.
            if (!fill()) throw BackupError("Salvarea este incompleta (se termina prea devreme).");
            std::size_t k = std::min(n, end_ - pos_);
            std::memcpy(p, buf_.get() + pos_, k);
            pos_ += k;
            p += k;
            n -= k;
        }
    }
    std::int32_t takeI32() {
        unsigned char b[4];
        take(b, 4);
        // Joins the four bytes little-endian: bytes 01 00 00 00 give 1, and FF FF FF FF give -1
        // through the signed cast.
        return static_cast<std::int32_t>(std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 |
                                         std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24);
    }
    unsigned char* data() { return buf_.get() + pos_; }
    std::size_t available() const { return end_ - pos_; }
    void consume(std::size_t n) { pos_ += n; }

private:
    Source& src_;
    std::unique_ptr<unsigned char[]> buf_;  // not cleared: every byte is read before use
    std::size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
};

// The z_stream is zero-initialised, so zlib uses its default allocators. The destructor ends the
// stream on every exit from inflateEntry, thrown errors included.
struct Inflater {
    z_stream z{};
    bool live = false;
    Inflater() {
        if (inflateInit(&z) != Z_OK) throw BackupError("Memorie insuficienta pentru dezarhivare.");
        live = true;
    }
    ~Inflater() {
        if (live) inflateEnd(&z);
    }
};

// Inflates one entry's stream to its end and hands exactly `size` bytes to
// the sink; more output, less output or a damaged stream is an error.
void inflateEntry(Input& in, Sink& sink, std::int32_t size, const std::string& shown, unsigned char* out) {
    Inflater inf;
    std::uint64_t produced = 0;
    for (;;) {
        // The buffer is refilled only when it is empty; a stream that needs more input than the
        // archive holds is reported as a truncated entry.
        if (in.available() == 0 && !in.fill())
            throw BackupError("Salvarea este incompleta: fisierul " + shown + " se termina prea devreme.");
        inf.z.next_in = in.data();
        inf.z.avail_in = static_cast<uInt>(in.available());
        inf.z.next_out = out;
        inf.z.avail_out = static_cast<uInt>(kIoBuffer);
        int rc = inflate(&inf.z, Z_NO_FLUSH);
        // Only the bytes inflate used are consumed. After Z_STREAM_END the rest stays buffered as
        // the start of the next entry, and this is how entries are found without a stored
        // compressed length.
        in.consume(in.available() - inf.z.avail_in);
        std::size_t got = kIoBuffer - inf.z.avail_out;
        if (got > 0) {
            produced += got;
            // The running total is checked before the output reaches the sink, so the sink never
            // gets more than size bytes: with size 10, a first output of 12 bytes throws and none
            // of it is passed on.
            if (produced > static_cast<std::uint64_t>(size))
                throw BackupError("Fisierul " + shown + " din salvare are mai multe date decat declara (" +
                                  std::to_string(size) + " octeti).");
            sink.data(out, got);
        }
        // Z_OK and Z_BUF_ERROR go round again, because the output buffer was full or more input is
        // needed.
        if (rc == Z_STREAM_END) break;
        if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_STREAM_ERROR)
            throw BackupError("Date deteriorate in fisierul " + shown + " din salvare.");
        if (rc == Z_MEM_ERROR) throw BackupError("Memorie insuficienta pentru dezarhivare.");
    }
    // A stream that ends before size bytes came out is refused as well; size 0 with an empty
    // stream passes.
    if (produced != static_cast<std::uint64_t>(size))
        throw BackupError("Fisierul " + shown + " din salvare are mai putine date decat declara (" +
                          std::to_string(produced) + " din " + std::to_string(size) + " octeti).");
}

// Reads a whole archive into the sink. Returns the entry count; throws
// BackupError at the first fault.
int readArchive(Source& src, Sink& sink, const ArchiveLimits& limits, BackupUi* ui,
                std::vector<ArchiveEntryInfo>* list) {
    Input in(src);
    std::int32_t n = in.takeI32();
    // When the count is zero or negative, only its four bytes are read and the rest of the input
    // is never examined.
    if (n <= 0) return 0;
    // The count is checked before the first entry. Each size is then added to the 64-bit running
    // total, which is checked before that entry is inflated.
    if (n > limits.maxEntries)
        throw BackupError("Salvarea declara prea multe fisiere (" + std::to_string(n) + ").");
    if (ui) ui->progressStart(n);
    std::uint64_t total = 0;
    std::string raw;
    std::unique_ptr<unsigned char[]> out(new unsigned char[kIoBuffer]);
    for (std::int32_t i = 0; i < n; ++i) {
        // Progress positions run from 1 to n, one step as each entry begins.
        if (ui) ui->progressStep(i + 1);
        std::int32_t len = in.takeI32();
        if (len <= 0 || len > 255)
            throw BackupError("Nume de fisier nepermis in salvare (lungime " + std::to_string(len) + ").");
        raw.resize(static_cast<std::size_t>(len));
        in.take(raw.data(), raw.size());
        // The check works on the raw Windows-1250 bytes, and only an accepted name is converted to
        // UTF-8 for the sink and the list.
        if (auto why = checkEntryName(raw); !why.empty())
            throw BackupError("Nume de fisier nepermis in salvare: " + printableName(raw) + " (" + why + ").");
        std::string name = cp1250ToUtf8(raw);
        std::string shown = "\"" + name + "\"";
        std::int32_t size = in.takeI32();
        if (size < 0)
            throw BackupError("Dimensiune nepermisa pentru fisierul " + shown + " din salvare (" +
                              std::to_string(size) + ").");
        total += static_cast<std::uint64_t>(size);
        if (total > limits.maxTotalSize)
            throw BackupError("Salvarea depaseste limita de " + std::to_string(limits.maxTotalSize) +
                              " octeti necomprimati.");
        sink.begin(name, size);
        inflateEntry(in, sink, size, shown, out.get());
        sink.end();
        // An entry is listed only after its stream has inflated to exactly its declared size.
        if (list) list->push_back({name, size});
    }
    return n;
}

// Accepts everything and keeps nothing, so readArchive's checks run with no output.
class DiscardSink : public Sink {
public:
    void begin(const std::string&, std::int32_t) override {}
    void data(const unsigned char*, std::size_t) override {}
    void end() override {}
};

// Unpacks into a staging folder inside the target; commit() moves the files
// into the target, and anything else removes the staging folder.
class FolderSink : public Sink {
public:
    explicit FolderSink(fs::path target) : target_(std::move(target)) {
        // The process id and a process-wide counter give each sink its own staging name, in this
        // process and in others, e.g. ".qor-unpack-4242-0" and then ".qor-unpack-4242-1".
        static std::atomic<unsigned> counter{0};
        std::error_code ec;
        // Whether the target existed is recorded before it is created, so the destructor removes
        // only a folder this sink made.
        createdTarget_ = !fs::exists(target_, ec);
        fs::create_directories(target_, ec);
        if (ec || !fs::is_directory(target_))
            throw BackupError(ioMessage("Nu pot crea folderul", target_, ec.value()));
        staging_ = target_ / (".qor-unpack-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A leftover folder of the same name is removed first, because create_directory reports
        // false for a folder that already exists.
        fs::remove_all(staging_, ec);
        if (!fs::create_directory(staging_, ec) || ec)
            throw BackupError(ioMessage("Nu pot crea folderul", staging_, ec.value()));
    }
    ~FolderSink() override {
        // The open entry file is closed before its folder is removed.
        cur_.reset();
        std::error_code ec;
        fs::remove_all(staging_, ec);
        if (createdTarget_ && !committed_) fs::remove(target_, ec);  // only when empty
    }
    void begin(const std::string& name, std::int32_t) override {
        curPath_ = staging_ / fs::path(name);
        cur_ = createForWrite(curPath_);
        // A name that appears twice in the archive is listed once, so commit moves it once; both
        // entries write to the same staging path.
        if (std::find(names_.begin(), names_.end(), name) == names_.end()) names_.push_back(name);
    }
    void data(const unsigned char* p, std::size_t n) override { writeAll(cur_.get(), p, n, curPath_); }
    void end() override { cur_.closeChecked(curPath_); }

    // Called after readArchive has returned. Every name is checked against the target before any
    // file moves, so a folder standing in the way fails with the target untouched; symlink_status
    // keeps a link from being followed to a folder.
    void commit() {
        // Nothing may stand in the way of a rename: check first, then move.
        for (const auto& name : names_) {
            std::error_code ec;
            auto st = fs::symlink_status(target_ / fs::path(name), ec);
            if (!ec && fs::is_directory(st))
                throw BackupError("In folderul " + target_.string() + " exista un folder cu numele \"" + name +
                                  "\".");
        }
        for (const auto& name : names_) moveFile(staging_ / fs::path(name), target_ / fs::path(name));
        // From here on the destructor keeps the target folder, though it still removes the staging
        // folder.
        committed_ = true;
    }

private:
    fs::path target_, staging_, curPath_;
    Fd cur_;
    std::vector<std::string> names_;
    bool createdTarget_ = false;
    bool committed_ = false;
};

// ---- writing ------------------------------------------------------------

struct Piece {
    // The first piece of the archive also carries the entry count. An entry's first piece carries
    // its header (name length, name, size) and the two zlib header bytes, and its later pieces
    // have an empty prefix.
    std::string prefix;  // archive bytes before the piece (count, entry header, zlib header)
    bool endsEntry = false;
    std::future<DeflatedPiece> pending;  // parallel run
    DeflatedPiece done;                  // sequential run
};

}  // namespace

// Returns the first reason found, in this order: empty, too long, then a control byte or a slash
// byte by byte, then a drive, then exactly "." or "..". "C:x" is refused as a drive, while "1:x"
// and "..a" pass.
std::string checkEntryName(std::string_view name) {
    if (name.empty()) return "nume gol";
    if (name.size() > 255) return "nume mai lung de 255 de caractere";
    // Only what could reach outside the folder is refused: a name such as
    // "Lista..final.rtf" is an ordinary file name.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) return "caracter de control";
        if (c == '/' || c == '\\') return "contine un folder";
    }
    const unsigned char first = static_cast<unsigned char>(name[0]);
    if (name.size() >= 2 && name[1] == ':' && ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')))
        return "contine o unitate de disc";
    if (name == "." || name == "..") return "nume de folder";
    return {};
}

// Each reason is tested on the name as it will be stored: the UTF-8 and Windows-1250 tests first,
// then the size, then checkEntryName on the converted bytes. Empty files and entries that are not
// regular files are dropped with no line in skipped, while a 3 GiB file appears there as "<name>:
// fisier mai mare de 2 GiB".
std::vector<fs::path> archivableFiles(const fs::path& folder, std::vector<std::string>* skipped) {
    std::vector<fs::path> files;
    std::error_code dirError;
    fs::directory_iterator it(folder, dirError);
    if (dirError) throw BackupError(ioMessage("Nu pot citi folderul", folder, dirError.value()));
    for (const auto& e : it) {
        std::error_code ec;
        if (!e.is_regular_file(ec) || ec) continue;
        auto size = e.file_size(ec);
        if (ec || size == 0) continue;
        std::string name = e.path().filename().string();
        std::string why;
        if (!isValidUtf8(name) || !cp1250Lossless(name))
            why = "numele nu se poate scrie in Windows-1250";
        else if (size > static_cast<std::uintmax_t>(INT32_MAX))
            why = "fisier mai mare de 2 GiB";
        else
            why = checkEntryName(utf8ToCp1250(name));
        if (!why.empty()) {
            if (skipped) skipped->push_back(name + ": " + why);
            continue;
        }
        files.push_back(e.path());
    }
    return files;
}

ArchiveResult WriteBackupArchive(const fs::path& source, const fs::path& archive, BackupUi* ui,
                                 const WriteOptions& opt) {
    ArchiveResult r;
    fs::path part;
    try {
        auto files = archivableFiles(source, &r.skipped);
        if (files.empty()) {
            r.ok = true;
            return r;
        }
        // hardware_concurrency may report 0, hence the floor of 1; chunk is kept at 1 or more so
        // that every read advances done.
        unsigned threads = opt.threads ? opt.threads : std::max(1u, std::thread::hardware_concurrency());
        const std::size_t chunk = std::max<std::size_t>(opt.chunkSize, 1);
        // With 4 threads up to 5 pieces may be queued: the submit that brings the queue to 5 emits
        // the oldest piece first, waiting for it if needed. With one thread each piece is emitted
        // as soon as it is made.
        const std::size_t inFlight = threads > 1 ? threads + 1 : 1;

        part = archive;
        // The temporary name carries the process id, so two processes writing the same archive do
        // not share it; it is removed at the end unless the rename succeeded.
        part += ".part" + std::to_string(::getpid());
        Fd out = createForWrite(part);
        std::deque<Piece> queue;
        unsigned long adler = 1;

        // Pieces leave strictly in submission order, so each piece's bytes follow their prefix
        // even when later tasks finish first, and get() rethrows an exception thrown inside the
        // task. Each piece's checksum is folded into the running Adler-32, which starts at 1.
        // After an entry's last piece the value is written as the four-byte big-endian trailer of
        // a zlib stream and reset for the next entry.
        auto emitFront = [&] {
            Piece p = std::move(queue.front());
            queue.pop_front();
            DeflatedPiece d = threads > 1 ? p.pending.get() : std::move(p.done);
            std::string bytes = std::move(p.prefix);
            bytes += d.bytes;
            adler = combineAdler(adler, d.adler, d.length);
            if (p.endsEntry) {
                for (int shift = 24; shift >= 0; shift -= 8)
                    bytes.push_back(static_cast<char>((adler >> shift) & 0xFF));
                adler = 1;
            }
            writeAll(out.get(), bytes.data(), bytes.size(), part);
        };
        auto submit = [&](Piece p, std::string input, std::string dict, bool last) {
            if (threads > 1) {
                // The task owns moved copies of the input and the window, so it does not depend on
                // locals that change after submit returns.
                p.pending = std::async(std::launch::async, [in = std::move(input), d = std::move(dict), last] {
                    return deflatePiece(in, d, last);
                });
            } else {
                p.done = deflatePiece(input, dict, last);
            }
            queue.push_back(std::move(p));
            while (queue.size() >= inFlight) emitFront();
        };

        if (ui) ui->progressStart(static_cast<int>(files.size()));
        std::string header;
        // The file count goes into the header buffer first, so it ends up in the first piece's
        // prefix.
        putI32(header, static_cast<std::int32_t>(files.size()));
        for (std::size_t i = 0; i < files.size(); ++i) {
            // Progress positions run from 0 here, the index of the file being packed.
            if (ui) ui->progressStep(static_cast<int>(i));
            const fs::path& f = files[i];
            Fd in = openForRead(f);
            struct stat st {};
            if (::fstat(in.get(), &st) != 0) throw BackupError(ioMessage("Nu pot citi fisierul", f, errno));
            // The size comes again from the open file rather than from the listing, and this size
            // is both what the header declares and how many bytes are read.
            if (st.st_size > INT32_MAX) throw BackupError("Fisierul " + f.string() + " este prea mare.");
            const auto size = static_cast<std::size_t>(st.st_size);
            std::string name = utf8ToCp1250(f.filename().string());
            putI32(header, static_cast<std::int32_t>(name.size()));
            header += name;
            putI32(header, static_cast<std::int32_t>(size));
            header.append(reinterpret_cast<const char*>(kZlibHeader), 2);

            std::string dict;
            std::size_t done = 0;
            // The do-while gives every entry at least one piece. Even a file found empty when
            // opened gets a header, a last piece and a trailer, which form a complete stream.
            do {
                std::size_t n = std::min(chunk, size - done);
                std::string input(n, '\0');
                readExact(in.get(), input.data(), n, f);
                done += n;
                bool last = done == size;
                // The window the next piece is primed with: the last 32 KiB before it.
                std::string nextDict;
                // With chunks of 32 KiB or more the window is the tail of the chunk alone. Smaller
                // chunks add up: 10 KiB chunks give windows of 10, 20, 30 and then 32 KiB (40
                // trimmed to its last 32).
                if (input.size() >= kDeflateWindow) {
                    nextDict = input.substr(input.size() - kDeflateWindow);
                } else {
                    nextDict = dict + input;
                    if (nextDict.size() > kDeflateWindow) nextDict.erase(0, nextDict.size() - kDeflateWindow);
                }
                Piece p;
                // The header, which is empty after a file's first piece, is handed over and
                // cleared so the next file's header starts fresh.
                p.prefix = std::move(header);
                header.clear();
                p.endsEntry = last;
                submit(std::move(p), std::move(input), std::move(dict), last);
                dict = std::move(nextDict);
            } while (done < size);
            r.list.push_back({f.filename().string(), static_cast<std::int32_t>(size)});
        }
        while (!queue.empty()) emitFront();
        // The file is synced and closed before the rename, so the archive name is taken over only
        // by a complete file.
        syncFd(out.get(), part);
        out.closeChecked(part);
        if (::rename(part.c_str(), archive.c_str()) != 0)
            throw BackupError(ioMessage("Nu pot scrie fisierul", archive, errno));
        part.clear();
        r.entries = static_cast<int>(files.size());
        r.ok = true;
    } catch (const std::exception& e) {
        // On any failure the partial list is dropped. Only the temporary file was written, and
        // when the queue is destroyed during unwinding, futures from std::async wait for their
        // tasks.
        r.ok = false;
        r.error = e.what();
        r.list.clear();
    }
    // part is empty only after a successful rename or when there was nothing to write; otherwise
    // the temporary file is removed.
    if (!part.empty()) {
        std::error_code ec;
        fs::remove(part, ec);
    }
    return r;
}

ArchiveResult ReadBackupArchive(const fs::path& archive, const fs::path& target, BackupUi* ui,
                                const ArchiveLimits& limits) {
    ArchiveResult r;
    try {
        Fd fd = openForRead(archive);
        // Peek at the count: an archive that holds nothing writes nothing.
        {
            // The probe's Input may read up to 256 KiB from the descriptor, not just four bytes,
            // hence the seek back to the start before the real read.
            FdSource probe(fd.get(), archive);
            Input in(probe);
            if (in.takeI32() <= 0) {
                // This return comes before any FolderSink exists, so a count of 0 or less does not
                // create the target.
                r.ok = true;
                return r;
            }
        }
        if (::lseek(fd.get(), 0, SEEK_SET) != 0) throw BackupError(ioMessage("Nu pot citi fisierul", archive, errno));
        FdSource src(fd.get(), archive);
        // The sink creates the target and the staging folder only now. If readArchive or commit
        // throws, its destructor removes the staging folder, and also a target it created when
        // that target is empty.
        FolderSink sink(target);
        r.entries = readArchive(src, sink, limits, ui, &r.list);
        sink.commit();
        r.ok = true;
    } catch (const std::exception& e) {
        r.ok = false;
        r.error = e.what();
        // entries is cleared too, because a failing commit comes after readArchive has set it.
        r.entries = 0;
        r.list.clear();
    }
    return r;
}

namespace {
// Lists the entries of an archive opened by open(), which returns its Source.
template <class Open>
ArchiveResult listEntries(Open&& open, const ArchiveLimits& limits) {
    ArchiveResult r;
    try {
        // open() runs inside the try, so a file that cannot be opened is also reported through
        // r.error.
        auto src = open();
        DiscardSink sink;
        r.entries = readArchive(*src, sink, limits, nullptr, &r.list);
        r.ok = true;
    } catch (const std::exception& e) {
        r.ok = false;
        r.error = e.what();
        r.list.clear();
    }
    return r;
}
}  // namespace

ArchiveResult ListBackupArchive(const fs::path& archive, const ArchiveLimits& limits) {
    // The descriptor lives in this frame, so it stays open while listEntries reads through the
    // FdSource, which holds only the number.
    Fd fd;
    return listEntries(
        [&] {
            fd = openForRead(archive);
            return std::make_unique<FdSource>(fd.get(), archive);
        },
        limits);
}

ArchiveResult ListBackupArchiveBytes(std::string_view bytes, const ArchiveLimits& limits) {
    // The bytes are read in place and are needed only for the length of this call.
    return listEntries([&] { return std::make_unique<MemorySource>(bytes); }, limits);
}

}  // namespace qor::backup
