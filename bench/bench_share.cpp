// Two workstations on one data folder: what the reading one pays for its
// next statement after something changed, against a full reload.
//   build/.../bench/bench_share [DATADIR [WRITER_DATADIR]]
// Without DATADIR a `qorctl demo --applications 20000` register is made in a
// scratch folder (QOR_BENCH_APPLICATIONS changes the number). DATADIR may be
// on a network mount: the times are then those of the mount. The writer uses
// WRITER_DATADIR when given: the same folder through another mount (another
// client of the share).
//
// The reader is this process, with its store open and warm; the writer is a
// second process (forked, with a store of its own). The reader's statement
// is the filtered records list (Cereri with STARE = 1, by name). Cases:
//   (a) nothing changed elsewhere;
//   (b) one Cereri row updated by the other process;
//   (c) one Cereri row appended by it;
//   (d) one Cereri row changed by python3-dbf (another program: a full reload).
// For each: the file-system calls and bytes read by the reader's next
// statement, the time it took, and the time modelled for a share at 1 ms per
// call and 12 MB/s; then the same for that statement after a full reload,
// and the ratios.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "store/dbf_table.h"
#include "store/store.h"

using namespace qor;
using namespace qor::store;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const char* kList = "SELECT IDCERE, NUMES, PRENUMES, CNPS FROM Cereri WHERE STARE = 1 ORDER BY NUMES";

double modelMs(const IoStats& s) { return s.calls * 1.0 + s.bytesRead / 12e6 * 1000.0; }

struct Sample {
    IoStats io;
    double ms = 0;
    Rows rows;
};

Sample timed(Store& s, const char* sql) {
    Sample out;
    auto t0 = Clock::now();
    out.rows = s.query(sql);
    out.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    out.io = s.lastIo();
    return out;
}

bool hasName(const Rows& rows, const std::string& name) {
    for (const auto& r : rows)
        if (r.text("NUMES") == name) return true;
    return false;
}

// The writing workstation: a child process that runs the statements it is sent.
class Writer {
public:
    explicit Writer(const fs::path& dir) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) std::exit(1);
        pid_ = fork();
        if (pid_ == 0) {
            ::close(in[1]);
            ::close(out[0]);
            Store s(dir);
            s.query("SELECT COUNT(*) FROM Cereri");  // warm, as a workstation is
            for (;;) {
                std::uint32_t n = 0;
                if (::read(in[0], &n, sizeof n) != sizeof n) break;
                std::string sql(n, '\0');
                if (::read(in[0], sql.data(), n) != static_cast<ssize_t>(n)) break;
                char ok = 'k';
                try {
                    s.exec(sql);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "scriere: %s\n", e.what());
                    ok = 'e';
                }
                if (::write(out[1], &ok, 1) != 1) break;
            }
            ::_exit(0);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    ~Writer() {
        ::close(to_);
        int st = 0;
        waitpid(pid_, &st, 0);
        ::close(from_);
    }
    bool exec(const std::string& sql) {
        auto n = static_cast<std::uint32_t>(sql.size());
        if (::write(to_, &n, sizeof n) != sizeof n || ::write(to_, sql.data(), n) != static_cast<ssize_t>(n)) return false;
        char ok = 0;
        return ::read(from_, &ok, 1) == 1 && ok == 'k';
    }

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
    std::optional<bench::DemoRegister> demo;
    fs::path dir;
    if (argc > 1) {
        dir = argv[1];
    } else {
        std::printf("Registrul demonstrativ se creeaza...\n");
        demo.emplace("share");
        dir = demo->data();
    }
    const fs::path cereri = findTableFile(dir, "Cereri");
    std::printf("Cereri: %s, %.1f MB\n", cereri.c_str(), fs::file_size(cereri) / 1e6);

    const fs::path writerDir = argc > 2 ? fs::path(argv[2]) : dir;
    const fs::path writerCereri = findTableFile(writerDir, "Cereri");
    Writer writer(writerDir);  // forked before the reader opens anything
    Store reader(dir);
    Sample cold = timed(reader, kList);
    long long maxId = reader.scalar("SELECT MAX(IDCERE) FROM Cereri").toInt();
    std::vector<long long> listed;
    for (const auto& r : cold.rows) listed.push_back(r.integer("IDCERE"));
    if (listed.empty()) {
        std::printf("Registrul nu are cereri cu STARE = 1\n");
        return 1;
    }

    struct Case {
        const char* name;
        std::function<std::string(int)> change;  // gives the name the reader must see ("" for none)
    };
    const int rounds = 5;
    std::vector<Case> cases = {
        {"(a) nimic schimbat", [](int) { return std::string(); }},
        {"(b) un rand Cereri modificat de alt proces",
         [&](int i) {
             std::string name = "Modificat " + std::to_string(i);
             writer.exec("UPDATE Cereri SET NUMES = '" + name + "' WHERE IDCERE = " +
                         std::to_string(listed[static_cast<size_t>(i * 997) % listed.size()]));
             return name;
         }},
        {"(c) un rand Cereri adaugat de alt proces",
         [&](int i) {
             std::string name = "Adaugat " + std::to_string(i);
             writer.exec("INSERT INTO Cereri (IDCERE, NUMES, STARE) VALUES (" + std::to_string(++maxId) + ", '" + name +
                         "', 1)");
             return name;
         }},
        {"(d) un rand Cereri modificat de python3-dbf",
         [&](int i) {
             std::string name = "Python " + std::to_string(i);
             std::string py = "import dbf,sys\nt=dbf.Table(sys.argv[1]); t.open(dbf.READ_WRITE)\n"
                              "for r in t:\n"
                              "    if not dbf.is_deleted(r) and r.stare == 1:\n"
                              "        with r: r.numes = sys.argv[2]\n"
                              "        break\n"
                              "t.close()\n";
             std::string cmd = "/usr/bin/python3 -c '" + py + "' '" + writerCereri.string() + "' '" + name + "'";
             if (std::system(cmd.c_str()) != 0) std::printf("python3-dbf a esuat\n");
             return name;
         }},
    };

    // The full reload of the same statement, for comparison.
    Sample full;
    full.ms = 1e18;
    for (int i = 0; i < 3; ++i) {
        reader.invalidate();
        Sample s = timed(reader, kList);
        if (s.ms < full.ms) full = s;
    }

    std::printf("\n%-46s %8s %12s %10s %12s\n", "caz (instructiunea urmatoare a cititorului)", "apeluri", "octeti",
                "ms", "ms model");
    auto line = [](const char* what, const Sample& s) {
        std::printf("%-46s %8lld %12lld %10.2f %12.2f\n", what, s.io.calls, s.io.bytesRead, s.ms, modelMs(s.io));
    };
    line("reincarcare completa", full);
    for (auto& c : cases) {
        Sample best;
        best.ms = 1e18;
        bool seen = true;
        for (int i = 0; i < rounds; ++i) {
            timed(reader, kList);  // up to date first
            std::string name = c.change(i);
            Sample s = timed(reader, kList);
            if (!name.empty() && !hasName(s.rows, name)) seen = false;
            if (s.ms < best.ms) best = s;
        }
        line(c.name, best);
        std::printf("%-46s %8.4f %12.5f %10.4f %12.4f%s\n", "   fata de reincarcarea completa",
                    double(best.io.calls) / double(full.io.calls), double(best.io.bytesRead) / double(full.io.bytesRead),
                    best.ms / full.ms, modelMs(best.io) / modelMs(full.io), seen ? "" : "   RANDUL SCHIMBAT NU S-A VAZUT");
    }
    return 0;
}
