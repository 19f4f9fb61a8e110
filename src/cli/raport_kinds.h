#pragma once
// The reports of qorctl raport. Each report kind registers itself from its
// own cmd_raport_*.cpp file with QORCTL_RAPORT_KIND; cmd_raport.cpp parses
// the shared options and dispatches on the kind.
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "admin/admin_values.h"
#include "cli/cmd_cerere_io.h"
#include "cli/command.h"
#include "core/dates.h"
#include "core/settings.h"
#include "documents/reports/reports.h"
#include "store/store.h"

namespace qor::cli {

// The command line of one report, after the kind.
struct RaportArgs {
    std::string kind;
    std::vector<std::string> positional;        // DATADIR, then OUT or FOLDER as the kind takes them
    std::optional<DateTime> clock;               // --data
    std::optional<reports::ReportMonth> month;   // --luna
    std::optional<std::string> operatorName;     // --operator
    std::deque<int> answers;                     // --raspunsuri
    bool keepRows = false;                       // --randuri
    std::map<std::string, std::string> options;  // the kind's own "--name value" options
    std::set<std::string> flags;                 // the kind's own options without a value
};

struct RaportKind {
    const char* name;     // "stat", "pontaj-plata", ...
    const char* help;     // the kind's line in the usage text, options included
    const char* options;  // its own options taking a value, blank-separated ("--ore-zi --de-la")
    const char* flags;    // its own options without a value ("--sterge-fisa")
    int (*run)(RaportArgs& args, Io& io);
};

bool registerRaportKind(const RaportKind& k);
const std::vector<RaportKind>& raportKinds();

// Prints the usage of qorctl raport with every kind; returns kUsage.
int raportUsage(Io& io);

// What every report opens: the data folder's settings and administration
// values (the operator replaced by --operator), the store, a scratch program
// folder removed at the end, the scripted person answering the questions, and
// the report environment over them (today from --data or the clock).
class RaportSession {
public:
    // Nothing opened (error printed, code in failureCode()) when the data
    // folder does not exist or no scratch folder can be made.
    RaportSession(RaportArgs& args, Io& io);
    ~RaportSession();
    RaportSession(const RaportSession&) = delete;
    RaportSession& operator=(const RaportSession&) = delete;

    bool ok() const { return failure_ == kOk; }
    int failureCode() const { return failure_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    store::Store& store() { return *store_; }
    Settings& settings() { return *settings_; }
    AdminValues& admin() { return admin_; }
    ScriptedPerson& person() { return person_; }
    reports::ReportEnv& env() { return env_; }
    const DateTime& now() const { return now_; }

private:
    int failure_ = kOk;
    std::filesystem::path dataDir_, scratch_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<store::Store> store_;
    AdminValues admin_;
    ScriptedPerson person_;
    reports::ReportEnv env_;
    DateTime now_;
};

// The output path argument: kUsage when missing; kFailed (message printed)
// when the file already exists. kOk otherwise.
int checkNewOutput(const RaportArgs& args, std::size_t index, Io& io);
// "balon<TAB>Luna<TAB>…" and kFailed when --luna is missing (kUsage) or in the future.
int checkMonthOption(const RaportArgs& args, Io& io);
// A dd.MM.yyyy option; nothing (message printed) when absent or malformed.
std::optional<Date> dateOption(const RaportArgs& args, const std::string& name, Io& io);
// Document, Randuri, Total lines, and the rows with --randuri; kOk, or kFailed
// (the output removed, the reason on stderr) when the report failed.
int printOutcome(const reports::ReportOutcome& o, const RaportArgs& args, Io& io);
// Shortest form of a number, as qorctl sql prints it.
std::string raportNumber(double v);

}  // namespace qor::cli

#define QORCTL_RAPORT_KIND(...) \
    static const bool QORCTL_CAT(qorctl_raport_kind_, __LINE__) = ::qor::cli::registerRaportKind(__VA_ARGS__)
