// Signed statements, the package as it arrives, the hand-over at start-up and
// the write-out of the updater.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "updater/package.h"
#include "updater/statement.h"
#include "updater/update_list.h"

using namespace qor;
using namespace qor::updater;
namespace fs = std::filesystem;

namespace {

// A pair made for the tests only.
struct Keys {
    // Each Keys object makes a fresh pair. testKeys keeps one shared instance, and EachReason
    // makes a second as "another key".
    PublicKey pk{};
    SecretKey sk{};
    Keys() { generateKeyPair(pk, sk); }
};

const Keys& testKeys() {
    static const Keys k;
    return k;
}

const std::string kPackage = "#!/bin/sh\necho actualizare 1.0169\n";

// The 64-byte digest appears as 128 characters after blake2b= in the statement.
std::array<unsigned char, 64> hashOf(const std::string& bytes) {
    Hasher h;
    h.update(bytes.data(), bytes.size());
    return h.final();
}

// Builds a statement for package text. Size and hash come from that text, so tests can pair it
// with other bytes. Version 10169 is written as versiune=1.0169. A null key means the shared test
// key.
std::string statementFor(const std::string& package, int product = 101, Fixed version = 10169,
                         const std::string& name = "UpQOR.exe", const SecretKey* sk = nullptr) {
    return signStatement(sk ? *sk : testKeys().sk, product, version, name, package.size(), hashOf(package));
}

// Installed version 10167, that is 1.0167: a statement for 1.0169 is newer, one for 1.0167 or
// older is not.
Expectation expect(const std::string& name = "UpQOR.exe") {
    Expectation e;
    e.key = testKeys().pk;
    e.installed = 10167;
    e.name = name;
    return e;
}

// Replaces only the first occurrence and returns s unchanged when from is absent.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const auto i = s.find(from);
    if (i != std::string::npos) s.replace(i, from.size(), to);
    return s;
}

}  // namespace

TEST(Statement, TheFormItSigns) {
    const std::string s = statementFor(kPackage);
    // Splits on '\n' and drops text after the last one, so seven lines also show the statement
    // ends with a newline.
    const auto lines = [&] {
        std::vector<std::string> out;
        std::size_t p = 0, e;
        while ((e = s.find('\n', p)) != std::string::npos) {
            out.push_back(s.substr(p, e - p));
            p = e + 1;
        }
        return out;
    }();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "QOR-ACTUALIZARE 1");
    EXPECT_EQ(lines[1], "produs=101");
    EXPECT_EQ(lines[2], "versiune=1.0169");
    EXPECT_EQ(lines[3], "fisier=UpQOR.exe");
    EXPECT_EQ(lines[4], "marime=" + std::to_string(kPackage.size()));
    // 8 characters of "blake2b=" plus 128 for the digest.
    EXPECT_EQ(lines[5].size(), std::string("blake2b=").size() + 128);
    // rfind at position 0 checks that the line starts with "semnatura=".
    EXPECT_EQ(lines[6].rfind("semnatura=", 0), 0u);
}

TEST(Statement, EachReason) {
    Keys other;
    const std::string good = statementFor(kPackage);
    // CR LF line ends: signed as they are.
    std::string crlf = statementFor(kPackage);
    {
        // The signed part is rewritten with CR before every LF and signed again with libsodium, as
        // a detached signature in standard Base64. Its validity shows the line ends are verified
        // as they stand, not normalised.
        std::string body = crlf.substr(0, crlf.find("semnatura="));
        std::string withCr;
        for (char c : body) {
            if (c == '\n') withCr += '\r';
            withCr += c;
        }
        std::array<unsigned char, 64> sig{};
        crypto_sign_detached(sig.data(), nullptr, reinterpret_cast<const unsigned char*>(withCr.data()), withCr.size(),
                             testKeys().sk.data());
        // 64 signature bytes make 88 Base64 characters plus the terminating zero, within 128.
        char b64[128];
        sodium_bin2base64(b64, sizeof b64, sig.data(), sig.size(), sodium_base64_VARIANT_ORIGINAL);
        crlf = withCr + "semnatura=" + b64 + "\r\n";
    }
    struct Case {
        const char* name;
        std::string text;
        Refusal expected;
        std::string expectName = "UpQOR.exe";
    };
    // "keys out of order" moves the produs line after versiune. "a signed byte altered" gives
    // Signature, not Version, so the signature is checked first. "product 102" is validly signed,
    // so only the product differs.
    const std::vector<Case> cases = {
        {"valid", good, Refusal::None},
        {"valid with CR LF", crlf, Refusal::None},
        {"wrong first line", replaced(good, "QOR-ACTUALIZARE 1", "QOR-ACTUALIZARE 2"), Refusal::Format},
        {"keys out of order", replaced(replaced(good, "produs=101\n", ""), "fisier=", "produs=101\nfisier="),
         Refusal::Format},
        {"upper-case hash", replaced(good, "blake2b=", "blake2b=A"), Refusal::Format},
        {"no signature line", good.substr(0, good.find("semnatura=")), Refusal::Format},
        {"text after the signature", good + "x=1\n", Refusal::Format},
        {"longer than 4 KiB", good + std::string(4100, '\n'), Refusal::Format},
        {"a folder in the name", statementFor(kPackage, 101, 10169, "../UpQOR.exe"), Refusal::Format},
        {"empty", "", Refusal::Format},
        {"another key", statementFor(kPackage, 101, 10169, "UpQOR.exe", &other.sk), Refusal::Signature},
        {"a signed byte altered", replaced(good, "versiune=1.0169", "versiune=1.0179"), Refusal::Signature},
        {"product 102", statementFor(kPackage, 102), Refusal::Product},
        {"older version", statementFor(kPackage, 101, 10166), Refusal::Version},
        {"the installed version", statementFor(kPackage, 101, 10167), Refusal::Version},
        {"another file", statementFor(kPackage, 101, 10169, "Alt.exe"), Refusal::Name},
    };
    // SCOPED_TRACE names the failing case in the report.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkStatement(c.text, expect(c.expectName)), c.expected);
    }
}

