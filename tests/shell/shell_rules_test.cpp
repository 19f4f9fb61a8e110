/*
 * Tests the shell's smaller rules against values built in each test or kept in a Settings over a
 * temporary folder, so that what is stored can be read back. The daily warning is counted and
 * dated in the settings, and it shows its phone line only once one is set. The exit flow maps each
 * situation to one question and each answer to closing and backing up. The administration checks
 * cover saving, the server and backup paths and the reminders. The password tests cover hashing,
 * the gate and changing it.
 */
#include <gtest/gtest.h>

#include "admin/admin_checks.h"
#include "admin/password/password.h"
#include "app/daily_warning.h"
#include "app/exit_flow.h"
#include "core/settings.h"
#include "app/startup.h"
#include "test_support.h"

namespace qor {
namespace {

namespace fs = std::filesystem;

// runOnce shows the warning on the first call of a new day and not again on that day. After the
// second day no later day shows it. The settings end with NrAtent at "3" and Azi holding the
// second day as a fixed-point number.
TEST(DailyWarning, ShownOnTwoDaysOnly) {
    test::TempDir tmp;
    Settings s(settingsPathsFor(tmp.path()));
    const DayNumber day = toDayNumber(Date{2024, 3, 25});
    int shown = 0;
    auto show = [&] { ++shown; };
    struct Case {
        DayNumber day;
        bool expected;
    };
    const Case cases[] = {{day, true}, {day, false}, {day + 1, true}, {day + 1, false}, {day + 2, false}, {day + 30, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(dailywarning::runOnce(s, c.day, show), c.expected) << c.day - day;
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(s.readSetting("INDEX", "NrAtent"), "3");
    EXPECT_EQ(s.readNumber("CONST", "Azi"), fixedFromInt(day + 1));
}

// The first and last lines never change, and a given phone number goes into the line before "Va
// multumim!". With an empty number that line is dropped, so there is one line fewer.
TEST(DailyWarning, LinesCarryThePhonesWhenSet) {
    auto lines = dailywarning::warningLines("0237 123 456");
    EXPECT_EQ(lines.front(), "Inainte de a incarca pe platforma AJPIS vreun formular (ex.Dispozitie comuna),");
    EXPECT_EQ(lines.back(), "Va multumim!");
    EXPECT_NE(lines[lines.size() - 2].find("0237 123 456"), std::string::npos);
    EXPECT_EQ(dailywarning::warningLines("").size(), lines.size() - 1);
}

// Each Situation is four flags in declaration order. With the first flag false no question is
// asked, and the other rows fix which question each combination tried leads to.
TEST(ExitFlow, QuestionForEachSituation) {
    using exitflow::Question;
    struct Case {
        exitflow::Situation s;
        Question q;
    };
    const Case cases[] = {
        {{false, true, false, true}, Question::None},
        {{true, true, false, true}, Question::KeepChanges},
        {{true, false, false, true}, Question::AutoBackup},
        {{true, false, false, false}, Question::CloseProgram},
        {{true, false, true, true}, Question::CloseProgram},
    };
    for (const Case& c : cases) EXPECT_EQ(exitflow::questionFor(c.s), c.q);

    EXPECT_EQ(exitflow::promptFor(Question::AutoBackup).text, "\nDoriti sa facem o copie la datele de azi?");
    EXPECT_EQ(exitflow::promptFor(Question::KeepChanges).caption, "Salvare modificari");
    EXPECT_EQ(exitflow::promptFor(Question::CloseProgram).text, "\nDoriti sa inchideti programul?");

    // decide turns a question and a numeric answer into closing and backing up. KeepChanges closes
    // on 6 or 7 but backs up only on 6. AutoBackup closes and backs up on 6. CloseProgram closes
    // only on 6. An answer of 2 keeps the program open.
    struct Answer {
        Question q;
        int answer;
        bool close, backup;
    };
    const Answer answers[] = {
        {Question::None, 0, true, false},         {Question::KeepChanges, 6, true, true},
        {Question::KeepChanges, 7, true, false},  {Question::KeepChanges, 2, false, false},
        {Question::AutoBackup, 6, true, true},    {Question::AutoBackup, 2, false, false},
        {Question::CloseProgram, 6, true, false}, {Question::CloseProgram, 7, false, false},
    };
    for (const Answer& a : answers) {
        const auto d = exitflow::decide(a.q, a.answer);
        EXPECT_EQ(d.close, a.close) << static_cast<int>(a.q) << " " << a.answer;
        EXPECT_EQ(d.makeBackup, a.backup) << static_cast<int>(a.q) << " " << a.answer;
    }
}

// The phone line is read from the CONST key kPhonesKey, and writing TELSUPORT there is what makes
// it appear, as the fifth of six lines.
TEST(DailyWarning, TelephoneLineOnlyOnceTheOfficeSetsIt) {
    test::TempDir tmp;
    Settings s(settingsPathsFor(tmp.path()));
    auto lines = [&] { return dailywarning::warningLines(s.readSetting("CONST", dailywarning::kPhonesKey)); };
    const auto before = lines();
    EXPECT_EQ(before.size(), 5u);  // the four lines of the warning and "Va multumim!"
    s.writeSetting("CONST", "TELSUPORT", "0237 123 456");
    const auto after = lines();
    ASSERT_EQ(after.size(), 6u);
    EXPECT_EQ(after[4], "Pentru ajutor sunati la: 0237 123 456");
}

TEST(ExitFlow, LogLinesOfARun) {
    EXPECT_STREQ(exitflow::kStartLogText, "Pornire program");
    EXPECT_STREQ(exitflow::kCloseLogText, "Inchidere Program.");
}

// Only a folder that exists counts. The "-" setting and an empty path are refused like a missing
// folder.
TEST(ExitFlow, AutoBackupFolderMustExist) {
    test::TempDir tmp;
    EXPECT_TRUE(exitflow::autoBackupFolderExists(tmp.path().string()));
    EXPECT_FALSE(exitflow::autoBackupFolderExists((tmp / "gone").string()));
    EXPECT_FALSE(exitflow::autoBackupFolderExists("-"));
    EXPECT_FALSE(exitflow::autoBackupFolderExists(""));
}

// checkSave returns the first failing field with its text. The fiscal code is checked before the
// unit name, which is checked before the locality. The codes "1234565" and "0" pass, as does -1 in
// the last field.
TEST(AdminChecks, SaveChecksInOrder) {
    struct Case {
        admin::IdentityFields in;
        admin::Field field;
        const char* text;
    };
    const Case cases[] = {
        // A bad fiscal code is reported before the empty names.
        {{"", "", "", "", "", "123", 0}, admin::Field::CodFiscal, "Cod Fiscal incorect!"},
        {{"", "", "", "", "", "0", 0}, admin::Field::Unitate, "Lipseste denumirea Unitatii!"},
        {{"Primaria", "  ", "", "", "", "0", 0}, admin::Field::Localit, "Lipseste Localitatea!"},
        {{"Primaria", "Focsani", "", "", "", "1234565", 0}, admin::Field::None, ""},
        {{"Primaria", "Focsani", "", "", "", "0", -1}, admin::Field::None, ""},
    };
    for (const Case& c : cases) {
        admin::IdentityFields f = c.in;
        const admin::SaveProblem p = admin::checkSave(f);
        EXPECT_EQ(p.field, c.field) << c.text;
        EXPECT_EQ(p.text, c.text);
    }
    // Texts are cleaned even when a check stops the save.
    admin::IdentityFields f{" Primaria  \"Noua\" {X} ", "", " Ion   Pop", "", "", "0", 0};
    admin::checkSave(f);
    EXPECT_EQ(f.unitate, "Primaria Noua (X)");
    EXPECT_EQ(f.primar, "Ion Pop");
}

// checkServerPath refuses the local data folder itself and any folder still missing a table (here
// Log). It accepts the folder once every name from tableNames has its .dbf file.
TEST(AdminChecks, ServerAndBackupPaths) {
    test::TempDir tmp;
    const fs::path data = tmp / "Data";
    fs::create_directories(data);
    auto r = admin::checkServerPath(data, data, data);
    EXPECT_FALSE(r.store);
    EXPECT_EQ(r.message.text, "Nu puteti salva aici!");
    const fs::path server = tmp / "server";
    fs::create_directories(server);
    for (std::string_view t : startup::tableNames())
        if (t != "Log") test::writeFile(server / (std::string(t) + ".dbf"), "x");
    r = admin::checkServerPath(server, data, data);
    EXPECT_FALSE(r.store);
    EXPECT_EQ(r.message.caption, "Conectare server");
    test::writeFile(server / "Log.dbf", "x");
    r = admin::checkServerPath(server, data, data);
    EXPECT_TRUE(r.store);
    EXPECT_EQ(r.message.text, "Conectarea la server a reusit!\nPorniti programul din nou !");

    // checkBackupPath accepts an existing folder and leaves no test.txt behind; a folder that does
    // not exist is refused under its own caption.
    auto b = admin::checkBackupPath(tmp.path());
    EXPECT_TRUE(b.store);
    EXPECT_FALSE(fs::exists(tmp / "test.txt"));
    b = admin::checkBackupPath(tmp / "absent");
    EXPECT_FALSE(b.store);
    EXPECT_EQ(b.message.caption, "Stabilire cale salvari");

    // A trailing separator is cut from a picked folder, and " - " counts as nothing to clear. The
    // default backup folder found among the candidates for a home is Salvari_Date under it.
    EXPECT_EQ(admin::normalisePickedFolder("/mnt/date/"), "/mnt/date");
    EXPECT_TRUE(admin::nothingToClear(" - ", "x"));
    EXPECT_FALSE(admin::nothingToClear("/mnt", "x"));
    EXPECT_EQ(admin::findDefaultBackupFolder(admin::defaultBackupCandidates(tmp.path())), tmp / "Salvari_Date");
}

// The reminder comes only when the unit name is blank after trimming. adminDataIncomplete reports
// the U.A.T. name, then a county index of -1, then an empty fiscal code, and accepts "0" as a
// code.
TEST(AdminChecks, ReminderAndCompleteness) {
    EXPECT_FALSE(admin::unitNameReminder("Primaria", "Administrare"));
    auto m = admin::unitNameReminder("  ", "Administrare");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text, "Nu ati completat denumirea unitatii la Administrare!\nDoriti sa o completati acum?");
    EXPECT_EQ(admin::adminDataIncomplete("", 3, "1")->text, "\nCompletati la Administrare Denumire U.A.T.!");
    EXPECT_EQ(admin::adminDataIncomplete("X", -1, "1")->text, "\nAlegeti la Administrare Judetul!");
    EXPECT_EQ(admin::adminDataIncomplete("X", 3, "")->text, "\nCompletati la Administrare Codul Fiscal");
    EXPECT_FALSE(admin::adminDataIncomplete("X", 3, "0"));
}

// Two hashes of one password differ, yet both verify, and verification tells letter case apart.
TEST(Password, HashGateAndChange) {
    const std::string h = password::hashPassword("SECRET");
    EXPECT_TRUE(password::isHash(h));
    EXPECT_NE(h, password::hashPassword("SECRET"));  // salted
    EXPECT_TRUE(password::verifyPassword(h, "SECRET"));
    EXPECT_FALSE(password::verifyPassword(h, "secret"));

    using G = password::GateResult;
    // gate gives NoPassword when nothing is stored. Otherwise it tells a cancelled prompt
    // (nullopt) from an empty entry, a wrong one and the right one.
    EXPECT_EQ(password::gate("", std::nullopt), G::NoPassword);
    EXPECT_EQ(password::gate(h, std::nullopt), G::Cancelled);
    EXPECT_EQ(password::gate(h, std::string()), G::EmptyTyped);
    EXPECT_EQ(password::gate(h, std::string("GRESIT")), G::Wrong);
    EXPECT_EQ(password::gate(h, std::string("SECRET")), G::Correct);
    // An old scrambled value matches nothing, not even itself.
    EXPECT_EQ(password::gate("Xq7#kP2", std::string("Xq7#kP2")), G::Wrong);

    using C = password::ChangeResult;
    // change compares the two typings: different ones are refused, equal ones change it, and two
    // empty ones ask to switch the password off.
    EXPECT_EQ(password::change("A", "B"), C::Different);
    EXPECT_EQ(password::change("A", "A"), C::Changed);
    EXPECT_EQ(password::change("", ""), C::AskToDisable);

    test::TempDir tmp;
    Settings s(settingsPathsFor(tmp.path()));
    // The stored value verifies against the password without containing its plain text. Once
    // cleared it reads back empty.
    password::storePassword(s, "PAROLA");
    EXPECT_TRUE(password::verifyPassword(password::storedPassword(s), "PAROLA"));
    EXPECT_EQ(password::storedPassword(s).find("PAROLA"), std::string::npos);
    password::clearPassword(s);
    EXPECT_EQ(password::storedPassword(s), "");
}

}  // namespace
}  // namespace qor
