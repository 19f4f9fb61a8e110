/*
 * Sets up a small office for the referral and sheet tests. OfficeTest creates the tables in a
 * temporary data directory and writes the office settings, then loads the admin values from them
 * and opens the store. Tests add applications through addApplication and pass context() to the
 * actions. ScriptedMessages and CountingProgress take the place of the message box and progress
 * bar and keep what they were given for assertions. rtfModel wraps body lines in the smallest RTF
 * model.
 */
#pragma once
// A small office for the referral and sheet tests: the ten tables, the
// office's settings, and rows written as an office's files hold them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/admin_values.h"
#include "core/cp1250.h"
#include "core/messages.h"
#include "core/opener.h"
#include "core/progress.h"
#include "core/settings.h"
#include "decisions/referral_common.h"
#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

namespace qor::decisions::test {

using store::Params;
using store::Value;

// Answers from a script (then Esc) and records every message.
class ScriptedMessages final : public Messages {
public:
    struct Shown {
        std::string caption, text;
        MessageKind kind;
        unsigned buttons;
    };
    std::vector<int> answers;
    std::vector<Shown> shown;
    // Records every call and returns the next scripted answer. Once those run out it answers as
    // Esc would: kAnswerRenunt when a Da or Nu button is shown, kAnswerOk otherwise.
    int ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned buttons) override {
        shown.push_back({std::string(caption), std::string(text), kind, buttons});
        if (next_ < answers.size()) return answers[next_++];
        return (buttons & (kButtonDa | kButtonNu)) ? kAnswerRenunt : kAnswerOk;
    }

private:
    // Index of the next unused scripted answer.
    std::size_t next_ = 0;
};

// Keeps the description and maximum of the last start and counts the steps. maximum stays -1 until
// start is called.
class CountingProgress final : public Progress {
public:
    void start(std::string_view d, int max) override {
        description = std::string(d);
        maximum = max;
    }
    void step() override { ++steps; }
    void finish() override { finished = true; }
    std::string description;
    int maximum = -1, steps = 0;
    bool finished = false;
};

// One application of Cereri as the office keeps it.
struct Application {
    long long id = 0, idDisp = 0;
    int stare = 0;
    long long nrc = 0;
    const char* datac = "2024-03-01";
    const char* nume = "Popescu";
    const char* prenume = "Ion";
    const char* cnp = "1800101060012";
    long long tajut = 0, ajutIncl = 0, ajutFam = 0;
    int adulti = 1, copii = 0;
};

class OfficeTest : public ::testing::Test {
protected:
    // The settings are written before loadAdminValues reads them, and the store opens only after
    // the tables exist.
    void SetUp() override {
        store::createMissingTables(data());
        settings.writeSetting("CONST", "UNITATE", "Primăria Comunei Şieu");
        settings.writeSetting("CONST", "PRIMAR", "Vasile Moldovan");
        // JUDET is stored as a fixed-point number.
        settings.writeNumber("CONST", "JUDET", fixedFromInt(5));  // BISTRITA-NASAUD
        settings.writeLocalSetting("CONST", "OPERATOR", "Pop Ana Maria");
        loadAdminValues(admin, settings);
        db = std::make_unique<store::Store>(data());
        std::filesystem::create_directories(dir / "prog");
    }

    std::filesystem::path data() const { return dir.path() / "data"; }

    // The table argument lets a test write the same row shape into CereriOld. The address columns
    // take fixed values.
    void addApplication(const Application& a, const char* table = "Cereri") {
        db->exec(std::string("INSERT INTO ") + table +
                     " (IDCERE, idDisp, STARE, NRC, DATAC, NUMES, PRENUMES, CNPS, LocalitS, JudetS, StrS, StrNrS, "
                     "BlocS, ScaraS, EtajS, AptS, TAJUT, AjutIncl, AjutFam, NrAdulti, NrCopii) VALUES "
                     "(?, ?, ?, ?, ?, ?, ?, ?, 'Şieu', 'Bistriţa-Năsăud', 'Principală', '12', '', '', '', '', ?, ?, "
                     "?, ?, ?)",
                 Params{a.id, a.idDisp, a.stare, a.nrc, a.datac, a.nume, a.prenume, a.cnp, a.tajut, a.ajutIncl,
                        a.ajutFam, a.adulti, a.copii});
    }

    // A fixed clock (03.03.2025 09:30) and workstation name keep dates and log lines predictable.
    ActionContext context() {
        return ActionContext{*db, settings, admin, messages, opener, progress, data(), dir / "prog",
                             "PC1 - ana", DateTime{{2025, 3, 3}, 9, 30, 0}, {}, {}};
    }

    std::vector<std::string> logTexts() {
        std::vector<std::string> out;
        for (const store::Row& r : db->query("SELECT ACTIUNE FROM Log ORDER BY IDLOG")) out.push_back(r.text("ACTIUNE"));
        return out;
    }

    // A document as UTF-8 text.
    static std::string document(const std::filesystem::path& p) { return cp1250ToUtf8(qor::test::readFile(p)); }

    // dir is declared before settings because members initialise in declaration order and settings
    // is built from dir's path.
    qor::test::TempDir dir;
    Settings settings{settingsPathsFor(dir.path() / "data")};
    AdminValues admin;
    std::unique_ptr<store::Store> db;
    ScriptedMessages messages;
    RecordingOpener opener;
    CountingProgress progress;
};

// A minimal RTF model around body lines.
inline std::string rtfModel(const std::vector<std::string>& bodyLines) {
    std::string s = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0 Arial;}}\r\n";
    // \pard opens only the first body line, and each line ends in \par and CRLF. The closing brace
    // ends the group opened in the header.
    for (std::size_t i = 0; i < bodyLines.size(); ++i) s += (i == 0 ? "\\pard " : "") + bodyLines[i] + "\\par\r\n";
    return s + "}\r\n";
}

}  // namespace qor::decisions::test
