// The weekly pack: once per week number, a busy table skipped and named.
#include <gtest/gtest.h>

#include "app/data_preparation.h"
#include "core/progress.h"
#include "app/startup.h"
#include "old_folder.h"
#include "register/layouts.h"
#include "store/store.h"
#include "register/weekly_pack.h"
#include "test_support.h"

namespace qor::test {
namespace {

namespace fs = std::filesystem;
using store::Store;

// Leaves one row marked deleted in Adeverinte and in Log.
void deleteSomeRows(const fs::path& data, int id) {
    // Each call inserts keys id and id+1 and deletes id. Every call thus adds one live row and one
    // deleted row to each table, keyed by IDLOG in Log and by idAdev in Adeverinte.
    Store st(data);
    for (const char* t : {"Adeverinte", "Log"}) {
        const std::string key = std::string(t) == "Log" ? "IDLOG" : "idAdev";
        st.exec("INSERT INTO " + std::string(t) + " (" + key + ") VALUES (?)", {id});
        st.exec("INSERT INTO " + std::string(t) + " (" + key + ") VALUES (?)", {id + 1});
        st.exec("DELETE FROM " + std::string(t) + " WHERE " + key + " = ?", {id});
    }
}

// The first day of the week after the one of day d.
Date nextWeek(const Date& d) {
    // Rounds the day number down to a multiple of 7, then adds a week, e.g. 20 gives 14 + 7 = 21.
    const DayNumber n = toDayNumber(d);
    return fromDayNumber(n - n % 7 + 7);
}

// Keeps the maximum given to start and counts the steps.
struct CountingProgress final : Progress {
    void start(std::string_view, int maximum) override { max = maximum; }
    void step() override { ++steps; }
    void finish() override {}
    int max = 0, steps = 0;
};

TEST(WeeklyPack, OncePerWeekNumber) {
    TempDir tmp;
    const fs::path data = tmp / "Data";
    fs::create_directories(data);
    store::createMissingTables(data);
    const Settings settings(testPaths(data));
    const Date monday = nextWeek(Date{2024, 5, 28});
    // Each start has a day and whether a pack is expected. The last entry repeats the third day,
    // so the second start on it must not pack.
    const struct {
        Date day;
        bool packs;
    } starts[] = {
        {monday, true},
        {fromDayNumber(toDayNumber(monday) + 6), false},  // the same week, six days on
        {nextWeek(monday), true},
        {nextWeek(monday), false},
    };
    int id = 1;
    for (const auto& s : starts) {
        SCOPED_TRACE(formatDate(s.day));
        // Ids 3, 5, 7 and 9: each start's pair of keys stays clear of the previous start's.
        deleteSomeRows(data, id += 2);
        Store st(data);
        CountingProgress progress;
        RecordingMessages messages;
        const store::PackResult r = store::weeklyPack(st, settings, s.day, &progress, &messages);
        EXPECT_EQ(r.ran, s.packs);
        // LASTPACK holds the day's week number after every start, packed or not.
        EXPECT_EQ(settings.readSetting("CONST", "LASTPACK"), std::to_string(startup::weekNumber(s.day)));
        EXPECT_TRUE(messages.shown.empty());
        if (s.packs) {
            EXPECT_EQ(r.packed.size(), 10u);
            EXPECT_EQ(progress.max, 10);
            EXPECT_EQ(progress.steps, 10);
            // What the starts in between left deleted goes now.
            EXPECT_GE(r.rowsRemoved, 2);
            // The file header's record count matches the live rows only if the deleted records are
            // physically gone.
            const auto h = store::DbfFile::open(st.fileOf("Adeverinte")).readHeader();
            EXPECT_EQ(h.recordCount, st.scalar("SELECT COUNT(*) FROM Adeverinte").toInt());
        } else {
            EXPECT_EQ(progress.max, 0);
        }
    }
}

TEST(WeeklyPack, BusyTableIsSkippedAndNamed) {
    TempDir tmp;
    const fs::path data = tmp / "Data";
    fs::create_directories(data);
    store::createMissingTables(data);
    deleteSomeRows(data, 1);
    const Settings settings(testPaths(data));
    // Another workstation has Adeverinte open.
    store::DbfFile other = store::DbfFile::open(store::findTableFile(data, "Adeverinte"));
    ASSERT_TRUE(other.lockOpenShared());
    Store st(data);
    RecordingMessages messages;
    const store::PackResult r = store::weeklyPack(st, settings, Date{2024, 6, 3}, nullptr, &messages);
    EXPECT_TRUE(r.ran);
    EXPECT_EQ(r.busy, std::vector<std::string>{"Adeverinte"});
    EXPECT_EQ(r.packed.size(), 9u);
    // Adeverinte is skipped, so only Log's deleted row is removed.
    EXPECT_EQ(r.rowsRemoved, 1);  // the Log row
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, store::kPackCaption);
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Warning);
    EXPECT_NE(messages.shown[0].text.find("Adeverinte"), std::string::npos);
    EXPECT_EQ(messages.shown[0].text.front(), '\n');
}

TEST(WeeklyPack, TwoStartsInOneWeekThenTheNext) {
    TempDir tmp;
    const fs::path data = tmp / "Data";
    // Each start uses fresh TestServices and returns the report lines of prepareDataFolder.
    auto lines = [&](const DateTime& now) {
        TestServices ts;
        return prepareDataFolder(testPaths(data), "PC - test", now, ts.services()).lines;
    };
    auto packed = [](const std::vector<std::string>& l) {
        // rfind at position 0 is a prefix test.
        for (const std::string& s : l)
            if (s.rfind("Compactare:", 0) == 0) return true;
        return false;
    };
    const Date monday = nextWeek(Date{2024, 5, 28});
    EXPECT_TRUE(packed(lines({monday, 8, 0, 0})));
    // The same day in the afternoon falls in the same week, so it does not pack.
    EXPECT_FALSE(packed(lines({monday, 17, 30, 0})));
    EXPECT_TRUE(packed(lines({nextWeek(monday), 8, 0, 0})));
}

}  // namespace
}  // namespace qor::test
