// The data check: terminations, snapshot persons, certificates, report.
#include <gtest/gtest.h>

#include "old_folder.h"
#include "register/data_check.h"
#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

namespace qor::test {
namespace {

namespace fs = std::filesystem;
using store::Store;

// Collects the first column of every row as text, in the order the query returns them.
std::vector<std::string> column(Store& st, const std::string& sql) {
    std::vector<std::string> out;
    for (const store::Row& r : st.query(sql)) out.push_back(r[0].toText());
    return out;
}

// Application 1 was terminated twice without its status; application 2
// was terminated properly. Its adults and children were saved again with new
// ids after the snapshots were taken.
fs::path checkFolder(const TempDir& tmp) {
    const fs::path data = tmp / "Data";
    fs::create_directories(data);
    // Creates every table empty first, so tables not written below still exist when the check
    // reads them.
    store::createMissingTables(data);
    auto file = [&](const char* t) { return store::findTableFile(data, t); };
    // Application 1 still says status 1 with disposition 11, though two later dispositions (13 and
    // 12) terminate it. Application 2 already agrees with its termination. Application 3 has no
    // disposition.
    writeTable(file("Cereri"), store::layoutOf("Cereri"),
               {{{"IDCERE", 1}, {"idDisp", 11}, {"STARE", 1}},
                {{"IDCERE", 2}, {"idDisp", 22}, {"STARE", 6}},
                {{"IDCERE", 3}, {"idDisp", 0}, {"STARE", 0}}});
    // Disposition 99 points at an application that is not in Cereri; with only one repair
    // expected, it is left alone.
    writeTable(file("Dispozitii"), store::layoutOf("Dispozitii"),
               {{{"idDisp", 11}, {"idCere", 1}, {"TipD", 1}},
                {{"idDisp", 13}, {"idCere", 1}, {"TipD", 6}},
                {{"idDisp", 12}, {"idCere", 1}, {"TipD", 6}},
                {{"idDisp", 22}, {"idCere", 2}, {"TipD", 6}},
                {{"idDisp", 99}, {"idCere", 7}, {"TipD", 6}}});  // its application is gone
    writeTable(file("Adulti"), store::layoutOf("Adulti"),
               {{{"IDAD", 50}, {"IDCERE", 1}, {"CNPA", "1800101123456"}},
                {{"IDAD", 51}, {"IDCERE", 1}, {"CNPA", "2810101123456"}},
                {{"IDAD", 60}, {"IDCERE", 2}, {"CNPA", "1800101123456"}}});
    // Snapshot rows are matched to current adults by CNP within the same application, and take the
    // current IDAD.
    writeTable(file("AdultiOld"), store::layoutOf("AdultiOld"),
               {{{"IDAD", 5}, {"IDCERE", 1}, {"idDisp", 11}, {"CNPA", "1800101123456"}},   // relinked to 50
                {{"IDAD", 51}, {"IDCERE", 1}, {"idDisp", 11}, {"CNPA", "2810101123456"}},  // already right
                {{"IDAD", 6}, {"IDCERE", 1}, {"idDisp", 11}, {"CNPA", "1700101123456"}},   // no longer there
                {{"IDAD", 8}, {"IDCERE", 1}, {"idDisp", 11}, {"CNPA", ""}}});              // names nobody
    writeTable(file("Copii"), store::layoutOf("Copii"), {{{"IDCOP", 70}, {"IDCERE", 1}, {"CNPC", "5150101123456"}}});
    writeTable(file("CopiiOld"), store::layoutOf("CopiiOld"),
               {{{"IDCOP", 7}, {"IDCERE", 1}, {"idDisp", 11}, {"CNPC", "5150101123456"}}});
    // A certificate's idOm is remapped only when its TipAD matches a snapshot person of that kind
    // in the same application. Type 4 with idOm 0 refers to no person.
    writeTable(file("Adeverinte"), store::layoutOf("Adeverinte"),
               {{{"idAdev", 1}, {"idCere", 1}, {"TipAD", 0}, {"idOm", 5}},   // the adult: moves to 50
                {{"idAdev", 2}, {"idCere", 1}, {"TipAD", 3}, {"idOm", 5}},   // a child with that id: stays
                {{"idAdev", 3}, {"idCere", 2}, {"TipAD", 0}, {"idOm", 5}},   // another application: stays
                {{"idAdev", 4}, {"idCere", 1}, {"TipAD", 3}, {"idOm", 7}},   // the child: moves to 70
                {{"idAdev", 5}, {"idCere", 1}, {"TipAD", 4}, {"idOm", 0}}}); // common
    return data;
}

// Expected repairs: application 1 gets one termination, and two snapshot persons (adult 5 to 50,
// child 7 to 70) are relinked.
TEST(DataCheck, RepairsAndReportsThenFindsNothing) {
    TempDir tmp;
    const fs::path data = checkFolder(tmp);
    const Settings settings(testPaths(data));
    {
        Store st(data);
        RecordingMessages m;
        const store::DataCheckResult r = store::runDataCheck(st, settings, "PC - test", m);
        EXPECT_EQ(r.terminations, 1);
        EXPECT_EQ(r.personLinks, 2);
        // One information message for each kind of repair found.
        ASSERT_EQ(m.shown.size(), 2u);
        EXPECT_EQ(m.shown[0].caption, "Verificare Cereri incetate");
        EXPECT_EQ(m.shown[0].text, "\nCazuri reparate: 1");
        EXPECT_EQ(m.shown[1].caption, "Verificare Corelatie persoane");
        EXPECT_EQ(m.shown[1].text, "\nCazuri reparate: 2");
        for (const auto& s : m.shown) EXPECT_EQ(s.kind, MessageKind::Information);
    }
    // The first Store is closed at the end of its scope, and a new one reads what was saved.
    Store st(data);
    // The first termination in file order is the one recorded.
    EXPECT_EQ(column(st, "SELECT STARE || '/' || idDisp FROM Cereri ORDER BY IDCERE"),
              (std::vector<std::string>{"6/13", "6/22", "0/0"}));
    // Adult 6 stays because its CNP is gone from Adulti, and adult 8 stays because an empty CNP
    // matches nobody.
    EXPECT_EQ(column(st, "SELECT IDAD FROM AdultiOld ORDER BY rowid"),
              (std::vector<std::string>{"50", "51", "6", "8"}));
    EXPECT_EQ(column(st, "SELECT IDCOP FROM CopiiOld"), std::vector<std::string>{"70"});
    // Certificates 1 and 4 follow their person to 50 and 70. Certificate 2 (a child type) and 3
    // (another application) keep idOm 5.
    EXPECT_EQ(column(st, "SELECT idOm FROM Adeverinte ORDER BY idAdev"),
              (std::vector<std::string>{"50", "5", "5", "70", "0"}));
    // The repairing run wrote exactly one Log row.
    EXPECT_EQ(st.scalar("SELECT COUNT(*) FROM Log").toInt(), 1);

    RecordingMessages m;
    // A second run finds nothing to repair and shows a single summary message instead of one per
    // kind.
    const store::DataCheckResult again = store::runDataCheck(st, settings, "PC - test", m);
    EXPECT_EQ(again.terminations + again.personLinks, 0);
    ASSERT_EQ(m.shown.size(), 1u);
    EXPECT_EQ(m.shown[0].caption, "Verificare date");
    EXPECT_EQ(m.shown[0].text, "\nNicio problema detectata.");
}

// The command-line check prints each message as caption, tab, then text without its leading
// newline. The machine settings file is placed inside the temporary folder.
TEST(DataCheck, QorctlPrintsOneLinePerMessage) {
    TempDir tmp;
    const fs::path data = checkFolder(tmp);
    const std::string cmd = "QOR_MACHINE_SETTINGS=" + shellQuote((tmp / "m.ini").string()) + " " +
                            shellQuote(qorctlPath().string()) + " check " + shellQuote(data.string());
    std::string out;
    ASSERT_EQ(runCommand(cmd, &out), 0);
    EXPECT_EQ(out, "Verificare Cereri incetate\tCazuri reparate: 1\nVerificare Corelatie persoane\tCazuri reparate: 2\n");
    ASSERT_EQ(runCommand(cmd, &out), 0);
    EXPECT_EQ(out, "Verificare date\tNicio problema detectata.\n");
}

}  // namespace
}  // namespace qor::test
