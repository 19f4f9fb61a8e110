/*
 * Reads and writes dBase table files through one file descriptor. parseHeader and buildHeader
 * convert between header bytes and a DbfHeader. encodeField and decodeField convert each field's
 * bytes to and from a Value, and encodeRecord and decodeRecord apply them at the header's offsets.
 * DbfFile re-reads the header before each read and appends under the write lock: it writes the
 * record first, then the count, then syncs. It uses byte-range locks at kOpenByte and kWriteByte.
 * create and writeWhole build a whole file in memory and write it in one atomic step.
 */
#include "store/dbf_table.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/cp1250.h"
#include "core/files.h"
#include "core/text.h"
#include "store/io_stats.h"
#include "store/number_text.h"

namespace qor::store {

namespace fs = std::filesystem;

namespace {

// Describes the current errno, so it is called inside the throw that follows the failing call.
std::string errnoText() { return std::strerror(errno); }

// Little-endian: the bytes 01 02 00 00 give 0x0201, which is 513.
std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
// Writes the low byte first, the inverse of le32.
void put32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put16(char* p, std::uint16_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}

// With an empty table name the suffix is empty, so messages name no table.
std::string tableLabel(const std::string& table) { return table.empty() ? std::string() : " din tabela " + table; }

// dBase keeps the year as years since 1900 in one byte, clamped at 0 for earlier years.
void fillToday(char* p) {
    DateTime now = localNow();
    p[0] = static_cast<char>(std::max(0, now.date.year - 1900) & 0xFF);
    p[1] = static_cast<char>(now.date.month);
    p[2] = static_cast<char>(now.date.day);
}

// Loops until all n bytes arrive and retries reads interrupted by a signal. A zero return means
// the file ended early, which is reported as a truncated table.
void preadAll(int fd, char* buf, size_t n, std::uint64_t off, const fs::path& p) {
    size_t done = 0;
    while (done < n) {
        ssize_t r = io::pread(fd, buf + done, n - done, off + done);
        if (r < 0) {
            if (errno == EINTR) continue;
            throw StoreError("Eroare la citirea tabelei " + p.string() + ": " + errnoText());
        }
        if (r == 0) throw StoreError("Tabela " + p.string() + " este trunchiata");
        done += static_cast<size_t>(r);
    }
}

std::uint64_t fileSizeOf(int fd, const fs::path& p) {
    struct stat st{};
    if (io::fstat(fd, &st) != 0) throw StoreError("Nu se poate citi tabela " + p.string() + ": " + errnoText());
    return static_cast<std::uint64_t>(st.st_size);
}

// A name has 1 to 10 characters, starts with a letter, and continues with letters, digits or
// underscores. For example, "2ND" and "NUME-X" are both rejected.
bool validName(std::string_view n) {
    if (n.empty() || n.size() > 10) return false;
    if (!((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= 'a' && n[0] <= 'z'))) return false;
    for (char c : n)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

}  // namespace

void checkFieldList(const FieldList& fields) {
    if (fields.empty()) throw StoreError("O tabela trebuie sa aiba cel putin un camp");
    if (fields.size() > 255) throw StoreError("Prea multe campuri intr-o tabela");
    // Starts at 1 for the deletion flag byte that begins every record.
    int total = 1;
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fields[i];
        if (!validName(f.name)) throw StoreError("Nume de camp invalid: \"" + f.name + "\"");
        // Names are compared without regard to case, so "Nume" and "NUME" clash.
        for (size_t j = 0; j < i; ++j)
            if (iequalsAscii(fields[j].name, f.name)) throw StoreError("Campul " + f.name + " apare de doua ori");
        bool ok = false;
        switch (f.type) {
            case 'C': ok = f.width >= 1 && f.width <= 254 && f.decimals == 0; break;
            // The limit decimals <= width - 2 leaves room for the dot and one digit. N(5,3)
            // passes; N(5,4) is rejected.
            case 'N': ok = f.width >= 1 && f.width <= 20 && f.decimals >= 0 && f.decimals <= 15 &&
                           (f.decimals == 0 || f.decimals <= f.width - 2); break;
            case 'D': ok = f.width == 8 && f.decimals == 0; break;
            default: ok = false;
        }
        if (!ok)
            throw StoreError("Campul " + f.name + " are tipul sau marimea invalida (" + std::string(1, f.type) + "(" +
                             std::to_string(f.width) + "," + std::to_string(f.decimals) + "))");
        total += f.width;
    }
    // The record length is stored in 16 bits on disk.
    if (total > 65535) throw StoreError("Inregistrarea este prea lunga");
}

DbfHeader parseHeader(std::string_view bytes, std::uint64_t fileSize, const std::string& file) {
    auto bad = [&](const std::string& why) { return StoreError("Tabela " + file + " este deteriorata: " + why); };
    if (bytes.size() < 32 || fileSize < 32) throw bad("fisierul este trunchiat (antet incomplet)");
    auto u = reinterpret_cast<const unsigned char*>(bytes.data());
    DbfHeader h;
    h.version = u[0];
    h.recordCount = le32(u + 4);
    h.headerLength = le16(u + 8);
    h.recordLength = le16(u + 10);
    h.generation = le32(u + 16);
    h.languageDriver = u[29];
    // Accepts any version byte whose low three bits are 3, 4 or 5, plus the exact bytes listed.
    // For example, 0x83 passes through its low bits.
    const int low = h.version & 0x07;
    if (low != 3 && low != 4 && low != 5 && h.version != 0x30 && h.version != 0x31 && h.version != 0x32 &&
        h.version != 0x02)
        throw bad("nu este o tabela dBase (versiunea " + std::to_string(h.version) + ")");
    if (h.headerLength < 33) throw bad("lungimea antetului este prea mica");
    if (h.headerLength > fileSize) throw bad("lungimea antetului depaseste marimea fisierului");
    // The caller may pass fewer bytes than the header claims, and then this is reported as
    // truncation rather than read past the end.
    if (bytes.size() < h.headerLength) throw bad("fisierul este trunchiat (antet incomplet)");
    if (h.recordLength < 1) throw bad("lungimea inregistrarii este zero");
    // Field descriptors up to the 0x0D terminator.
    size_t pos = 32;
    int offset = 1;
    bool terminated = false;
    // Each descriptor is 32 bytes long. A partial descriptor before the header end stops the loop
    // without the terminator, which fails the check after the loop.
    while (pos < h.headerLength) {
        if (u[pos] == 0x0D) {
            terminated = true;
            break;
        }
        if (pos + 32 > h.headerLength) break;
        FieldDef f;
        size_t n = 0;
        while (n < 11 && u[pos + n] != 0) ++n;
        f.name = trim(std::string_view(bytes.data() + pos, n));
        f.type = static_cast<char>(u[pos + 11]);
        f.width = u[pos + 16];
        f.decimals = u[pos + 17];
        if (f.type == 'C' && f.decimals != 0 && h.version != 0x30) {
            // Clipper and some others keep wide character fields' high byte here.
            f.width += 256 * f.decimals;
            f.decimals = 0;
        }
        if (f.width < 1) throw bad("campul " + f.name + " are lungimea zero");
        // A blank name becomes F plus the field's 1-based position, such as F3 for the third
        // field.
        if (f.name.empty()) f.name = std::string(1, 'F').append(std::to_string(h.fields.size() + 1));
        for (const auto& g : h.fields)
            if (iequalsAscii(g.name, f.name)) {
                // A duplicate name gets its position appended: a second NUME at position 4 becomes
                // NUME_4. The new name is not checked again.
                f.name.append(1, '_').append(std::to_string(h.fields.size() + 1));
                break;
            }
        // Offsets start at 1, after the flag byte, and grow by each width.
        h.offsets.push_back(offset);
        offset += f.width;
        h.fields.push_back(std::move(f));
        pos += 32;
    }
    if (!terminated) throw bad("lista campurilor nu se termina cu 0x0D");
    if (h.fields.empty()) throw bad("tabela nu are campuri");
    // The widths plus the flag byte must add up to the stored record length.
    if (offset != h.recordLength)
        throw bad("lungimea inregistrarii (" + std::to_string(h.recordLength) +
                  ") nu se potriveste cu suma campurilor (" + std::to_string(offset) + ")");
    // Computed in 64 bits, so the count times the length cannot overflow before the comparison.
    std::uint64_t need = std::uint64_t(h.headerLength) + std::uint64_t(h.recordCount) * h.recordLength;
    if (need > fileSize)
        throw bad("fisierul este trunchiat: antetul cere " + std::to_string(need) + " octeti, fisierul are " +
                  std::to_string(fileSize));
    return h;
}

// checkFieldList runs first, so each name fits its zero-filled 11-byte slot with NUL padding.
// Three fields give a header length of 32 + 96 + 1 = 129.
std::string buildHeader(const FieldList& fields, std::uint32_t count, std::uint32_t generation) {
    checkFieldList(fields);
    std::string h(32 + 32 * fields.size() + 1, '\0');
    h[0] = 0x03;
    fillToday(&h[1]);
    put32(&h[4], count);
    // The 255-field limit keeps this at most 8193, so it fits 16 bits.
    put16(&h[8], static_cast<std::uint16_t>(h.size()));
    int rl = 1;
    for (const auto& f : fields) rl += f.width;
    // The total of at most 65535 was already checked.
    put16(&h[10], static_cast<std::uint16_t>(rl));
    put32(&h[16], generation);
    // Per the file's header comment, 0xC8 marks Windows-1250.
    h[29] = static_cast<char>(0xC8);
    for (size_t i = 0; i < fields.size(); ++i) {
        char* d = &h[32 + 32 * i];
        std::memcpy(d, fields[i].name.data(), fields[i].name.size());
        d[11] = fields[i].type;
        d[16] = static_cast<char>(fields[i].width);
        d[17] = static_cast<char>(fields[i].decimals);
    }
    h.back() = 0x0D;
    return h;
}

Value decodeField(const FieldDef& f, std::string_view raw) {
    switch (f.type) {
        case 'N':
        case 'F': {
            auto t = trimView(raw);
            // Blanks or any '*' in the field read as null.
            if (t.empty() || t.find('*') != std::string_view::npos) return {};
            if (t[0] == '+') t.remove_prefix(1);
            // Text without a dot or exponent is tried as an integer first. It must be consumed
            // entirely, and an overflow falls through to the double parse below.
            if (t.find('.') == std::string_view::npos && t.find_first_of("eE") == std::string_view::npos) {
                long long v = 0;
                auto r = std::from_chars(t.data(), t.data() + t.size(), v);
                if (r.ec == std::errc() && r.ptr == t.data() + t.size()) return Value(v);
            }
            double d = 0;
            auto r = std::from_chars(t.data(), t.data() + t.size(), d);
            if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(d)) return {};
            // A whole value in a field with no decimals becomes an integer. For example, "12.0"
            // gives 12, while a magnitude of 9e15 or more stays a double.
            if (f.decimals == 0 && d == std::trunc(d) && std::fabs(d) < 9e15) return Value(static_cast<long long>(d));
            return Value(d);
        }
        case 'D': {
            // Only exactly 8 digits in YYYYMMDD order pass. Any impossible date, such as
            // "00000000", fails isValidDate and gives null.
            if (raw.size() != 8) return {};
            int v[3] = {0, 0, 0};
            const int len[3] = {4, 2, 2};
            size_t p = 0;
            for (int k = 0; k < 3; ++k) {
                for (int i = 0; i < len[k]; ++i, ++p) {
                    char c = raw[p];
                    if (c < '0' || c > '9') return {};
                    v[k] = v[k] * 10 + (c - '0');
                }
            }
            if (!isValidDate(v[0], v[1], v[2])) return {};
            return Value(Date{v[0], v[1], v[2]});
        }
        default: {
            // Trailing blanks and NULs are stripped, leading ones are kept, and the rest is
            // converted from Windows-1250 to UTF-8.
            size_t e = raw.size();
            while (e > 0 && (raw[e - 1] == ' ' || raw[e - 1] == '\0')) --e;
            return Value(cp1250ToUtf8(raw.substr(0, e)));
        }
    }
}

