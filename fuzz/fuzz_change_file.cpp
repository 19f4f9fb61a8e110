// The change file read on arbitrary bytes: the parser and the catch-up plan
// must never crash, and a store whose change file holds those bytes still
// gives the rows of the table file (it reloads in full rather than trust a
// damaged file).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "store/change_file.h"
#include "store/dbf_table.h"
#include "store/store.h"

namespace fs = std::filesystem;
using namespace qor::store;

namespace {

struct Rig {
    fs::path dir;
    std::unique_ptr<Store> reader;
    std::unique_ptr<Store> writer;
    int round = 0;
    Rig() {
        dir = fs::temp_directory_path() / ("qor-fuzz-change-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        DbfFile::create(dir / "T.dbf", {{"ID", 'N', 6, 0}, {"NUME", 'C', 10, 0}});
        writer = std::make_unique<Store>(dir);
        writer->exec("INSERT INTO T (ID, NUME) VALUES (1, 'a'), (2, 'b'), (3, 'c')");
        reader = std::make_unique<Store>(dir);
        reader->query("SELECT * FROM T");
    }
    ~Rig() {
        reader.reset();
        writer.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The parts on their own.
    (void)parseChangeHeader(bytes);
    std::uint64_t end = 0;
    auto entries = parseChangeEntries(bytes.substr(std::min<std::size_t>(size, 32)), 32, 0, &end);
    TableState have{3, 0, 100, 1}, now{4, 1, 120, 2};
    (void)planCatchUp(entries, 0, have, now);

    // A store over a table whose change file holds the bytes.
    static Rig rig;
    ++rig.round;
    rig.writer->exec("UPDATE T SET NUME = ? WHERE ID = 2", {std::string("r") + std::to_string(rig.round % 1000)});
    {
        std::ofstream out(changeFileOf(rig.dir / "T.dbf"), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    rig.writer->exec("UPDATE T SET NUME = ? WHERE ID = 3", {std::string("s") + std::to_string(rig.round % 1000)});
    std::string got = rig.reader->scalar("SELECT GROUP_CONCAT(NUME, ',') FROM (SELECT NUME FROM T ORDER BY ID)").toText();
    std::string want;
    for (const auto& r : DbfFile::open(rig.dir / "T.dbf", true).readAll())
        want += (want.empty() ? "" : ",") + r.values[1].toText();
    if (got != want) std::abort();
    return 0;
}
