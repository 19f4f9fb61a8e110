// The change file beside a table: entries, stamps, compaction, damage, and
// what a reader must re-read to follow a chain of entries.
#include <gtest/gtest.h>
#include <unistd.h>

#include "store/change_file.h"
#include "test_support.h"

using namespace qor::store;
using qor::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Builds one entry. Its after-state is count and generation from the arguments plus size and mtime
// from the stamp fields. It counts as stamped unless told otherwise, which is what planCatchUp
// needs in order to trust afterSize and afterMtime.
ChangeEntry entry(std::uint64_t seq, TableState before, std::uint32_t count, std::uint32_t gen,
                  std::vector<std::uint32_t> records, std::uint64_t size, std::int64_t mtime, bool stamped = true) {
    ChangeEntry e;
    e.seq = seq;
    e.before = before;
    e.afterCount = count;
    e.afterGeneration = gen;
    e.records = std::move(records);
    e.stamped = stamped;
    e.afterSize = size;
    e.afterMtime = mtime;
    return e;
}

// TableState fields are count, generation, size and mtime, in that order. Each state below is the
// after-state of the entry before it in chain().
const TableState kS0{10, 4, 1000, 111};
const TableState kS1{10, 5, 1000, 222};   // record 3 changed in place
const TableState kS2{12, 5, 1200, 333};   // two appended
const TableState kS3{12, 6, 1200, 444};   // records 2 and 11 changed

// Three consecutive entries, seq 7 to 9, each one's before equal to the previous one's after: 7
// leads from kS0 to kS1, 8 from kS1 to kS2, and 9 from kS2 to kS3.
std::vector<ChangeEntry> chain() {
    return {entry(7, kS0, 10, 5, {3}, 1000, 222), entry(8, kS1, 12, 5, {}, 1200, 333),
            entry(9, kS2, 12, 6, {11, 2}, 1200, 444)};
}

TEST(ChangeFile, CatchUpFollowsTheChainOrGivesUp) {
    struct Case {
        const char* what;
        std::vector<ChangeEntry> entries;
        std::uint64_t cursor;
        TableState have, now;
        std::optional<std::vector<std::uint32_t>> records;
    };
    // Variants of the chain, each broken in one way that makes the plan give up.
    auto unstamped = chain();
    unstamped[1].stamped = false;
    auto all = chain();
    all[2].all = true;
    auto beyond = chain();
    beyond[0].records = {11};  // record 11 did not exist after that entry
    // Tracing the first case: entry 7 lists record 3. Entry 8 grows the count from 10 to 12, which
    // adds records 11 and 12, so records are counted from 1. Entry 9 lists 11 and 2, and the
    // sorted union is {2, 3, 11, 12}. A cursor of 7 skips entry 7, leaving {2, 11, 12}. A have or
    // now that differs from the chain's ends by mtime alone still gives no plan.
    std::vector<Case> cases = {
        {"whole chain", chain(), 6, kS0, kS3, std::vector<std::uint32_t>{2, 3, 11, 12}},
        {"from the middle", chain(), 7, kS1, kS3, std::vector<std::uint32_t>{2, 11, 12}},
        {"up to date", chain(), 9, kS3, kS3, std::vector<std::uint32_t>{}},
        {"a later state than the chain's end", chain(), 6, kS0, TableState{12, 6, 1200, 555}, std::nullopt},
        {"another program wrote before the chain", chain(), 6, TableState{10, 4, 1000, 100}, kS3, std::nullopt},
        {"an entry its writer never stamped", unstamped, 6, kS0, kS3, std::nullopt},
        {"too many records to list", all, 6, kS0, kS3, std::nullopt},
        {"a record beyond the count", beyond, 6, kS0, kS3, std::nullopt},
        {"nothing listed, state moved", {}, 9, kS2, kS3, std::nullopt},
    };
    for (const auto& c : cases) {
        auto plan = planCatchUp(c.entries, c.cursor, c.have, c.now);
        ASSERT_EQ(plan.has_value(), c.records.has_value()) << c.what;
        if (plan) {
            EXPECT_EQ(plan->records, *c.records) << c.what;
            // Up to date gives lastSeq = max(9, 9) = 9; an empty list keeps the cursor.
            EXPECT_EQ(plan->lastSeq, c.entries.empty() ? c.cursor : std::max(c.cursor, c.entries.back().seq)) << c.what;
        }
    }
}