TEST(Statement, PackageFileSizeThenContent) {
    test::TempDir tmp;
    test::writeFile(tmp / "UpQOR", kPackage);
    test::writeFile(tmp / "UpQOR.sig", statementFor(kPackage));
    EXPECT_EQ(verifyPackage(tmp / "UpQOR", tmp / "UpQOR.sig", expect()), Refusal::None);
    std::string altered = kPackage;
    // Flipping one bit keeps the length, so the size passes and the content is refused. The extra
    // "x" below changes the length and is refused as Size.
    altered[5] ^= 1;
    test::writeFile(tmp / "UpQOR", altered);
    EXPECT_EQ(verifyPackage(tmp / "UpQOR", tmp / "UpQOR.sig", expect()), Refusal::Content);
    test::writeFile(tmp / "UpQOR", kPackage + "x");
    EXPECT_EQ(verifyPackage(tmp / "UpQOR", tmp / "UpQOR.sig", expect()), Refusal::Size);
    // A missing statement file is refused as Format.
    EXPECT_EQ(verifyPackage(tmp / "UpQOR", tmp / "lipsa.sig", expect()), Refusal::Format);
}

TEST(Statement, KeysAsText) {
    // A leading # line is skipped when parsing. Text with only a comment, or something that is not
    // a key, gives no key, and public-key text is not accepted as a secret key.
    const std::string text = "# cheia de test\n" + publicKeyText(testKeys().pk);
    const auto k = parsePublicKey(text);
    ASSERT_TRUE(k);
    EXPECT_EQ(*k, testKeys().pk);
    EXPECT_FALSE(parsePublicKey("# nimic\n"));
    EXPECT_FALSE(parsePublicKey("abc\n"));
    EXPECT_FALSE(parseSecretKey(publicKeyText(testKeys().pk)));
}