std::vector<Value> decodeRecord(const DbfHeader& h, std::string_view record) {
    std::vector<Value> out;
    out.reserve(h.fields.size());
    for (size_t i = 0; i < h.fields.size(); ++i) {
        size_t off = static_cast<size_t>(h.offsets[i]);
        size_t w = static_cast<size_t>(h.fields[i].width);
        // A field lying past the end of a short record decodes as null instead of reading out of
        // range.
        if (off + w > record.size()) {
            out.emplace_back();
            continue;
        }
        out.push_back(decodeField(h.fields[i], record.substr(off, w)));
    }
    return out;
}

std::string encodeField(const FieldDef& f, const Value& v, const std::string& table) {
    const size_t w = static_cast<size_t>(f.width);
    auto fieldErr = [&](const std::string& why) {
        return StoreError("Valoare invalida pentru campul " + f.name + tableLabel(table) + ": " + why);
    };
    switch (f.type) {
        case 'N':
        case 'F': {
            // Null, or text that is only blanks, becomes a field of all blanks.
            if (v.isNull() || (v.isText() && trimView(std::get<std::string>(v.storage())).empty()))
                return std::string(w, ' ');
            std::string text;
            if (v.isDate()) throw fieldErr("o data nu poate fi scrisa intr-un camp numeric");
            if (v.isReal()) {
                double d = std::get<double>(v.storage());
                if (!std::isfinite(d)) throw fieldErr("numar invalid");
                // Values under 9e14 go through Fixed, rounded to at most 4 decimals, and any
                // further decimals of the field are padded with zeros below. Larger values are
                // printed directly with the field's decimals.
                if (std::fabs(d) < 9e14) {
                    Fixed fx = fixedRoundTo(doubleToFixed(d), std::min(f.decimals, 4));
                    text = formatFixed(fx);
                } else {
                    char buf[400];
                    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, f.decimals);
                    text.assign(buf, r.ptr);
                }
            } else if (v.isInt()) {
                text = std::to_string(std::get<std::int64_t>(v.storage()));
            } else {
                // Text is parsed as a fixed number. Text that does not parse is an error naming
                // the value.
                auto fx = parseFixed(std::get<std::string>(v.storage()));
                if (!fx) throw fieldErr("\"" + std::get<std::string>(v.storage()) + "\" nu este un numar");
                text = formatFixed(fixedRoundTo(*fx, std::min(f.decimals, 4)));
            }
            // Exactly f.decimals decimals.
            size_t dot = text.find('.');
            std::string intPart = dot == std::string::npos ? text : text.substr(0, dot);
            std::string frac = dot == std::string::npos ? std::string() : text.substr(dot + 1);
            if (f.decimals == 0) {
                if (!frac.empty()) {
                    // Rounded to a whole number, halves away from zero.
                    Fixed fx = parseFixedOr0(text);
                    intPart = std::to_string(fixedRound(fx));
                }
                text = intPart;
            } else {
                // Extra decimals are cut without rounding, then zeros fill the rest. "1.2345" in
                // N(8,2) gives "1.23", and the integer text "5" in N(8,2) gives "5.00".
                if (frac.size() > static_cast<size_t>(f.decimals)) frac.resize(static_cast<size_t>(f.decimals));
                frac.append(static_cast<size_t>(f.decimals) - frac.size(), '0');
                text = intPart + "." + frac;
            }
            // Rounding can leave "-0", which is written as "0".
            if (text == "-0") text = "0";
            // Example: 12345 does not fit N(4,0) and throws.
            if (text.size() > w)
                throw fieldErr("numarul " + text + " nu incape in " + std::to_string(f.width) + " caractere");
            // Right-aligned with leading blanks: "2.50" in a field of width 6 becomes "  2.50".
            return std::string(w - text.size(), ' ') + text;
        }
        case 'D': {
            if (v.isNull()) return std::string(w, ' ');
            if (v.isText() && trimView(std::get<std::string>(v.storage())).empty()) return std::string(w, ' ');
            auto d = v.toDate();
            // Integers and reals are refused even when toDate could convert them.
            if (!d || v.isInt() || v.isReal()) throw fieldErr("\"" + v.toText() + "\" nu este o data");
            if (d->year < 1 || d->year > 9999) throw fieldErr("anul este in afara intervalului");
            char buf[16];
            std::snprintf(buf, sizeof buf, "%04d%02d%02d", d->year, d->month, d->day);
            return std::string(buf, 8);
        }
        default: {
            // Converted to Windows-1250, then cut to the width in bytes and padded with trailing
            // blanks.
            std::string t = utf8ToCp1250(v.toText());
            if (t.size() > w) t.resize(w);
            t.append(w - t.size(), ' ');
            return t;
        }
    }
}

