#pragma once
// Our own dBase III/IV table files (.dbf without memo).
//
// Written tables: version byte 0x03, language driver 0xC8 (Windows-1250),
// no production index, blank-padded fields, the 0x1A end byte. Any language
// byte is accepted on read (0xC8, 0x00, 0x57 and everything else is read as
// Windows-1250, the only code page our offices use).
//
// Values: C fields are blank padded and cut to their width on write; N
// fields are ASCII, right-aligned, with exactly their decimals, blanks when
// empty, and a value too wide is an error; D fields are YYYYMMDD, blanks when
// empty ("00000000" and "*"-filled numbers read as empty).
//
// All file access is pread/pwrite on a descriptor; writers serialise with
// open-file-description locks on bytes far beyond the data:
//   kOpenByte   shared while a process uses the table, exclusive for an
//               exclusive open (pack, restructuring);
//   kWriteByte  exclusive while a process appends, updates or commits.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "store/value.h"

namespace qor::store {

// Any failure of the store; what() is a Romanian message naming the file or
// table when there is one.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The table is held exclusively (or, for an exclusive request, used) by
// another process.
struct TableBusyError : StoreError {
    using StoreError::StoreError;
};

inline constexpr long long kOpenByte = 0x40000000LL;
inline constexpr long long kWriteByte = 0xEFFFFFFFLL;

struct FieldDef {
    std::string name;   // at most 10 ASCII characters
    char type = 'C';    // 'C', 'N' or 'D' (any other type is read as text)
    int width = 1;      // C 1..254, N 1..20, D 8
    int decimals = 0;   // N only

    bool operator==(const FieldDef&) const = default;
};
using FieldList = std::vector<FieldDef>;

// Checks a field list before a table is created: names, types, widths.
// Throws StoreError naming the first bad field.
void checkFieldList(const FieldList& fields);

// The header as it is on disk.
struct DbfHeader {
    std::uint8_t version = 0x03;
    std::uint8_t languageDriver = 0xC8;
    std::uint32_t recordCount = 0;
    std::uint16_t headerLength = 0;
    std::uint16_t recordLength = 0;
    std::uint32_t generation = 0;  // bytes 16-19: bumped by our in-place writes
    FieldList fields;
    std::vector<int> offsets;      // of each field inside a record (after the flag byte)
};

// Parses and checks the header bytes of a file of fileSize bytes: lengths
// that disagree with each other or with the size, a field list without its
// 0x0D terminator, bad widths. Throws StoreError naming file.
DbfHeader parseHeader(std::string_view bytes, std::uint64_t fileSize, const std::string& file);
// The header bytes (32 + 32 per field + 0x0D) for a field list and count.
std::string buildHeader(const FieldList& fields, std::uint32_t count, std::uint32_t generation = 0);

// One record's values <-> its bytes. decode ignores the deletion flag;
// encode throws StoreError for a number too wide or a bad date, naming the
// field and (when given) the table.
std::vector<Value> decodeRecord(const DbfHeader& h, std::string_view record);
Value decodeField(const FieldDef& f, std::string_view raw);
std::string encodeRecord(const DbfHeader& h, const std::vector<Value>& values, const std::string& table = {});
std::string encodeField(const FieldDef& f, const Value& v, const std::string& table = {});

// An open table file. Not copyable; closes on destruction. Every read
// re-reads the header first.
class DbfFile {
public:
    DbfFile() = default;
    // Opens an existing file (read-write when possible, read-only otherwise,
    // or read-only when asked). Throws StoreError when it cannot be opened or
    // its header is bad.
    static DbfFile open(const std::filesystem::path& p, bool readOnly = false);
    // Writes a new empty table (by temporary file and rename), creating its
    // folder when missing; refuses to replace an existing file unless
    // replace is true.
    // With sync false neither the file nor its folder is synced (a scratch table).
    static void create(const std::filesystem::path& p, const FieldList& fields, bool replace = false, bool sync = true);
    // Writes a whole table at once (temporary file and rename, the folder
    // created when missing): the given records (values in field order), none
    // deleted.
    static void writeWhole(const std::filesystem::path& p, const FieldList& fields,
                           const std::vector<std::vector<Value>>& records);

    DbfFile(DbfFile&& o) noexcept;
    DbfFile& operator=(DbfFile&& o) noexcept;
    ~DbfFile();

    const std::filesystem::path& path() const { return path_; }
    int fd() const { return fd_; }
    bool readOnly() const { return readOnly_; }

    // Re-reads and checks the header.
    DbfHeader readHeader() const;
    // The raw bytes of records [first, first + n) (0-based), flag bytes included.
    std::string readRecords(const DbfHeader& h, std::uint32_t first, std::uint32_t n) const;
    // The same into a buffer that is reused from call to call.
    void readRecordsInto(const DbfHeader& h, std::uint32_t first, std::uint32_t n, std::string& buf) const;

    // All live records, each with its 1-based record number.
    struct Record {
        std::uint32_t number;
        std::vector<Value> values;
    };
    std::vector<Record> readAll() const;

    // Appends one record under the write lock: re-reads the count, writes the
    // record and the end byte, then the count and the date; syncs. Returns
    // the new record's 1-based number.
    std::uint32_t append(const std::vector<Value>& values);

    // Low-level writes for callers that hold the write lock themselves.
    void writeAt(std::uint64_t offset, std::string_view bytes) const;
    void writeCount(std::uint32_t count, std::uint32_t generation) const;  // also the date
    void sync() const;

    // Locks (see the top of this file).
    bool lockWrite(bool wait = true) const;
    void unlockWrite() const;
    bool lockOpenShared() const;     // never waits
    bool lockOpenExclusive() const;  // never waits
    void unlockOpen() const;

private:
    std::filesystem::path path_;
    int fd_ = -1;
    bool readOnly_ = false;
};

// Reads a whole table from its bytes (no file, nothing written): the live
// records with their 1-based numbers. Throws StoreError naming file for a
// bad header or a truncated table.
std::vector<DbfFile::Record> readTableBytes(std::string_view bytes, const std::string& file);

// Creates a folder and its missing parents (nothing when it is there).
// Throws StoreError naming the folder when it cannot.
void makeFolder(const std::filesystem::path& dir);

// "Cereri" for ".../Cereri.dbf".
std::string tableNameOf(const std::filesystem::path& p);

// The file of a table in a folder, found without regard to the case of its
// name ("CERERI.DBF", "Cereri.dbf"); empty when there is none.
std::filesystem::path findTableFile(const std::filesystem::path& dir, std::string_view table);

}  // namespace qor::store