namespace {

struct SinkRun {
    int code;
    Refusal refusal;
    std::vector<std::string> files;  // what stays in the folder
};

// Signs the declared text but feeds body in blocks of 7 bytes, stopping at the first refused
// write. It then lists what is left in the folder, sorted. On success it checks the package, the
// statement as given, and owner-only rwx mode.
SinkRun runSink(const std::string& body, const std::string& declared, std::size_t block = 7) {
    test::TempDir tmp;
    const std::string text = statementFor(declared);
    auto s = parseStatement(text);
    EXPECT_TRUE(s);
    PackageSink sink(tmp.path(), "UpQOR", *s, text);
    EXPECT_TRUE(sink.open());
    for (std::size_t i = 0; i < body.size(); i += block)
        if (!sink.write(body.data() + i, std::min(block, body.size() - i))) break;
    SinkRun r{sink.finish(), sink.refusal(), {}};
    for (const auto& e : fs::directory_iterator(tmp.path())) r.files.push_back(e.path().filename().string());
    std::sort(r.files.begin(), r.files.end());
    if (r.code == 0) {
        EXPECT_EQ(test::readFile(tmp / "UpQOR"), declared);
        EXPECT_EQ(test::readFile(tmp / "UpQOR.sig"), text);
        struct stat st {};
        EXPECT_EQ(::stat((tmp / "UpQOR").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    return r;
}

}  // namespace

TEST(PackageSink, Outcomes) {
    std::string altered = kPackage;
    altered.back() = '!';
    const std::string html = "<!DOCTYPE html>\n<html>eroare</html>\n";
    struct Case {
        const char* name;
        std::string body;
        std::string declared;
        int code;
        Refusal refusal;
        std::vector<std::string> files;
    };
    // The web page and the 10-byte cut are both shorter than declared. Only the cut is refused as
    // Size; the page gives kCodeConnect with no refusal. Every failure leaves the folder empty.
    const std::vector<Case> cases = {
        {"whole and right", kPackage, kPackage, 0, Refusal::None, {"UpQOR", "UpQOR.sig"}},
        {"one byte altered", altered, kPackage, kCodeRejected, Refusal::Content, {}},
        {"longer than declared", kPackage + std::string(5000, 'x'), kPackage, kCodeRejected, Refusal::Size, {}},
        {"shorter than declared", kPackage.substr(0, 10), kPackage, kCodeRejected, Refusal::Size, {}},
        {"a web page instead", html, html + std::string(200, ' '), kCodeConnect, Refusal::None, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SinkRun r = runSink(c.body, c.declared);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.refusal, c.refusal);
        EXPECT_EQ(r.files, c.files);
    }
}

TEST(PackageSink, StoppedLeavesNothing) {
    test::TempDir tmp;
    const std::string text = statementFor(kPackage);
    {
        PackageSink sink(tmp.path(), "UpQOR", *parseStatement(text), text);
        ASSERT_TRUE(sink.open());
        sink.write(kPackage.data(), 4);
        // Data goes to UpQOR.part while the transfer runs.
        EXPECT_TRUE(fs::exists(tmp / "UpQOR.part"));
        sink.abort();
    }
    // Both abort and destruction mid-transfer remove the partial file.
    EXPECT_TRUE(fs::is_empty(tmp.path()));
    {
        PackageSink sink(tmp.path(), "UpQOR", *parseStatement(text), text);
        ASSERT_TRUE(sink.open());
        sink.write(kPackage.data(), 4);
    }  // destroyed mid-transfer
    EXPECT_TRUE(fs::is_empty(tmp.path()));
}

namespace {

// Callbacks for whether the package is free; they ignore the path and the user pointer.
bool alwaysFree(const fs::path&, void*) { return true; }
bool neverFree(const fs::path&, void*) { return false; }

}  // namespace

TEST(Handover, Decisions) {
    struct Case {
        const char* name;
        std::string package;     // empty: none
        std::string statement;   // empty: none
        bool free;
        HandoverAction action;
        Refusal reason;
        bool kept;
    };
    // The running version is 10167. A locked package is kept without being checked. A statement
    // named "UpQOR" is accepted for the file UpQOR just as "UpQOR.exe" is.
    const std::vector<Case> cases = {
        {"absent", "", "", true, HandoverAction::NoPackage, Refusal::None, false},
        {"locked", kPackage, statementFor(kPackage), false, HandoverAction::InUse, Refusal::None, true},
        {"valid", kPackage, statementFor(kPackage), true, HandoverAction::Start, Refusal::None, true},
        {"valid, named without .exe", kPackage, statementFor(kPackage, 101, 10169, "UpQOR"), true,
         HandoverAction::Start, Refusal::None, true},
        {"no statement", kPackage, "", true, HandoverAction::Rejected, Refusal::Format, false},
        {"altered", kPackage + "x", statementFor(kPackage), true, HandoverAction::Rejected, Refusal::Size, false},
        {"stale: not newer than the running version", kPackage, statementFor(kPackage, 101, 10167), true,
         HandoverAction::Rejected, Refusal::Version, false},
        {"another program's package", kPackage, statementFor(kPackage, 101, 10169, "Alt.exe"), true,
         HandoverAction::Rejected, Refusal::Name, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir tmp;
        if (!c.package.empty()) test::writeFile(tmp / "UpQOR", c.package);
        if (!c.statement.empty()) test::writeFile(tmp / "UpQOR.sig", c.statement);
        const Handover h = decideHandover(tmp.path(), 10167, testKeys().pk, c.free ? alwaysFree : neverFree, nullptr);
        EXPECT_EQ(h.action, c.action);
        EXPECT_EQ(h.reason, c.reason);
        EXPECT_EQ(fs::exists(tmp / "UpQOR"), c.kept);
        // Each refusal deletes the statement along with the package.
        if (c.action == HandoverAction::Rejected) {
            EXPECT_FALSE(fs::exists(tmp / "UpQOR.sig"));
        }
    }
}

TEST(WriteOut, ReplacesTheOldFileOwnerOnlyUnlessRunning) {
    test::TempDir tmp;
    const fs::path target = tmp / "VuRedir";
    test::writeFile(target, "vechi");
    // While running, the old file is left untouched.
    EXPECT_EQ(writeOutUpdater(target, "nou", true), WriteOutResult::Running);
    EXPECT_EQ(test::readFile(target), "vechi");
    EXPECT_EQ(writeOutUpdater(target, "nou", false), WriteOutResult::Written);
    EXPECT_EQ(test::readFile(target), "nou");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The written file has owner-only rwx mode, and it replaces the old one in place.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(tmp.path())) ++files;
    EXPECT_EQ(files, 1u);  // no temporary file left
}