std::string encodeRecord(const DbfHeader& h, const std::vector<Value>& values, const std::string& table) {
    // Starts as all blanks, so the flag byte is a blank, meaning a live record. Missing trailing
    // values encode as null and extra values are ignored.
    std::string rec(h.recordLength, ' ');
    for (size_t i = 0; i < h.fields.size(); ++i) {
        static const Value kNull;
        const Value& v = i < values.size() ? values[i] : kNull;
        std::string f = encodeField(h.fields[i], v, table);
        std::memcpy(&rec[static_cast<size_t>(h.offsets[i])], f.data(), f.size());
    }
    return rec;
}

std::vector<DbfFile::Record> readTableBytes(std::string_view bytes, const std::string& file) {
    // Works like readAll, but on bytes in memory. parseHeader has already checked that the bytes
    // cover every counted record, so the substr below stays in range.
    DbfHeader h = parseHeader(bytes, bytes.size(), file);
    std::vector<DbfFile::Record> out;
    for (std::uint32_t i = 0; i < h.recordCount; ++i) {
        std::string_view rec = bytes.substr(h.headerLength + std::uint64_t(i) * h.recordLength, h.recordLength);
        // Records flagged '*' are skipped, but numbering still follows file position.
        if (rec[0] == '*') continue;
        out.push_back({i + 1, decodeRecord(h, rec)});
    }
    return out;
}

