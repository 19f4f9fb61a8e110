#pragma once
// Shared pieces of the backup tests: a realistic data folder, archives built
// by hand, a scripted stand-in for the screen, and folder snapshots.
#include <zlib.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "backup/backup_ui.h"
#include "test_support.h"

namespace qor::backup::test {

namespace fs = std::filesystem;
using qor::test::readFile;
using qor::test::writeFile;

// Little-endian int32.
inline std::string i32(std::int32_t v) {
    std::string s;
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    return s;
}

// compress2 at level 9: what any writer of the format produces for a small file.
inline std::string zlib9(const std::string& data) {
    uLongf n = compressBound(static_cast<uLong>(data.size()));
    std::string out(n, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), 9);
    out.resize(n);
    return out;
}

inline std::string inflateAll(const std::string& stream) {
    z_stream z{};
    inflateInit(&z);
    std::string out;
    char buf[65536];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    int rc;
    do {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
    } while (rc == Z_OK);
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : "<damaged>";
}

// One entry as the format stores it.
inline std::string entry(const std::string& name, const std::string& data) {
    return i32(static_cast<std::int32_t>(name.size())) + name + i32(static_cast<std::int32_t>(data.size())) + zlib9(data);
}
inline std::string archiveOf(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string a = i32(static_cast<std::int32_t>(files.size()));
    for (const auto& [n, d] : files) a += entry(n, d);
    return a;
}

// A dBase-looking table: a 32-byte header with the index flag (byte 28)
// set, field descriptors, then `records` rows of text that compresses like
// a register does.
inline std::string fakeDbf(int records, unsigned seed, unsigned char indexFlag = 1) {
    std::string h(32, '\0');
    h[0] = 0x03;
    h[28] = static_cast<char>(indexFlag);
    h[29] = static_cast<char>(0xC8);
    h += std::string(64, 'F') + "\r";
    std::string body;
    static const char* names[] = {"POPESCU ION", "IONESCU MARIA", "GHEORGHE VASILE", "DUMITRU ELENA", "STAN ANA"};
    static const char* streets[] = {"Str. Mare", "Str. Garii", "Bd. Unirii", "Str. Morii", "Aleea Teilor"};
    std::uint32_t x = seed * 2654435761u + 1;
    for (int i = 0; i < records; ++i) {
        x = x * 1664525u + 1013904223u;
        char row[200];
        int n = std::snprintf(row, sizeof row, " %08d%-30s%13u%-25s%4u%08u%10.2f", i + 1, names[x % 5],
                              x % 1000000000u + 1000000000u, streets[(x >> 8) % 5], (x >> 12) % 200,
                              20200101u + (x >> 4) % 40000u, static_cast<double>(x % 150000) / 100.0);
        body.append(row, static_cast<std::size_t>(n));
    }
    return h + body + "\x1A";
}

// A data folder as an office has it: tables, their index files, the settings
// file, a few models, an empty file.
inline void makeDataFolder(const fs::path& dir, int scale = 1) {
    fs::create_directories(dir);
    writeFile(dir / "Cereri.dbf", fakeDbf(400 * scale, 1));
    writeFile(dir / "Adulti.dbf", fakeDbf(700 * scale, 2));
    writeFile(dir / "Copii.dbf", fakeDbf(500 * scale, 3, 0));
    writeFile(dir / "Dispozitii.DBF", fakeDbf(300 * scale, 4, 0x01));
    writeFile(dir / "Log.dbf", fakeDbf(1000 * scale, 5));
    writeFile(dir / "Cereri.mdx", std::string(2048, 'M'));
    writeFile(dir / "ADULTI.MDX", std::string(1024, 'm'));
    writeFile(dir / "QOR.set", "[INDEX]\nIDCERE=401\nNrAtent=3\n[CONST]\nAzi=45000\n");
    writeFile(dir / "Dispozitie.rtf", "{\\rtf1\\ansi\\ansicpg1250 [NumeS] [CNPS] \\par}\n");
    writeFile(dir / "Gol.txt", "");
}

// name -> bytes of every file directly inside a folder (folders as "<dir>").
inline std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> m;
    if (!fs::exists(dir)) return m;
    for (const auto& e : fs::directory_iterator(dir))
        m[e.path().filename().string()] = e.is_directory() ? "<dir>" : readFile(e.path());
    return m;
}

struct Shown {
    std::string caption, text;
    MessageKind kind;
};

// The screen, scripted: answers questions from a queue (Nu when empty),
// returns the files given, records everything.
class ScriptedUi : public BackupUi {
public:
    std::vector<Shown> messages, questions;
    std::deque<bool> answers;
    fs::path saveFile, openFile;
    std::vector<fs::path> sent;
    int progressStarts = 0, finishes = 0, lastMax = 0, lastPos = -1;
    std::vector<std::string> texts;

    void message(const std::string& c, const std::string& t, MessageKind k) override { messages.push_back({c, t, k}); }
    bool ask(const std::string& c, const std::string& t, MessageKind k) override {
        questions.push_back({c, t, k});
        if (answers.empty()) return false;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void progressText(const std::string& t) override { texts.push_back(t); }
    void progressStart(int m) override {
        ++progressStarts;
        lastMax = m;
    }
    void progressStep(int p) override { lastPos = p; }
    void progressFinish() override { ++finishes; }
    fs::path chooseSaveFile(const std::string&, const std::string&) override { return saveFile; }
    fs::path chooseOpenFile(const std::string&, const std::string&) override { return openFile; }
    void sendToServer(const fs::path& a) override { sent.push_back(a); }
};

}  // namespace qor::backup::test
