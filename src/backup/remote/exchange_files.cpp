/*
 * Builds the request file and takes an answer file apart, moving file bytes in blocks rather than
 * holding whole files in memory. writeRequest sizes the attachments that exist, writes the command
 * lines, one #ATTACH line each and "/END", then streams each file's bytes after them. readAnswer
 * reads only the head of an answer up to "/END", lets parseAnswer check the lines against the
 * file's size, and only when the answer passes and carries bytes does it empty documentsDir and
 * copy the attachments out of the file's tail. Every file written here is opened through
 * ownerOnly.
 */
#include "backup/remote/exchange_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "core/files.h"
#include "core/text.h"

namespace qor::remote {

namespace fs = std::filesystem;

namespace {

// Each copy and each head read moves at most 64 KiB at a time.
constexpr std::size_t kBlock = 1 << 16;
// A value is cut to its first 1000 bytes before it is trimmed.
constexpr std::size_t kValueChars = 1000;
// The lines before "/END" are read at most this far.
constexpr std::uint64_t kHeaderCap = 1 << 20;

// Copies exactly n bytes. A short read, where the source ends early, or a failed write throws
// FileError naming what. With n = 0 nothing is read.
void copyBytes(std::istream& in, std::ostream& out, std::uint64_t n, const fs::path& what) {
    std::vector<char> buf(kBlock);
    while (n > 0) {
        // want is min(n, 65536), so n = 150000 is read as 65536, 65536 and 18928.
        const auto want = static_cast<std::streamsize>(std::min<std::uint64_t>(n, buf.size()));
        in.read(buf.data(), want);
        if (in.gcount() != want) throw FileError("Nu pot citi " + what.string());
        out.write(buf.data(), want);
        if (!out) throw FileError("Nu pot scrie " + what.string());
        n -= static_cast<std::uint64_t>(want);
    }
}

// The file is opened with mode 0600 and O_NOFOLLOW, so when p is itself a symbolic link the open
// fails and this throws. The descriptor serves only for the creation and is closed at once; the
// stream then opens the same path for writing.
std::ofstream ownerOnly(const fs::path& p) {
    // Created owner-only before anything is written into it.
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) throw FileError("Nu pot scrie " + p.string());
    ::close(fd);
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    if (!f) throw FileError("Nu pot scrie " + p.string());
    return f;
}

}  // namespace

bool plainAttachmentName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    for (char ch : name) {
        // Bytes are compared unsigned, so UTF-8 bytes of 0x80 and above pass; only C0 controls and
        // DEL fail.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

// Each attachment is sized once, before anything is written, and that size goes both into its
// #ATTACH line and to copyBytes. A file that shrinks afterwards makes copyBytes throw; a file that
// grows has only its sized bytes copied.
void writeRequest(const fs::path& out, const std::vector<std::string>& commands,
                  const std::vector<fs::path>& attachments) {
    std::vector<std::pair<fs::path, std::uint64_t>> present;
    for (const fs::path& a : attachments) {
        std::error_code ec;
        const auto size = fs::file_size(a, ec);
        // A path that is missing, cannot be sized or is not a regular file is skipped without an
        // error.
        if (!ec && fs::is_regular_file(a, ec)) present.emplace_back(a, size);
    }
    std::ofstream f = ownerOnly(out);
    for (const std::string& c : commands) f << c << "\r\n";
    // Only the file name goes into the line: /tmp/a b.dbf of 1234 bytes gives "#ATTACH a b.dbf :
    // 1234".
    for (const auto& [p, size] : present) f << "#ATTACH " << p.filename().string() << " : " << size << "\r\n";
    f << "/END\r\n";
    // The bytes follow in the order of the lines with no separator, so a reader finds each file by
    // adding up the sizes.
    for (const auto& [p, size] : present) {
        std::ifstream in(p, std::ios::binary);
        if (!in) throw FileError("Nu pot citi " + p.string());
        copyBytes(in, f, size, p);
    }
    // Flushing before the check makes a failed final write show up here as an error.
    f.flush();
    if (!f) throw FileError("Nu pot scrie " + out.string());
}

// Walks the text line by line: LF ends a line, a trailing CR is dropped, and a last line without
// LF is still read. The first "/END" stops the walk, and headerSize becomes the offset just after
// it; for example "A\r\n/END\r\n" gives 9.
Answer parseAnswer(std::string_view text, std::uint64_t fileSize) {
    Answer a;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        const bool complete = end != std::string_view::npos;
        if (!complete) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = complete ? end + 1 : end;
        if (line == "/END") {
            a.ended = true;
            a.headerSize = pos;
            break;
        }
        // The key is the text before the first blank, trimmed and upper-cased, so "/pass no"
        // matches too. A line with no blank is all key, with an empty value.
        const std::size_t blank = line.find(' ');
        const std::string key = asciiUpper(trimView(line.substr(0, blank)));
        std::string_view value = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
        value = trimView(value.substr(0, std::min(value.size(), kValueChars)));
        if (key == "/PASS") {
            if (iequalsAscii(value, "NO")) {
                a.wrongPassword = true;
                a.attachments.clear();
                // Returning here skips the "/END" and size checks, so ended and headerSize keep
                // their defaults.
                return a;  // the rest is not read
            }
        } else if (key == "/CODCONF") {
            // Any value but exactly "NO" confirms, including "no" or an empty value.
            a.confirmed = value != "NO";
        } else if (key == "/DATAIN") {
            a.createdOn = std::string(value);
        } else if (key == "/MSG_DLG") {
            a.messages.emplace_back(value);
        } else if (key == "#ATTACH") {
            // "name : size"; the name may hold blanks, the size is after the last " : ".
            const std::string_view full = trimView(line.substr(blank == std::string_view::npos ? line.size() : blank + 1));
            // rfind takes the last separator: "a : b.txt : 42" gives the name "a : b.txt" and the
            // size 42.
            const std::size_t sep = full.rfind(" : ");
            if (sep == std::string_view::npos) {
                // A malformed #ATTACH line refuses the whole answer, but the walk goes on, so a
                // later "/END" still sets headerSize.
                a.refused = true;
                continue;
            }
            const std::string name(trimView(full.substr(0, sep)));
            const std::string_view sizeText = trimView(full.substr(sep + 3));
            std::uint64_t size = 0;
            // At most 18 digits keeps the size below 10^18, so the accumulation cannot wrap. Any
            // non-digit, or no digits at all, refuses the answer.
            bool ok = !sizeText.empty() && sizeText.size() <= 18;
            for (char c : sizeText) {
                if (c < '0' || c > '9') ok = false;
                else size = size * 10 + static_cast<std::uint64_t>(c - '0');
            }
            if (!ok || !plainAttachmentName(name)) a.refused = true;
            else a.attachments.push_back({name, size});
        }
    }
    if (!a.ended) {
        // Without "/END" an answer carries nothing.
        a.attachments.clear();
        return a;
    }
    // Checking at every step flags the answer as soon as the running total passes fileSize, before
    // further additions could wrap sum back below it.
    std::uint64_t sum = 0;
    for (const Attachment& t : a.attachments) {
        sum += t.size;
        if (sum > fileSize) a.refused = true;
    }
    // The attachments must fit in the bytes after the header: with fileSize 1000 and headerSize
    // 100, sizes of up to 900 in all pass. The subtraction is reached only when headerSize is at
    // most fileSize, so it cannot wrap.
    if (a.headerSize > fileSize || sum > fileSize - a.headerSize) a.refused = true;
    // A refused answer keeps its flags and texts but lists no attachments, so readAnswer writes
    // nothing for it.
    if (a.refused) a.attachments.clear();
    return a;
}