// ---- DbfFile

DbfFile DbfFile::open(const fs::path& p, bool readOnly) {
    DbfFile f;
    f.path_ = p;
    f.readOnly_ = readOnly;
    // Read-write is tried unless read-only is requested. If it fails, a read-only open follows and
    // readOnly_ records the mode actually obtained.
    if (!readOnly) f.fd_ = io::open(p.c_str(), O_RDWR | O_CLOEXEC);
    if (f.fd_ < 0) {
        f.fd_ = io::open(p.c_str(), O_RDONLY | O_CLOEXEC);
        f.readOnly_ = true;
    }
    if (f.fd_ < 0) throw StoreError("Nu se poate deschide tabela " + p.string() + ": " + errnoText());
    // The header is checked at open so a damaged file fails here. The parsed result is discarded.
    f.readHeader();
    return f;
}

// The source's descriptor is set to -1 so its destructor does not close the moved descriptor.
DbfFile::DbfFile(DbfFile&& o) noexcept : path_(std::move(o.path_)), fd_(o.fd_), readOnly_(o.readOnly_) { o.fd_ = -1; }
DbfFile& DbfFile::operator=(DbfFile&& o) noexcept {
    if (this != &o) {
        // Any descriptor this object already holds is closed before it takes the other one.
        if (fd_ >= 0) ::close(fd_);
        path_ = std::move(o.path_);
        fd_ = o.fd_;
        readOnly_ = o.readOnly_;
        o.fd_ = -1;
    }
    return *this;
}
DbfFile::~DbfFile() {
    if (fd_ >= 0) io::close(fd_);
}

