/*
 * Checks that CompoundFile can serialize a tree of CfbEntry streams and storages, with their clsid
 * values, and parse it back unchanged. It also checks that files saved by LibreOffice and by
 * Gnumeric parse, and that input which is not a compound file throws XlsError.
 */
#include "documents/xls/compound_file.h"

#include <gtest/gtest.h>

#include "documents/xls/xls_error.h"
#include "xls_test_util.h"

using namespace qor::xls;

namespace {

CfbEntry stream(std::u16string name, std::string data) {
    CfbEntry e;
    e.name = std::move(name);
    e.data = std::move(data);
    return e;
}

// Byte i is (i*131 + seed) mod 256, so streams of equal size still differ by seed. For example,
// i=1 with seed 0 gives 131.
std::string pattern(std::size_t n, int seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed) & 0xFF);
    return s;
}

}  // namespace

// Streams of every size class (empty, mini, exactly at the cut-off, big, big
// enough for DIFAT sectors) and a nested storage survive a write and a read.
TEST(CompoundFile, RoundTripKeepsStreamsStoragesAndClsid) {
    CompoundFile f;
    f.root().clsid[0] = 0x20;
    f.root().clsid[1] = 0x08;
    // 63 and 64 stay in the mini stream, 4095 is just under the 4096 cut-off, 4096 lies exactly on
    // it, and 9 MiB needs DIFAT sectors. Each name gets one more "x", which keeps the names
    // distinct.
    const std::vector<std::size_t> sizes = {0, 1, 63, 64, 4095, 4096, 5000, 9u << 20};
    for (std::size_t i = 0; i < sizes.size(); ++i)
        f.root().children.push_back(stream(u"S" + std::u16string(i + 1, u'x'), pattern(sizes[i], static_cast<int>(i))));
    CfbEntry storage;
    storage.storage = true;
    storage.name = u"_VBA_PROJECT_CUR";
    storage.clsid[5] = 7;
    storage.children.push_back(stream(u"dir", pattern(700, 9)));
    storage.children.push_back(stream(u"\x05SummaryInformation", pattern(200, 3)));
    f.root().children.push_back(storage);

    std::string bytes = f.serialize();
    CompoundFile g = CompoundFile::parse(bytes);
    EXPECT_EQ(g.root().clsid, f.root().clsid);
    ASSERT_EQ(g.root().children.size(), f.root().children.size());
    for (const auto& e : f.root().children) {
        const CfbEntry* h = g.root().child(e.name);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->storage, e.storage);
        EXPECT_EQ(h->data, e.data);
        EXPECT_EQ(h->clsid, e.clsid);
        for (const auto& c : e.children) {
            const CfbEntry* k = h->child(c.name);
            ASSERT_NE(k, nullptr);
            EXPECT_EQ(k->data, c.data);
        }
    }
    // A second pass writes the same bytes.
    EXPECT_EQ(g.serialize(), bytes);
}

TEST(CompoundFile, ReadsFilesOfLibreOfficeAndGnumeric) {
    for (const char* name : {"model-lo.xls", "model-gnumeric.xls"}) {
        CompoundFile f = CompoundFile::parse(qor::test::readFile(qor::xls::testing::fixture(name)));
        const CfbEntry* wb = f.root().child(u"Workbook");
        ASSERT_NE(wb, nullptr) << name;
        EXPECT_GT(wb->data.size(), 1000u);
        EXPECT_NE(f.root().child(u"\x05SummaryInformation"), nullptr) << name;
    }
}

TEST(CompoundFile, RefusesWhatIsNotACompoundFile) {
    std::string good = qor::test::readFile(qor::xls::testing::fixture("model-lo.xls"));
    std::vector<std::string> bad = {"", "hello", std::string(512, '\0'), good.substr(0, 700)};
    // Overwriting bytes 512 to 1023 with 0xFF corrupts the sector after the header; parse must
    // throw rather than follow the chain.
    std::string loop = good;  // first FAT sector pointing at itself through the directory chain
    for (std::size_t i = 512; i < loop.size() && i < 1024; ++i) loop[i] = '\xFF';
    bad.push_back(loop);
    for (const auto& b : bad) EXPECT_THROW(CompoundFile::parse(b), XlsError);
}
