// qorctl update: parse, keygen, sign, verify, handover.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "test_support.h"

using namespace qor;
using test::shellQuote;
namespace fs = std::filesystem;

namespace {

// The path is quoted because the command line goes through a shell.
std::string qorctl() { return shellQuote(test::qorctlPath().string()); }

// Runs qorctl update with the given arguments and returns its exit code; the output goes to out.
int run(const std::string& args, std::string* out) { return test::runCommand(qorctl() + " update " + args, out); }

}  // namespace

TEST(QorctlUpdate, ParsePrintsTheList) {
    test::TempDir tmp;
    // An update list with CR LF line ends for product 101. It has a // line after the first VER
    // and a second, older VER after SIZE.
    test::writeFile(tmp / "lista.txt",
                    "[101]\r\nVER=1.0169\r\n// Calcul nou\r\nFILE=https://actualizari.example/q/UpQOR.exe\r\n"
                    "SIZE=12\r\nVER=1.0167\r\n");
    std::string out;
    EXPECT_EQ(run("parse --installed 1.0167 < " + shellQuote((tmp / "lista.txt").string()), &out), 0);
    // The output shows the newer version, the comment text as nota, the size in kB, and the last
    // part of the FILE address as the local name.
    EXPECT_EQ(out,
              "cod=0\nstare=Actualizare program...\ninstalata=1.0167\nnoua=1.0169\nnota=Calcul nou\n"
              "fisier=https://actualizari.example/q/UpQOR.exe\nmarime_kb=12\nnume_local=UpQOR.exe\n");
    EXPECT_EQ(run("parse --installed 1.02 < /dev/null", &out), 0);
    // Empty input gives code 1 with "already the latest", and the installed version printed with
    // four decimals: 1.02 becomes 1.0200.
    EXPECT_NE(out.find("cod=1\nstare=Aveti deja ultima versiune a programului.\ninstalata=1.0200\n"), std::string::npos);
    // Without --installed the command exits with 2; its error text is thrown away.
    EXPECT_EQ(run("parse < /dev/null 2>/dev/null", &out), 2);
}

TEST(QorctlUpdate, KeygenSignVerifyHandover) {
    test::TempDir tmp;
    const std::string pub = shellQuote((tmp / "update.pub").string());
    const std::string sec = shellQuote((tmp / "update.sec").string());
    std::string out;
    ASSERT_EQ(run("keygen " + pub + " " + sec, &out), 0);
    EXPECT_TRUE(out.empty());  // the secret key is never printed
    struct stat st {};
    ASSERT_EQ(::stat((tmp / "update.sec").c_str(), &st), 0);
    // Only the owner may read and write the secret key.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(run("keygen " + pub + " " + sec + " 2>/dev/null", &out), 1);  // never over existing keys

    const fs::path prog = tmp / "prog";
    fs::create_directories(prog);
    // The package is a small shell script; its exact bytes fix the size and hash that get signed.
    test::writeFile(prog / "UpQOR", "#!/bin/sh\necho 1.0169\n");
    const std::string pkg = shellQuote((prog / "UpQOR").string());
    const std::string sig = shellQuote((prog / "UpQOR.sig").string());
    // Signs product 101, version 1.0169 and the name UpQOR.exe, and writes the statement next to
    // the package.
    ASSERT_EQ(run("sign --key " + sec + " --product 101 --version 1.0169 --name UpQOR.exe " + pkg + " " + sig, &out),
              0);
    EXPECT_EQ(run("verify --key " + pub + " --installed 1.0167 --name UpQOR.exe " + pkg + " " + sig, &out), 0);
    EXPECT_EQ(out, "valid\n");
    // An installed version equal to the package's is refused with the reason versiune. The next
    // two change only the product or the name, and each gets its own reason.
    EXPECT_EQ(run("verify --key " + pub + " --installed 1.0169 " + pkg + " " + sig, &out), 1);
    EXPECT_EQ(out, "invalid: versiune\n");
    EXPECT_EQ(run("verify --key " + pub + " --installed 1.0167 --product 102 " + pkg + " " + sig, &out), 1);
    EXPECT_EQ(out, "invalid: produs\n");
    EXPECT_EQ(run("verify --key " + pub + " --installed 1.0167 --name Alt.exe " + pkg + " " + sig, &out), 1);
    EXPECT_EQ(out, "invalid: nume\n");

    const std::string dir = shellQuote(prog.string());
    EXPECT_EQ(run("handover " + dir + " --installed 1.0167 --key " + pub, &out), 0);
    // A valid package and statement in the folder: handover names the file to start.
    EXPECT_EQ(out, "porneste=" + (prog / "UpQOR").string() + "\n");
    // "echo altul" is one byte shorter than "echo 1.0169", so the size check fails before the
    // content is compared.
    test::writeFile(prog / "UpQOR", "#!/bin/sh\necho altul\n");
    EXPECT_EQ(run("verify --key " + pub + " --installed 1.0167 " + pkg + " " + sig, &out), 1);
    EXPECT_EQ(out, "invalid: marime\n");
    EXPECT_EQ(run("handover " + dir + " --installed 1.0167 --key " + pub, &out), 0);
    EXPECT_EQ(out, "respins=marime\n");
    // A refused handover deletes both the package and its statement, so the next run finds
    // nothing.
    EXPECT_FALSE(fs::exists(prog / "UpQOR"));
    EXPECT_FALSE(fs::exists(prog / "UpQOR.sig"));
    EXPECT_EQ(run("handover " + dir + " --installed 1.0167 --key " + pub, &out), 0);
    EXPECT_EQ(out, "niciun pachet\n");
}