Answer readAnswer(const fs::path& answerFile, const fs::path& documentsDir) {
    std::error_code ec;
    // The size comes from the file system, not from the bytes read, because parseAnswer checks the
    // attachment sizes against the whole file.
    const std::uint64_t fileSize = fs::file_size(answerFile, ec);
    if (ec) throw FileError("Nu pot citi " + answerFile.string());
    std::ifstream in(answerFile, std::ios::binary);
    if (!in) throw FileError("Nu pot citi " + answerFile.string());
    // The lines: read in blocks until "/END" (or the cap).
    std::string head;
    std::vector<char> buf(kBlock);
    // Reads 64 KiB blocks until a "/END" line ending has been read, the file ends, or about 1 MiB
    // is held. Bytes read past "/END" are ignored, because parseAnswer stops at that line.
    while (head.size() < kHeaderCap && in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        head.append(buf.data(), static_cast<std::size_t>(in.gcount()));
        if (head.find("/END\n") != std::string::npos || head.find("/END\r\n") != std::string::npos) break;
    }
    Answer a = parseAnswer(head, fileSize);
    // A refused or wrong-password answer returns before the directory is touched.
    if (a.refused || a.wrongPassword) return a;
    std::uint64_t sum = 0;
    for (const Attachment& t : a.attachments) sum += t.size;
    // With no bytes to place, the documents already in the directory are kept.
    if (sum == 0) return a;
    // Only regular files and links directly inside documentsDir are removed. Subdirectories stay,
    // and a failed removal is passed over through ec.
    for (const auto& e : fs::directory_iterator(documentsDir, ec))
        if (e.is_regular_file(ec) || e.is_symlink(ec)) fs::remove(e.path(), ec);
    // The head reads may have hit the end of the file and set the eof and fail bits; without
    // clear() the seek and the copies below would fail.
    in.clear();
    // The attachments are the file's last sum bytes, in listed order. A 1000-byte file with sizes
    // 300 and 200 seeks to 500, copies bytes 500..799 to the first and 800..999 to the second.
    in.seekg(static_cast<std::streamoff>(fileSize - sum));
    for (const Attachment& t : a.attachments) {
        const fs::path out = documentsDir / t.name;
        // Each name passed plainAttachmentName, so the file lands directly inside documentsDir.
        std::ofstream f = ownerOnly(out);
        copyBytes(in, f, t.size, out);
    }
    return a;
}

}  // namespace qor::remote