DbfHeader DbfFile::readHeader() const {
    std::uint64_t size = fileSizeOf(fd_, path_);
    if (size < 32) throw StoreError("Tabela " + path_.string() + " este deteriorata: fisierul este trunchiat (antet incomplet)");
    // One read for the usual header (up to 4 KiB: about 120 fields), a
    // second one only for a longer one.
    std::string buf(static_cast<std::size_t>(std::min<std::uint64_t>(size, 4096)), '\0');
    preadAll(fd_, buf.data(), buf.size(), 0, path_);
    std::uint16_t hl = le16(reinterpret_cast<unsigned char*>(buf.data()) + 8);
    // When the stored length is out of range, only the fixed 32 bytes are parsed, so parseHeader
    // reports that specific length error.
    if (hl < 33 || hl > size) return parseHeader(std::string_view(buf.data(), 32), size, path_.string());
    if (hl > buf.size()) {
        buf.resize(hl);
        preadAll(fd_, buf.data(), hl, 0, path_);
    }
    // The size again, after the count was read: writers add the records
    // before they count them, so a file growing meanwhile is not taken for
    // a truncated one.
    size = std::max(size, fileSizeOf(fd_, path_));
    return parseHeader(std::string_view(buf.data(), hl), size, path_.string());
}

std::string DbfFile::readRecords(const DbfHeader& h, std::uint32_t first, std::uint32_t n) const {
    std::string buf(std::size_t(n) * h.recordLength, '\0');
    // The offset is computed in 64 bits. When n is 0 nothing is read and the result is empty.
    if (!buf.empty()) preadAll(fd_, buf.data(), buf.size(), h.headerLength + std::uint64_t(first) * h.recordLength, path_);
    return buf;
}

