#pragma once
// The backup archive (.qor): a count of entries, then for each entry its name,
// its size and its content as one complete zlib stream. All integers are
// 32-bit signed little-endian; the compressed length is not stored, so a
// reader inflates each stream to its end and the next entry follows it.
//
//   int32 N
//   N times: int32 L, L bytes of name (Windows-1250), int32 S, zlib stream
//
// The names inside are plain file names. A reader refuses anything that could
// reach outside the target folder, and refuses archives whose counts or sizes
// pass the limits below, so a hostile archive cannot fill the disk or write
// where it should not.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qor::backup {

class BackupUi;

struct ArchiveLimits {
    std::int64_t maxEntries = 100000;
    std::uint64_t maxTotalSize = std::uint64_t{4} << 30;  // sum of the declared sizes
};

struct WriteOptions {
    unsigned threads = 0;              // 0: every core; 1: all in this thread
    std::size_t chunkSize = 256 * 1024;  // input per deflate piece (see zlib_pieces.h)
};

struct ArchiveEntryInfo {
    std::string name;  // UTF-8
    std::int32_t size = 0;
};

struct ArchiveResult {
    bool ok = false;
    std::string error;  // Romanian, when !ok
    int entries = 0;    // entries written or read
    std::vector<ArchiveEntryInfo> list;  // the entries, in archive order
    std::vector<std::string> skipped;    // files left out of a written archive, with the reason
};

// The files an archive of `folder` holds: regular files directly inside it,
// size > 0, in listing order. Files whose names cannot be stored as a plain
// Windows-1250 name (see checkEntryName) are left out and named in `skipped`.
std::vector<std::filesystem::path> archivableFiles(const std::filesystem::path& folder,
                                                   std::vector<std::string>* skipped = nullptr);

// Packs the files of `source` into `archive`. No files: nothing is written
// and the result is ok with entries = 0. The archive is written to a
// temporary file beside it and renamed over it only when complete. Progress:
// maximum N, position = index of the file being packed.
ArchiveResult WriteBackupArchive(const std::filesystem::path& source, const std::filesystem::path& archive,
                                 BackupUi* ui = nullptr, const WriteOptions& opt = {});

// Unpacks `archive` into `target` (created when missing; existing files of
// the same names are replaced). Entries are unpacked into a hidden staging
// folder inside `target` first and moved into place only when every entry is
// sound, so a failed read leaves `target` as it was. N <= 0 reads nothing and
// succeeds. Progress: maximum N, position = entry number from 1.
ArchiveResult ReadBackupArchive(const std::filesystem::path& archive, const std::filesystem::path& target,
                                BackupUi* ui = nullptr, const ArchiveLimits& limits = {});

// Checks a whole archive (every stream inflated, nothing written) and lists
// its entries.
ArchiveResult ListBackupArchive(const std::filesystem::path& archive, const ArchiveLimits& limits = {});

// The same check over bytes in memory (used by the fuzz target).
ArchiveResult ListBackupArchiveBytes(std::string_view bytes, const ArchiveLimits& limits = {});

// Empty when `name` (raw Windows-1250 bytes as stored) is a plain file name;
// otherwise the Romanian reason. Refused, as what could leave the folder:
// length 0 or over 255, '/', '\\', a drive ("C:..."), exactly "." or "..",
// control characters (NUL included). "Lista..final.rtf" is a plain name.
std::string checkEntryName(std::string_view name);

}  // namespace qor::backup