TEST(ChangeFile, NotedStampedAndReadBackByAnotherHandle) {
    TempDir dir;
    fs::path table = dir / "Cereri.dbf";
    // The change file sits beside the table under the table's stem, with the .qorchg extension.
    EXPECT_EQ(changeFileOf(table), dir / "Cereri.qorchg");
    // Two handles on one path, so what the reader sees must come from the file and not from the
    // writer's memory.
    ChangeFile writer(changeFileOf(table)), reader(changeFileOf(table));
    EXPECT_FALSE(reader.readAfter(0).ok);  // no file yet

    // note returns the new entry's sequence number; its size and mtime arrive only with the later
    // stamp.
    std::uint64_t s1 = writer.note(kS0, 10, 5, {3});
    writer.stamp(s1, 1000, 222);
    std::uint64_t s2 = writer.note(kS1, 12, 5, {});
    EXPECT_EQ(s2, s1 + 1);
    auto scan = reader.readAfter(0);
    ASSERT_TRUE(scan.ok);
    EXPECT_EQ(scan.last, s2);
    ASSERT_EQ(scan.entries.size(), 2u);
    EXPECT_TRUE(scan.entries[0].stamped);
    // after() combines note's count 10 and generation 5 with stamp's 1000 and 222, giving kS1.
    EXPECT_EQ(scan.entries[0].after(), kS1);
    EXPECT_EQ(scan.entries[0].records, std::vector<std::uint32_t>{3});
    EXPECT_FALSE(scan.entries[1].stamped);  // its writer has not finished (or died)

    // Only the new tail is read the next time, and the stamp shows once written.
    writer.stamp(s2, 1200, 333);
    // The duplicate 11 is written but read back once, in sorted order.
    std::uint64_t s3 = writer.note(kS2, 12, 6, {11, 2, 11});
    writer.stamp(s3, 1200, 444);
    ChangeFile fresh(changeFileOf(table));
    // Only entries numbered above s1 come back: s2, now stamped, and s3.
    scan = fresh.readAfter(s1);
    ASSERT_TRUE(scan.ok);
    ASSERT_EQ(scan.entries.size(), 2u);
    EXPECT_EQ(scan.entries[1].records, (std::vector<std::uint32_t>{2, 11}));
    auto plan = planCatchUp(scan.entries, s1, kS1, kS3);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->records, (std::vector<std::uint32_t>{2, 11, 12}));
}

TEST(ChangeFile, StaysSmallAndKeepsItsNewestEntries) {
    TempDir dir;
    fs::path p = dir / "Adulti.qorchg";
    ChangeFile w(p);
    TableState s{1, 0, 100, 1};
    std::uint64_t last = 0;
    // Each round notes an entry whose before is the previous after, then stamps it, so the chain
    // stays unbroken across all 600 entries.
    for (int i = 0; i < 600; ++i) {
        last = w.note(s, s.count + 1, s.generation + 1, {1, static_cast<std::uint32_t>(s.count)});
        TableState next{s.count + 1, s.generation + 1, s.size + 50, s.mtime + 1};
        w.stamp(last, next.size, next.mtime);
        s = next;
        // Checked after every entry, so compaction must keep the file within kCompactAt at each
        // step, not just at the end.
        EXPECT_LE(fs::file_size(p), kCompactAt) << i;
    }
    ChangeFile r(p);
    // Entries last-2, last-1 and last survive compaction, so a reader three behind can still
    // follow.
    auto recent = r.readAfter(last - 3);
    ASSERT_TRUE(recent.ok);
    EXPECT_EQ(recent.entries.size(), 3u);
    EXPECT_EQ(recent.last, last);
    EXPECT_FALSE(r.readAfter(1).ok);  // a reader this far behind reloads in full
}

TEST(ChangeFile, DamageMeansReloadAndTheNextWriterStartsOver) {
    TempDir dir;
    fs::path p = dir / "Copii.qorchg";
    {
        ChangeFile w(p);
        w.stamp(w.note(kS0, 10, 5, {3}), 1000, 222);
        w.stamp(w.note(kS1, 12, 5, {}), 1200, 333);
    }
    // The intact two-entry file, reused below to make damaged copies.
    const std::string whole = qor::test::readFile(p);

    // Cut inside the second entry: a writer died while noting it.
    qor::test::writeFile(p, whole.substr(0, whole.size() - 10));
    {
        ChangeFile r(p);
        auto scan = r.readAfter(0);
        ASSERT_TRUE(scan.ok);
        // The readable part stops before the torn entry, leaving just the first.
        EXPECT_EQ(scan.entries.size(), 1u);
        ChangeFile w(p);
        EXPECT_EQ(w.note(kS1, 12, 5, {}), scan.last + 1);  // the torn entry is cut away and its number reused
        // After the writer cuts and rewrites, two whole entries read back.
        EXPECT_EQ(ChangeFile(p).readAfter(0).entries.size(), 2u);
    }
    // Garbage, an empty file, a header alone cut short.
    for (const std::string& bytes : {std::string(300, 'x'), std::string(), whole.substr(0, 20)}) {
        qor::test::writeFile(p, bytes);
        ChangeFile r(p);
        EXPECT_FALSE(r.readAfter(0).ok);
        ChangeFile w(p);
        // The writer starts a new file, so the one entry it notes is all a reader finds.
        std::uint64_t seq = w.note(kS2, 12, 6, {1});
        auto scan = ChangeFile(p).readAfter(0);
        ASSERT_TRUE(scan.ok);
        ASSERT_EQ(scan.entries.size(), 1u);
        EXPECT_EQ(scan.entries[0].seq, seq);
    }
    // One flipped byte inside an entry ends the readable part there.
    fs::remove(p);
    {
        ChangeFile w(p);
        w.stamp(w.note(kS0, 10, 5, {3}), 1000, 222);
        w.stamp(w.note(kS1, 12, 5, {}), 1200, 333);
    }
    std::string bytes = qor::test::readFile(p);
    // The test expects no readable entry afterwards, so the flipped byte falls within the first
    // entry. A damaged first entry ends the scan with an empty but ok result, not a failure.
    bytes[32 + 20] ^= 0x40;
    qor::test::writeFile(p, bytes);
    auto scan = ChangeFile(p).readAfter(0);
    ASSERT_TRUE(scan.ok);
    EXPECT_TRUE(scan.entries.empty());
}

}  // namespace