void DbfFile::readRecordsInto(const DbfHeader& h, std::uint32_t first, std::uint32_t n, std::string& buf) const {
    buf.resize(std::size_t(n) * h.recordLength);
    if (!buf.empty()) preadAll(fd_, buf.data(), buf.size(), h.headerLength + std::uint64_t(first) * h.recordLength, path_);
}

std::vector<DbfFile::Record> DbfFile::readAll() const {
    DbfHeader h = readHeader();
    // All records come in one read. The numbers stay 1-based by position, so the third record is
    // numbered 3 even when the second is deleted.
    std::string all = readRecords(h, 0, h.recordCount);
    std::vector<Record> out;
    out.reserve(h.recordCount);
    for (std::uint32_t i = 0; i < h.recordCount; ++i) {
        std::string_view rec(all.data() + std::size_t(i) * h.recordLength, h.recordLength);
        if (rec[0] == '*') continue;
        out.push_back({i + 1, decodeRecord(h, rec)});
    }
    return out;
}

void DbfFile::writeAt(std::uint64_t offset, std::string_view bytes) const {
    size_t done = 0;
    // Loops over short writes and retries writes interrupted by a signal.
    while (done < bytes.size()) {
        ssize_t n = io::pwrite(fd_, bytes.data() + done, bytes.size() - done, offset + done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw StoreError("Nu se poate scrie tabela " + path_.string() + ": " + errnoText());
        }
        done += static_cast<size_t>(n);
    }
}

void DbfFile::writeCount(std::uint32_t count, std::uint32_t generation) const {
    char b[19];
    std::memset(b, 0, sizeof b);
    fillToday(b + 1);
    put32(b + 4, count);
    // bytes 1-7 (date and count) and 16-19 (generation)
    writeAt(1, std::string_view(b + 1, 7));
    char g[4];
    put32(g, generation);
    writeAt(16, std::string_view(g, 4));
}

void DbfFile::sync() const {
    if (io::fdatasync(fd_) != 0) throw StoreError("Nu se poate salva tabela " + path_.string() + ": " + errnoText());
}

