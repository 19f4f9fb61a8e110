// The editor's working copies are scratch tables: made and filled without
// a sync of the disk, and read back as written.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "applications/session.h"
#include "store/io_stats.h"

namespace qor::applications {
namespace {

using store::Value;

TEST(EditorSession, WorkingCopiesAreNotSyncedAndReadBack) {
    test::DataFolder d;
    store::Store& st = *d.store;
    st.exec("INSERT INTO Cereri (IDCERE, NRC, NUMES, PRENUMES, CNPS) VALUES (41, 17, 'POPESCU', 'ION', "
            "'1800101123450')");
    st.exec("INSERT INTO Adulti (IDAD, IDCERE, TipAD, NUMEA, PRENUMEA, CNPA) VALUES "
            "(301, 41, 0, 'POPESCU', 'ION', '1800101123450'), (303, 41, 2, 'POPESCU', 'VASILE', '1600615123452')");
    st.exec("INSERT INTO Copii (IDCOP, IDCERE, NUMEC, PRENUMEC, CNPC) VALUES (501, 41, 'POPESCU', 'ANA', "
            "'5190615123451')");

    Form f(editorFields());
    FormContext ctx{test::kToday, "18", "", ""};
    f.reset(ctx, true);
    const LoadedApplication l = loadApplication(st, 41, f, ctx);
    ASSERT_TRUE(l.found);
    EditorSession s(st, *d.settings, d.programDir());
    const store::IoStats before = store::ioCounters();
    s.open(f, 41, l.reference, ctx);
    st.exec("UPDATE " + s.adultsTable() + " SET PRENUMEA = 'GHEORGHE' WHERE NUMEA = 'POPESCU'");
    EXPECT_EQ((store::ioCounters() - before).syncs, 0);

    // Another store sees the working copies whole.
    store::Store other(d.dir.path());
    other.attach("A", s.adultsFile());
    other.attach("C", s.childrenFile());
    const auto adults = other.query("SELECT PRENUMEA, CNPA FROM A");
    ASSERT_EQ(adults.size(), 1u);
    EXPECT_EQ(adults[0].text("PRENUMEA"), "GHEORGHE");
    EXPECT_EQ(adults[0].text("CNPA"), "1600615123452");
    EXPECT_EQ(other.scalar("SELECT CNPC FROM C").toText(), "5190615123451");
    // The data folder's tables are as they were.
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM Adulti WHERE PRENUMEA = 'GHEORGHE'").toInt(), 0);
}

}  // namespace
}  // namespace qor::applications
