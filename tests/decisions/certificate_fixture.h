/*
 * Builds a throwaway office for the certificate, forms and report tests: a temporary data folder
 * with every table, the office settings, a store opened on it and the document models extracted
 * into a "prog" folder. Tests derive from FormsOffice, call the row writers to lay down an
 * application, its dispositions and the household frozen by them, then pass context() to the code
 * under test. Prompts and StepCount stand in for the user and the progress bar and keep what they
 * were shown. The settings, messages, opener and progress objects are shared by reference through
 * each context, so a test can inspect them after the call.
 */
#pragma once
// A small office for the certificate, forms and report tests: the tables,
// the office's settings, and rows written as an office's files hold them
// (dispositions and their snapshots written directly).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "admin/admin_values.h"
#include "core/cp1250.h"
#include "core/messages.h"
#include "core/opener.h"
#include "core/progress.h"
#include "core/settings.h"
#include "decisions/certificate_common.h"
#include "documents/model_files.h"
#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

namespace qor::decisions::forms::test {

using store::Params;
using store::Value;

// Answers from a script (then Esc) and records every message.
class Prompts final : public Messages {
public:
    // One message as it reached the user, kept so tests can check the caption, text, kind and
    // buttons in order.
    struct Shown {
        std::string caption, text;
        MessageKind kind;
        unsigned buttons;
    };
    std::vector<int> answers;
    std::vector<Shown> shown;
    int ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned buttons) override {
        shown.push_back({std::string(caption), std::string(text), kind, buttons});
        // Scripted answers are used in order, one per call, and are never reused.
        if (next_ < answers.size()) return answers[next_++];
        // Once the script runs out, a yes/no question gets kAnswerRenunt and any other message
        // gets kAnswerOk, so a forgotten answer cancels instead of confirming.
        return (buttons & (kButtonDa | kButtonNu)) ? kAnswerRenunt : kAnswerOk;
    }

private:
    std::size_t next_ = 0;
};

// Records the last start() call and counts step() calls, so tests can compare the step count
// against the announced maximum.
class StepCount final : public Progress {
public:
    void start(std::string_view d, int max) override {
        description = std::string(d);
        maximum = max;
    }
    void step() override { ++steps; }
    void finish() override { finished = true; }
    std::string description;
    // A maximum of -1 means start() was never called.
    int maximum = -1, steps = 0;
    bool finished = false;
};

class FormsOffice : public ::testing::Test {
protected:
    // The order matters: the tables exist before the store opens, and loadAdminValues runs only
    // after the CONST settings are written, so admin holds these values.
    void SetUp() override {
        store::createMissingTables(data());
        settings.writeSetting("CONST", "UNITATE", "Primăria Comunei Şieu");
        settings.writeSetting("CONST", "PRIMAR", "Vasile Moldovan");
        settings.writeSetting("CONST", "SECRETAR", "Maria Rus");
        settings.writeSetting("CONST", "CODFISCAL", "4347895");
        settings.writeNumber("CONST", "JUDET", fixedFromInt(5));
        // The operator is a local setting, unlike the office values above, and is the name the
        // synthesis report prints.
        settings.writeLocalSetting("CONST", "OPERATOR", "Pop Ana Maria");
        loadAdminValues(admin, settings);
        db = std::make_unique<store::Store>(data());
        std::filesystem::create_directories(dir / "prog");
        ExtractModels(data(), dir / "prog");
    }

    std::filesystem::path data() const { return dir.path() / "data"; }

    // The clock is fixed at 03.03.2025 09:30, so generated dates, log lines and the
    // reference-disposition lookup give the same result on every run; the two trailing fields
    // start empty.
    FormsContext context() {
        return FormsContext{*db, settings, admin, messages, opener, progress, data(), dir / "prog",
                            "PC1 - ana", DateTime{{2025, 3, 3}, 9, 30, 0}, {}, {}};
    }