std::uint32_t DbfFile::append(const std::vector<Value>& values) {
    if (readOnly_) throw StoreError("Tabela " + path_.string() + " nu poate fi scrisa");
    lockWrite(true);
    // Any failure releases the write lock before the error is rethrown, so other writers are not
    // blocked.
    try {
        DbfHeader h = readHeader();
        std::string rec = encodeRecord(h, values, tableNameOf(path_));
        rec.push_back(0x1A);
        // The record goes where the old 0x1A end byte was. With a header of 129 bytes, records of
        // 31 bytes and 10 records, it is written at offset 439.
        writeAt(h.headerLength + std::uint64_t(h.recordCount) * h.recordLength, rec);
        // The count grows only after the record bytes are written, which is the order readHeader
        // relies on.
        writeCount(h.recordCount + 1, h.generation);
        sync();
    } catch (...) {
        unlockWrite();
        throw;
    }
    unlockWrite();
    // The returned number is taken from a fresh header read after the lock is released.
    return readHeader().recordCount;
}

bool DbfFile::lockWrite(bool wait) const {
    io::count();
    // An exclusive lock on the single byte kWriteByte, waiting only when asked. io::count records
    // the call.
    return ofdLock(fd_, kWriteByte, 1, true, wait);
}
void DbfFile::unlockWrite() const {
    io::count();
    ofdUnlock(fd_, kWriteByte, 1);
}
bool DbfFile::lockOpenShared() const {
    io::count();
    // A shared lock on kOpenByte that never waits. The result of ofdLock is passed back.
    return ofdLock(fd_, kOpenByte, 1, false, false);
}
bool DbfFile::lockOpenExclusive() const {
    io::count();
    return ofdLock(fd_, kOpenByte, 1, true, false);
}
void DbfFile::unlockOpen() const {
    io::count();
    ofdUnlock(fd_, kOpenByte, 1);
}

void DbfFile::create(const fs::path& p, const FieldList& fields, bool replace, bool sync) {
    // An existing file is refused unless replace is true. The new file is a header with a count of
    // 0 plus the end byte.
    if (!replace && fs::exists(p)) throw StoreError("Tabela " + p.string() + " exista deja");
    std::string bytes = buildHeader(fields, 0);
    bytes.push_back(0x1A);
    makeFolder(p.parent_path());
    try {
        writeFileAtomic(p, bytes, sync);
        if (sync) io::countSyncs(2);  // the file and its folder
    } catch (const FileError& e) {
        // A file-layer failure is rethrown as StoreError with the same message.
        throw StoreError(e.what());
    }
}

void DbfFile::writeWhole(const fs::path& p, const FieldList& fields, const std::vector<std::vector<Value>>& records) {
    std::string bytes = buildHeader(fields, 0);
    // The header is parsed back to get the offsets and record length that encodeRecord needs.
    DbfHeader h = parseHeader(bytes, bytes.size(), p.string());
    // The count is patched only after that parse, because a header already claiming the records
    // would fail its truncation check while the bytes hold only the header.
    put32(&bytes[4], static_cast<std::uint32_t>(records.size()));
    std::string name = tableNameOf(p);
    bytes.reserve(bytes.size() + records.size() * h.recordLength + 1);
    for (const auto& r : records) bytes += encodeRecord(h, r, name);
    bytes.push_back(0x1A);
    makeFolder(p.parent_path());
    try {
        writeFileAtomic(p, bytes);
    } catch (const FileError& e) {
        throw StoreError(e.what());
    }
}

void makeFolder(const fs::path& dir) {
    // An empty path stands for the current folder and needs nothing.
    if (dir.empty()) return;
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return;
    fs::create_directories(dir, ec);
    // Checked again after creating, so a plain file with that name is reported as an error.
    if (ec || !fs::is_directory(dir))
        throw StoreError("Nu se poate crea directorul " + dir.string() + ": " +
                         (ec ? ec.message() : std::string("exista un fisier cu acest nume")));
}

std::string tableNameOf(const fs::path& p) { return p.stem().string(); }

std::filesystem::path findTableFile(const std::filesystem::path& dir, std::string_view table) {
    std::error_code ec;
    // A folder that cannot be listed gives the empty result. The cheap length test runs before the
    // case-insensitive compare, and non-regular files are skipped. The first match in listing
    // order wins.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string n = e.path().filename().string();
        if (n.size() == table.size() + 4 && iequalsAscii(n, std::string(table) + ".dbf")) {
            if (e.is_regular_file(ec)) return e.path();
        }
    }
    return {};
}

}  // namespace qor::store