    // An application with the fields the documents print.
    void application(long long id, long long nrc, const char* table = "Cereri", long long idDisp = 0,
                     const char* numes = "Moldovan", const char* prenumes = "Ion", int tipPers = 1) {
        // The table is a parameter, so the same row can go to the live Cereri or to the CereriOld
        // snapshot with a non-zero idDisp; the fixed values give header "Nr.3/12.02.2024" for nrc
        // 3, and a 512 lei allowance for 2 adults + 1 child = 3 persons.
        db->exec(std::string("INSERT INTO ") + table +
                     " (IDCERE, idDisp, STARE, TipPers, NRC, DATAC, NUMES, PRENUMES, CNPS, ACTS, CISeriaS, CINrS, "
                     "LocalitS, JudetS, StrS, StrNrS, BlocS, ScaraS, EtajS, AptS, TelS, MobilS, TAJUT, AjutIncl, "
                     "AjutFam, NrAdulti, NrCopii, TVENIT, VenitAgr, VenitLAj, NrD, DataD, BUN1, Conturi, VenitAlte) "
                     "VALUES (?, ?, 1, ?, ?, '2024-02-12', ?, ?, '1800101060012', 'CI', 'XB', '123456', 'Şieu', "
                     "'Bistriţa-Năsăud', 'Principală', '12', '', '', '', '', '', '0744123456', 512, 400, 112, 2, 1, "
                     "1234.5, 0, 617.25, 7, '2024-03-10', '', '', 0)",
                 Params{id, idDisp, tipPers, nrc, numes, prenumes});
    }
    // tipAD gives the person's role: 0 holder, 1 partner, 2 another adult, as the printed role
    // names show.
    void adult(const char* table, long long id, long long idCere, long long idDisp, int tipAD, const char* nume,
               const char* prenume, const char* cnp, const char* act = "CI") {
        db->exec(std::string("INSERT INTO ") + table +
                     " (IDAD, IDCERE, idDisp, TipAD, NUMEA, PRENUMEA, CNPA, ACTA, CISeriaA, CINrA, CIElibA, "
                     "CIDataA, StrA, StrNrA, BlocA, ScaraA, EtajA, AptA, LocalitA, JudetA) VALUES (?, ?, ?, ?, ?, ?, "
                     "?, ?, 'XB', '123456', 'SPCLEP Bistriţa', '2020-05-04', 'Principală', '12', '', 'A', '', '3', "
                     "'Şieu', 'Bistriţa-Năsăud')",
                 Params{id, idCere, idDisp, tipAD, nume, prenume, cnp, act});
    }
    void child(const char* table, long long id, long long idCere, long long idDisp, const char* nume,
               const char* prenume, const char* cnp) {
        db->exec(std::string("INSERT INTO ") + table +
                     " (IDCOP, IDCERE, idDisp, NUMEC, PRENUMEC, CNPC) VALUES (?, ?, ?, ?, ?, ?)",
                 Params{id, idCere, idDisp, nume, prenume, cnp});
    }
    void disposition(long long idDisp, long long idCere, const char* dataD, long long nrD = 7) {
        // DataStart is set to the disposition date, so each disposition takes effect on the day it
        // is dated.
        db->exec("INSERT INTO Dispozitii (idDisp, idCere, TipD, Comuna, NrD, DataD, DataStart, DataExp) "
                 "VALUES (?, ?, 1, '-', ?, ?, ?, 99999)",
                 Params{idDisp, idCere, nrD, dataD, dataD});
    }
    // A household frozen by a disposition: holder, partner, another adult
    // and two children (written in a different order than printed).
    void frozenFamily(long long idCere, long long idDisp) {
        application(idCere, 3, "CereriOld", idDisp);
        adult("AdultiOld", 11, idCere, idDisp, 2, "Moldovan", "Vasile", "1500101060011");
        adult("AdultiOld", 10, idCere, idDisp, 0, "Moldovan", "Ion", "1800101060012");
        adult("AdultiOld", 12, idCere, idDisp, 1, "Moldovan", "Ana", "2820202060013");
        child("CopiiOld", 21, idCere, idDisp, "Moldovan", "Radu", "5100303060014");
        child("CopiiOld", 20, idCere, idDisp, "Moldovan", "Elena", "6120404060015");
    }

    std::vector<std::string> logTexts() {
        std::vector<std::string> out;
        // Ordered by IDLOG, so the log lines come back in the order they were written.
        for (const store::Row& r : db->query("SELECT ACTIUNE FROM Log ORDER BY IDLOG")) out.push_back(r.text("ACTIUNE"));
        return out;
    }

    // Generated documents are read as CP1250 bytes and converted, so tests can search them for
    // UTF-8 text such as "ă".
    static std::string document(const std::filesystem::path& p) { return cp1250ToUtf8(qor::test::readFile(p)); }
    static std::size_t count(const std::string& text, const std::string& what) {
        std::size_t n = 0;
        // The search restarts one character past each match, so overlapping matches count: "aa" in
        // "aaa" gives 2.
        for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
        return n;
    }

    qor::test::TempDir dir;
    // dir is declared before settings, so it is built first and settingsPathsFor gets an existing
    // temporary path.
    Settings settings{settingsPathsFor(dir.path() / "data")};
    AdminValues admin;
    std::unique_ptr<store::Store> db;
    Prompts messages;
    RecordingOpener opener;
    StepCount progress;
};

}  // namespace qor::decisions::forms::test
