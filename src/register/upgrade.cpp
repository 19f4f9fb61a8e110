#include "register/upgrade.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <system_error>

#include "core/opener.h"
#include "core/files.h"
#include "core/text.h"
#include "store/change_log.h"
#include "register/layouts.h"
#include "register/upgrade_columns.h"

namespace qor::store {

namespace fs = std::filesystem;

namespace {

// ---- the version steps and the parameter sets

struct VersionStep {
    int step;
    std::int64_t below;  // runs when the stored VER is below this
};

constexpr VersionStep kVersionSteps[] = {
    {2, 10037},  {3, 10063},  {4, 10071},  {5, 10078},  {6, 10091},  {7, 10095},  {8, 10096},
    {9, 10016},  {11, 10026}, {15, 10045}, {16, 10046}, {24, 10099}, {25, 10102}, {29, 10162},
};

// Three more steps of our own, run after step 28 and before step 29, when
// the recalculations of steps 20 and 25 had to wait for the columns that
// the calculation reads (steps 23 and 27 add them):
//   30: step 20's recalculation, with the parameters in force when step 20
//       came (kept in ACTUALIZARE/PARAMETRI20);
//   31: the amounts step 20 copies into dispositions and snapshots;
//   32: step 25's recalculation, with the parameters in force then (set B).
// Step 20's pair always runs before step 25's recalculation, so that the
// dispositions get the amounts of step 20 and the applications those of
// step 25.
constexpr int kLateRecalculation = 30;
constexpr int kLateAmounts = 31;
constexpr int kLateRecalculation25 = 32;
constexpr int kLastStep = 32;
constexpr int kOrder[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                          17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 30, 31, 32, 29};

// Parameter texts kept as "KEY:text;KEY:text". A text holding ';' is no
// number; it is kept as one that reads as none.
std::string packParameters(const std::vector<std::pair<std::string, std::string>>& texts) {
    std::string out;
    for (const auto& [k, v] : texts) {
        std::string t = v;
        for (char& c : t)
            if (c == ';') c = '?';
        if (!out.empty()) out += ';';
        out += k + ":" + t;
    }
    return out;
}

std::map<std::string, std::string> unpackParameters(std::string_view packed) {
    std::map<std::string, std::string> out;
    for (const std::string& part : split(packed, ';')) {
        const std::size_t colon = part.find(':');
        if (colon == std::string::npos) continue;
        out[asciiLower(trim(part.substr(0, colon)))] = part.substr(colon + 1);
    }
    return out;
}

// The two steps whose row changes cannot run twice: a cut-off run is
// recognised by their change-log line.
bool oneShot(int step) { return step == 11 || step == 24; }

std::set<int> parseSteps(std::string_view text) {
    std::set<int> out;
    for (const std::string& part : split(text, ',')) {
        const std::string t = trim(part);
        if (t.empty()) continue;
        int n = 0;
        bool ok = true;
        for (char c : t) {
            if (c < '0' || c > '9' || n > 1000) {
                ok = false;
                break;
            }
            n = n * 10 + (c - '0');
        }
        if (ok && n >= 1 && n <= kLastStep) out.insert(n);
    }
    return out;
}

std::string joinSteps(const std::set<int>& steps) {
    std::string out;
    for (int s : steps) {
        if (!out.empty()) out += ',';
        out += std::to_string(s);
    }
    return out;
}

// "28.05.2024 10:15:03": names one run of the upgrade in its change-log lines.
std::string runMark(const DateTime& now) {
    char buf[16];
    std::snprintf(buf, sizeof buf, ":%02d", now.second);
    return formatDateTimeMinutes(now) + buf;
}

std::string stepLogText(int step, const std::string& mark) {
    return "Actualizare baza de date, pasul " + std::to_string(step) + " (" + mark + ")";
}

// ---- one run

class Upgrade {
public:
    Upgrade(Store& store, const Settings& settings, fs::path programDir, const UpgradeServices& services,
            std::string_view user, const DateTime& now)
        : store_(store), settings_(settings), programDir_(std::move(programDir)), services_(services),
          user_(user), now_(now), cols_(store, result_.ignored) {
        cols_.onChange = [this] { checkpoint("coloana"); };
    }

    UpgradeResult run();

private:
    void checkpoint(std::string_view point) {
        if (services_.checkpoint) services_.checkpoint(current_, point);
    }
    void savePending() {
        settings_.writeSetting(kUpgradeSection, kUpgradePendingKey, joinSteps(pending_));
        recorded_ = true;
    }

    std::set<int> columnSteps();
    bool stepDone(int step);
    void runStep(int step);

    // Row changes of a step as one transaction, with the step's change-log
    // line when anything changed. f returns the number of rows it changed.
    template <class F>
    void rows(F&& f) {
        inTransaction(store_, [&] {
            const long long changed = f();
            if (changed > 0) LogAction(store_, settings_, stepLogText(current_, mark_), user_, now_);
            checkpoint("inainte de scriere");
        });
        checkpoint("scris");
    }

    // A model that cannot be written is noted and the upgrade goes on: the
    // missing models are written again at every start.
    void extractModels() {
        if (!services_.extractModels) return;
        try {
            services_.extractModels();
        } catch (const std::exception& e) {
            result_.ignored.push_back(std::string("modele: ") + e.what());
        }
    }
    fs::path dataFile(std::string_view name) const;
    void deleteModel(std::string_view name);
    void deleteArrivedModels();
    void parameterSet(char set);
    // The calculation parameters' texts as section CONST holds them now.
    std::vector<std::pair<std::string, std::string>> currentParameters() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const ParameterValue& p : store::parameterSet('A'))
            out.emplace_back(std::string(p.key), settings_.readSetting("CONST", p.key));
        return out;
    }
    void recalculate(const ParameterReader& read) {
        if (services_.recalculateAll) services_.recalculateAll(store_, read);
        checkpoint("recalculare");
    }
    void recalculateNow() {
        recalculate([this](std::string_view key) { return settings_.readSetting("CONST", key); });
    }
    void recalculateStep20() {
        const auto kept =
            unpackParameters(settings_.readSetting(kUpgradeSection, kUpgradeStep20ParametersKey));
        // A run left by a build that kept no parameters: those in force now.
        if (kept.empty()) return recalculateNow();
        recalculate([&kept](std::string_view key) {
            auto it = kept.find(asciiLower(key));
            return it == kept.end() ? std::string() : it->second;
        });
    }
    // Step 20's waiting recalculation and copy, when they are still due.
    void runWaitingStep20() {
        for (int s : {kLateRecalculation, kLateAmounts}) {
            if (!pending_.count(s)) continue;
            const int outer = current_;
            current_ = s;
            runStep(s);
            current_ = outer;
            pending_.erase(s);
            savePending();
        }
    }

    // The calculation reads columns that steps 23 and 27 add; on a folder
    // that still lacks them the recalculation waits for them (steps 30-32).
    bool calculationReady() const {
        for (auto c : {"Despartita", "RefuzaVMG", "NrCopExcl"})
            if (!cols_.has("Cereri", c)) return false;
        return true;
    }
    void copyAmounts();

    void step1();
    void step11();
    void step12();
    void step20();
    void step24();

    Store& store_;
    const Settings& settings_;
    fs::path programDir_;
    const UpgradeServices& services_;
    std::string user_;
    DateTime now_;
    UpgradeResult result_;
    ColumnEditor cols_;
    std::set<int> pending_;
    std::set<int> resumed_;  // steps left unfinished by an earlier run
    std::string mark_;
    bool recorded_ = false;  // section ACTUALIZARE was written by this run
    int current_ = 0;
};

UpgradeResult Upgrade::run() {
    try {
        // Every version trigger from the stored number, then the current
        // version at once; the triggered steps are recorded before.
        const std::int64_t stored = storedSchemaVersion(settings_.readSetting("CONST", "VER"));
        const std::vector<int> byVersion = versionSteps(stored);
        resumed_ = parseSteps(settings_.readSetting(kUpgradeSection, kUpgradePendingKey));
        pending_ = resumed_;
        mark_ = trim(settings_.readSetting(kUpgradeSection, kUpgradeMarkKey));
        if (resumed_.empty() || mark_.empty()) mark_ = runMark(now_);
        pending_.insert(byVersion.begin(), byVersion.end());
        if (!pending_.empty()) {
            settings_.writeSetting(kUpgradeSection, kUpgradeMarkKey, mark_);
            savePending();
            recorded_ = true;
        }
        settings_.writeSetting("CONST", "VER", std::to_string(kSchemaVersion));
        checkpoint("versiune");

        // The column facts.
        const std::set<int> byColumns = columnSteps();
        pending_.insert(byColumns.begin(), byColumns.end());
        if (!byColumns.empty()) {
            if (!recorded_) settings_.writeSetting(kUpgradeSection, kUpgradeMarkKey, mark_);
            savePending();
            recorded_ = true;
        }
    } catch (const std::exception& e) {
        result_.complete = false;
        result_.error = e.what();
        return result_;
    }

    for (int step : kOrder) {
        current_ = step;
        bool due = step == 1 || pending_.count(step) > 0;
        try {
            if (step == 22 && !due) due = cols_.has("Cereri", "DataD") && store_.scalar(
                "SELECT COUNT(*) FROM Cereri WHERE DataD IS NULL").toInt() > 0;
            if (!due) continue;
            if (!(oneShot(step) && resumed_.count(step) && stepDone(step))) runStep(step);
            if (pending_.erase(step)) savePending();
            if (step <= 29) result_.stepsRun.push_back(step);
        } catch (const std::exception& e) {
            if (store_.inTransaction()) store_.rollback();
            store_.invalidate();
            result_.complete = false;
            result_.failedStep = step;
            result_.error = e.what();
            return result_;
        }
    }
    try {
        if (recorded_) {
            settings_.writeSetting(kUpgradeSection, kUpgradePendingKey, "");
            settings_.writeSetting(kUpgradeSection, kUpgradeMarkKey, "");
            if (!settings_.readSetting(kUpgradeSection, kUpgradeStep20ParametersKey).empty())
                settings_.writeSetting(kUpgradeSection, kUpgradeStep20ParametersKey, "");
        }
    } catch (const std::exception&) {
        // The steps are done; an entry left behind only makes the next start
        // look at them again, and every one of them is safe to repeat.
    }
    return result_;
}

std::set<int> Upgrade::columnSteps() {
    std::set<int> s;
    auto lacks = [&](std::string_view table, std::string_view col) {
        return store_.hasTable(table) && !cols_.has(table, col);
    };
    if (lacks("Copii", "Tichete") || lacks("CopiiOld", "Tichete")) s.insert(10);
    for (std::string_view t : {"Cereri", "CereriOld"}) {
        const auto f = cols_.find(t, "STARE");
        if (f && f->type == 'C' && f->width > 10) s.insert(12);
    }
    if (lacks("Dispozitii", "StareOld")) s.insert(13);
    if (lacks("Dispozitii", "DataStart")) s.insert(14);
    if (const auto f = cols_.find("FiseV", "Obs21"); f && f->width < 250) s.insert(17);
    if (lacks("Dispozitii", "Comuna")) s.insert(18);
    if (const auto f = cols_.find("Cereri", "VenitLAj"); f && f->type == 'N' && f->decimals < 4) s.insert(19);
    if (lacks("Cereri", "Despartita")) s.insert(20);
    if (lacks("Cereri", "NrD")) s.insert(21);
    if (lacks("Cereri", "RefuzaVMG")) s.insert(23);
    if (lacks("Adulti", "AdevSom")) s.insert(26);
    if (lacks("Cereri", "NrCopExcl")) s.insert(27);
    if (lacks("Adeverinte", "Tip")) s.insert(28);
    return s;
}

bool Upgrade::stepDone(int step) {
    return store_.scalar("SELECT COUNT(*) FROM Log WHERE ACTIUNE = ?", {stepLogText(step, mark_)}).toInt() > 0;
}

// The file of the data folder with that name in any case; empty when none.
fs::path Upgrade::dataFile(std::string_view name) const {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(store_.dataDir(), ec))
        if (iequalsAscii(e.path().filename().string(), name)) return e.path();
    return {};
}

// An old model file goes only when the program can write its replacement;
// otherwise it stays, and its name is kept until a build that has the
// replacement deletes it (deleteArrivedModels).
void Upgrade::deleteModel(std::string_view name) {
    const fs::path file = dataFile(name);
    if (file.empty()) return;
    std::error_code ec;
    if (services_.hasBuiltinModel && services_.hasBuiltinModel(name)) {
        fs::remove(file, ec);
        // A later step may delete the copy an earlier one wrote: name it once.
        if (std::none_of(result_.modelsDeleted.begin(), result_.modelsDeleted.end(),
                         [&](const std::string& d) { return iequalsAscii(d, name); }))
            result_.modelsDeleted.emplace_back(name);
        return;
    }
    std::vector<std::string> waiting = split(settings_.readSetting(kUpgradeSection, kUpgradeWaitingModelsKey), ',');
    for (const std::string& w : waiting)
        if (iequalsAscii(trim(w), name)) return;
    waiting.emplace_back(name);
    std::string text;
    for (const std::string& w : waiting)
        if (!trim(w).empty()) text += (text.empty() ? "" : ",") + trim(w);
    settings_.writeSetting(kUpgradeSection, kUpgradeWaitingModelsKey, text);
    result_.modelsWaiting.emplace_back(name);
}

void Upgrade::deleteArrivedModels() {
    const std::string kept = settings_.readSetting(kUpgradeSection, kUpgradeWaitingModelsKey);
    if (trim(kept).empty()) return;
    std::string still;
    bool arrived = false;
    for (const std::string& part : split(kept, ',')) {
        const std::string name = trim(part);
        if (name.empty()) continue;
        const fs::path file = dataFile(name);
        if (file.empty()) continue;  // gone meanwhile: nothing left to do
        if (services_.hasBuiltinModel && services_.hasBuiltinModel(name)) {
            std::error_code ec;
            fs::remove(file, ec);
            result_.modelsDeleted.push_back(name);
            arrived = true;
            continue;
        }
        still += (still.empty() ? "" : ",") + name;
        result_.modelsWaiting.push_back(name);
    }
    if (still != kept) settings_.writeSetting(kUpgradeSection, kUpgradeWaitingModelsKey, still);
    if (arrived) extractModels();
}

void Upgrade::parameterSet(char set) {
    for (const ParameterValue& p : store::parameterSet(set)) settings_.writeSetting("CONST", p.key, p.text);
    checkpoint("parametri");
    if (services_.reloadAdminValues) services_.reloadAdminValues();
}

void Upgrade::runStep(int step) {
    switch (step) {
        case 1:
            step1();
            deleteArrivedModels();
            break;
        case 2: settings_.writeSetting("CONST", "SALARMINIM", "3500"); break;
        case 3:
            for (auto n : {"Anexa10.rtf", "DAprobC.rtf", "DRespC.rtf"}) deleteModel(n);
            extractModels();
            break;
        case 4: deleteModel("Anexa10.rtf"); extractModels(); break;
        case 5: deleteModel("DMentinereC.rtf"); extractModels(); break;
        case 6: deleteModel("ModelDeclaratie.rtf"); extractModels(); break;
        case 7: deleteModel("RefPrelungire.rtf"); extractModels(); break;
        case 8: deleteModel("DPrelungirei.rtf"); extractModels(); break;
        case 9:
            // The snapshot table shares the layout; it is changed with it.
            cols_.change("Cereri", "VenitAgr", 10, 2);
            cols_.change("CereriOld", "VenitAgr", 10, 2);
            break;
        case 10:
            // A column added to a dBase table is blank in every row: that
            // is the " " the step asks for.
            cols_.add("Copii", "Tichete");
            cols_.add("CopiiOld", "Tichete");  // the snapshot table shares the layout
            break;
        case 11: step11(); break;
        case 12: step12(); break;
        case 13:
            cols_.add("Dispozitii", "StareOld");
            rows([&] { return store_.exec("UPDATE Dispozitii SET StareOld = 0 WHERE StareOld IS NOT 0"); });
            break;
        case 14:
            cols_.add("Dispozitii", "DataStart");
            rows([&] { return store_.exec("UPDATE Dispozitii SET DataStart = DataD WHERE DataStart IS NOT DataD"); });
            break;
        case 15:
            cols_.change("Cereri", "Stimulent", 10, 2);
            cols_.change("CereriOld", "Stimulent", 10, 2);
            break;
        case 16: parameterSet('A'); break;
        case 17:
            for (auto c : {"Obs12", "Obs21", "Obs22", "Obs23", "Obs32", "Obs41", "Obs42", "Obs51", "Obs52", "Obs61",
                           "Obs62", "Obs71", "Obs72", "Obs81", "Obs82", "Obs83", "Concluzii"})
                cols_.change("FiseV", c, 250, 0);
            break;
        case 18:
            cols_.add("Dispozitii", "Comuna");
            rows([&] { return store_.exec("UPDATE Dispozitii SET Comuna = '-' WHERE Comuna IS NOT '-'"); });
            break;
        case 19:
            cols_.change("Cereri", "VenitLAj", 10, 4);
            cols_.change("CereriOld", "VenitLAj", 10, 4);
            deleteModel("DAprobi.rtf");
            extractModels();
            break;
        case 20: step20(); break;
        case 21:
            for (std::string_view t : {"Cereri", "CereriOld"}) {
                cols_.add(t, "NrD");
                cols_.add(t, "DataD");
                cols_.drop(t, "NrDos");
                cols_.drop(t, "DataDos");
            }
            rows([&] {
                long long n = 0;
                for (std::string_view t : {"Cereri", "CereriOld"}) {
                    const std::string approval =
                        "COALESCE((SELECT d.NrD FROM Dispozitii d WHERE d.idCere = " + std::string(t) +
                        ".IDCERE AND d.TipD = 1 ORDER BY d.rowid LIMIT 1), 0)";
                    n += store_.exec("UPDATE " + std::string(t) + " SET NrD = " + approval + " WHERE NrD IS NOT " +
                                     approval);
                }
                return n;
            });
            break;
        case 22:
            rows([&] {
                long long n = 0;
                for (std::string_view t : {"Cereri", "CereriOld"}) {
                    if (!cols_.has(t, "DataD")) continue;
                    const std::string value = "COALESCE((SELECT d.DataD FROM Dispozitii d WHERE d.idCere = " +
                                              std::string(t) + ".IDCERE AND d.TipD = 1 ORDER BY d.rowid LIMIT 1), DATAC)";
                    n += store_.exec("UPDATE " + std::string(t) + " SET DataD = " + value + " WHERE DataD IS NOT " +
                                     value);
                }
                return n;
            });
            break;
        case 23:
            // Added blank in every row, as the step asks.
            cols_.add("Cereri", "RefuzaVMG");
            cols_.add("CereriOld", "RefuzaVMG");
            break;
        case 24: step24(); break;
        case 25:
            parameterSet('B');
            if (calculationReady()) {
                runWaitingStep20();
                recalculateNow();
            } else {
                pending_.insert(kLateRecalculation25);
                savePending();
            }
            break;
        case 26:
            for (std::string_view t : {"Adulti", "AdultiOld"})
                for (auto c : {"AdevSom", "AdevSomD0", "AdevSomD1", "AdevVen", "AdevVenD0", "AdevVenD1"})
                    cols_.add(t, c);
            rows([&] {
                long long n = 0;
                for (std::string_view t : {"Adulti", "AdultiOld"})
                    n += store_.exec("UPDATE " + std::string(t) +
                                     " SET AdevSomD0 = 0, AdevSomD1 = 0, AdevVenD0 = 0, AdevVenD1 = 0"
                                     " WHERE AdevSomD0 IS NOT 0 OR AdevSomD1 IS NOT 0 OR AdevVenD0 IS NOT 0"
                                     " OR AdevVenD1 IS NOT 0");
                return n;
            });
            break;
        case 27:
            cols_.add("Cereri", "NrCopExcl");
            cols_.add("CereriOld", "NrCopExcl");
            rows([&] {
                const std::string live =
                    "(SELECT COUNT(*) FROM Copii c WHERE c.IDCERE = Cereri.IDCERE AND c.SitScol = 4)";
                const std::string old =
                    "(SELECT COUNT(*) FROM CopiiOld c WHERE c.idDisp = CereriOld.idDisp AND c.SitScol = 4)";
                return store_.exec("UPDATE Cereri SET NrCopExcl = " + live + " WHERE NrCopExcl IS NOT " + live) +
                       store_.exec("UPDATE CereriOld SET NrCopExcl = " + old + " WHERE NrCopExcl IS NOT " + old);
            });
            break;
        case 28:
            cols_.add("Adeverinte", "Tip");
            rows([&] { return store_.exec("UPDATE Adeverinte SET Tip = 1 WHERE Tip IS NOT 1"); });
            break;
        case 29: parameterSet('C'); break;
        case kLateRecalculation: recalculateStep20(); break;
        case kLateAmounts: copyAmounts(); break;
        case kLateRecalculation25: recalculateNow(); break;
        default: break;
    }
}

void Upgrade::step1() {
    bool removed = false;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(store_.dataDir(), ec)) {
        const std::string n = e.path().filename().string();
        if (iequalsAscii(n, "Fise.dbf") || iequalsAscii(n, "MemoS.dbf")) {
            fs::remove(e.path(), ec);
            removed = true;
        }
    }
    if (removed) store_.invalidate();
}

void Upgrade::step11() {
    cols_.change("Cereri", "TVENIT", 10, 2);
    cols_.change("CereriOld", "TVENIT", 10, 2);  // the snapshot table shares the layout
    // Cents are added only where the column can now hold them.
    const auto tv = cols_.find("Cereri", "TVENIT");
    if (!tv || tv->decimals < 2 || !cols_.has("Cereri", "VenitAgr")) return;
    rows([&] {
        return store_.exec(
            "UPDATE Cereri SET TVENIT = ROUND(COALESCE(TVENIT, 0) + (VenitAgr - CAST(VenitAgr AS INTEGER)), 2)"
            " WHERE VenitAgr - CAST(VenitAgr AS INTEGER) > 0");
    });
}

void Upgrade::step12() {
    // The snapshot table shares the layout; an old text STARE there is
    // re-created the same way. A run cut off between the drop and the add
    // finds no STARE at all and adds it.
    for (std::string_view t : {"Cereri", "CereriOld"}) {
        if (!store_.hasTable(t)) continue;
        const auto f = cols_.find(t, "STARE");
        if (f && f->type == 'C' && f->width > 10) cols_.drop(t, "STARE");
        cols_.add(t, "STARE");
    }
    // The re-created column is empty in every row.
    rows([&] {
        long long n = 0;
        for (std::string_view t : {"Cereri", "CereriOld"})
            if (cols_.has(t, "STARE"))
                n += store_.exec("UPDATE " + std::string(t) + " SET STARE = 0 WHERE STARE IS NULL");
        return n;
    });
}

void Upgrade::step20() {
    // Without a program folder the report is only returned.
    const fs::path reportPath =
        programDir_.empty() ? fs::path() : programDir_ / std::string(kUpgradeReportName);
    const bool hasFara = cols_.has("Cereri", "FaraVMG");
    std::error_code ec;
    // The first part of the report lists rows by a column this step drops;
    // the report is therefore written before anything changes, and a run
    // that was cut off after the drop keeps the report it wrote.
    if (reportPath.empty() || hasFara || !resumed_.count(20) || !fs::exists(reportPath, ec)) {
        std::vector<std::string> lines;
        auto caseLine = [](const Row& r, std::string_view nume, std::string_view prenume) {
            const auto d = r.date("DATAC");
            return "Cererea nr." + r.text("NRC") + "/" + (d ? formatDate(*d) : std::string()) + "  - " +
                   r.text(nume) + " " + r.text(prenume) + ";";
        };
        if (hasFara) {
            lines.emplace_back("Modificari facute pentru a calcula ca si platforma:");
            lines.emplace_back(" ");
            lines.emplace_back("1. Am anulat posibilitatea REFUZA VMG la urmatoarele Cereri:");
            for (const Row& r : store_.query("SELECT NRC, DATAC, NUMES, PRENUMES FROM Cereri WHERE FaraVMG = 'X' ORDER BY rowid"))
                lines.push_back(caseLine(r, "NUMES", "PRENUMES"));
        }
        lines.emplace_back(" ");
        lines.emplace_back("2. Titularii Despartiti in fapt, nu primesc ASF:");
        std::map<long long, Row> apps;
        for (const Row& r : store_.query("SELECT IDCERE, NRC, DATAC, AjutFam FROM Cereri"))
            apps.emplace(r.integer("IDCERE"), r);
        for (const Row& a : store_.query("SELECT IDCERE, NUMEA, PRENUMEA FROM Adulti WHERE TipAD = 0 AND StCivA = 5 ORDER BY rowid")) {
            auto it = apps.find(a.integer("IDCERE"));
            if (it == apps.end() || it->second.integer("AjutFam") <= 0) continue;
            const Row& c = it->second;
            const auto d = c.date("DATAC");
            lines.push_back("Cererea nr." + c.text("NRC") + "/" + (d ? formatDate(*d) : std::string()) + "  - " +
                            a.text("NUMEA") + " " + a.text("PRENUMEA") + ";");
        }
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        if (!reportPath.empty()) writeFileAtomic(reportPath, text);
        result_.reportLines = std::move(lines);
    } else {
        std::string text = readWholeFile(reportPath);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        result_.reportLines = split(text, '\n');
    }
    result_.report = reportPath;
    checkpoint("raport");

    cols_.drop("Cereri", "FaraVMG");
    cols_.drop("CereriOld", "FaraVMG");
    cols_.add("Cereri", "Despartita");
    cols_.add("CereriOld", "Despartita");

    const char* holders = "(SELECT IDCERE FROM Adulti WHERE TipAD = 0 AND StCivA = 5)";
    rows([&] {
        return store_.exec(std::string("UPDATE Cereri SET Despartita = 'X' WHERE Despartita IS NOT 'X' AND IDCERE IN ") +
                           holders) +
               store_.exec(
                   std::string("UPDATE CereriOld SET Despartita = 'X' WHERE Despartita IS NOT 'X' AND IDCERE IN ") +
                   holders);
    });
    if (services_.opener && !reportPath.empty()) services_.opener->open(reportPath);

    if (calculationReady()) {
        recalculateNow();
        copyAmounts();
        return;
    }
    // The recalculation waits for the columns; it will use the parameters
    // in force now, not those of the steps between.
    settings_.writeSetting(kUpgradeSection, kUpgradeStep20ParametersKey, packParameters(currentParameters()));
    pending_.insert(kLateRecalculation);
    pending_.insert(kLateAmounts);
    savePending();
}

// The new amounts of approved and rejected applications into their
// current disposition and their snapshots (step 20).
void Upgrade::copyAmounts() {
    rows([&] {
        auto from = [](std::string_view col, std::string_view where) {
            return "(SELECT c." + std::string(col) + " FROM Cereri c WHERE " + std::string(where) +
                   " AND c.STARE IN (1, 2) LIMIT 1)";
        };
        const std::string byDisp = "c.idDisp = Dispozitii.idDisp";
        const std::string byApp = "c.IDCERE = CereriOld.IDCERE";
        long long n = store_.exec("UPDATE Dispozitii SET AjutInc = " + from("AjutIncl", byDisp) +
                                  ", AjutFam = " + from("AjutFam", byDisp) + ", QOR = " + from("TAJUT", byDisp) +
                                  " WHERE idDisp IN (SELECT idDisp FROM Cereri WHERE STARE IN (1, 2))");
        n += store_.exec("UPDATE CereriOld SET AjutIncl = " + from("AjutIncl", byApp) + ", AjutFam = " +
                         from("AjutFam", byApp) + ", TAJUT = " + from("TAJUT", byApp) +
                         " WHERE IDCERE IN (SELECT IDCERE FROM Cereri WHERE STARE IN (1, 2))");
        return n;
    });
}

// Younger than 36 whole months at the day: the third "monthday" after birth
// (the 29th of February reaches it on the 28th) is still ahead.
bool under36Months(const Date& born, const Date& at) { return at < addMonths(born, 36); }

void Upgrade::step24() {
    rows([&] {
        long long n = store_.exec("UPDATE Copii SET SitScol = SitScol + 1 WHERE SitScol IS NOT NULL");
        n += store_.exec("UPDATE CopiiOld SET SitScol = SitScol + 1 WHERE SitScol IS NOT NULL");
        checkpoint("decalare");

        std::vector<long long> live;
        for (const Row& r : store_.query(
                 "SELECT k.IDCOP, k.DataN, c.DATAC FROM Copii k JOIN Cereri c ON c.IDCERE = k.IDCERE")) {
            const auto born = r.date("DataN");
            const auto at = r.date("DATAC");
            if (born && at && under36Months(*born, *at)) live.push_back(r.integer("IDCOP"));
        }
        for (long long id : live) n += store_.exec("UPDATE Copii SET SitScol = 0 WHERE IDCOP = ?", {id});

        std::vector<std::pair<long long, long long>> old;
        for (const Row& r : store_.query("SELECT k.IDCOP, k.idDisp, k.DataN, c.DATAC FROM CopiiOld k"
                                         " JOIN CereriOld c ON c.idDisp = k.idDisp")) {
            const auto born = r.date("DataN");
            const auto at = r.date("DATAC");
            if (born && at && under36Months(*born, *at)) old.emplace_back(r.integer("IDCOP"), r.integer("idDisp"));
        }
        for (const auto& [id, disp] : old)
            n += store_.exec("UPDATE CopiiOld SET SitScol = 0 WHERE IDCOP = ? AND idDisp = ?", {id, disp});
        return n;
    });
}

}  // namespace

std::int64_t storedSchemaVersion(std::string_view text) {
    const std::optional<Fixed> f = parseFixed(trim(text));
    if (!f || *f <= 0) return 0;
    // 1.0167 (an earlier build's form) is already version x 10000 once read.
    if (*f % kFixedOne != 0 || *f < 100 * kFixedOne) return *f;
    return *f / kFixedOne;
}

std::vector<int> versionSteps(std::int64_t storedVersion) {
    std::vector<int> out;
    for (const VersionStep& v : kVersionSteps)
        if (storedVersion < v.below) out.push_back(v.step);
    std::sort(out.begin(), out.end());
    return out;
}

const std::vector<ParameterValue>& parameterSet(char set) {
    static const std::vector<ParameterValue> a = {
        {"SALARMINIM", "3300"}, {"NROREMEDIU", "165.333"}, {"PAjInc1", "313"},   {"PAjInc2", "456"},
        {"PAjFam", "797"},      {"AjFamInc21", "122"},     {"AjFamInc22", "244"}, {"AjFamInc23", "366"},
        {"AjFamInc24", "488"},  {"AjFamInc11", "137"},     {"AjFamInc12", "274"}, {"AjFamInc13", "410"},
        {"AjFamInc14", "547"},  {"AjFam21", "97"},         {"AjFam22", "194"},    {"AjFam23", "291"},
        {"AjFam24", "387"},     {"AjFam11", "126"},        {"AjFam12", "245"},    {"AjFam13", "370"},
        {"AjFam14", "490"},
    };
    static const std::vector<ParameterValue> b = {
        {"PAjInc1", "346"},    {"PAjInc2", "504"},    {"PAjFam", "880"},     {"AjFamInc21", "135"},
        {"AjFamInc22", "270"}, {"AjFamInc23", "405"}, {"AjFamInc24", "539"}, {"AjFamInc11", "152"},
        {"AjFamInc12", "303"}, {"AjFamInc13", "453"}, {"AjFamInc14", "604"}, {"AjFam21", "108"},
        {"AjFam22", "215"},    {"AjFam23", "322"},    {"AjFam24", "428"},    {"AjFam11", "140"},
        {"AjFam12", "271"},    {"AjFam13", "409"},    {"AjFam14", "541"},
    };
    static const std::vector<ParameterValue> c = {
        {"SALARMINIM", "4050"}, {"NROREMEDIU", "165.334"}, {"PAjInc1", "366"},   {"PAjInc2", "533"},
        {"PAjFam", "930"},      {"AjFamInc21", "143"},     {"AjFamInc22", "286"}, {"AjFamInc23", "428"},
        {"AjFamInc24", "570"},  {"AjFamInc11", "161"},     {"AjFamInc12", "320"}, {"AjFamInc13", "479"},
        {"AjFamInc14", "638"},  {"AjFam21", "115"},        {"AjFam22", "228"},    {"AjFam23", "341"},
        {"AjFam24", "452"},     {"AjFam11", "148"},        {"AjFam12", "287"},    {"AjFam13", "432"},
        {"AjFam14", "572"},
    };
    switch (set) {
        case 'A': return a;
        case 'B': return b;
        case 'C': return c;
        default: throw std::invalid_argument("parameterSet: set necunoscut");
    }
}

std::string upgradeFailureText(const UpgradeResult& r) {
    std::string where = r.failedStep > 0 ? " la pasul " + std::to_string(r.failedStep) : std::string();
    return "\nActualizarea bazei de date s-a oprit" + where + ":\n" + r.error +
           "\nInchideti programul pe celelalte calculatoare care folosesc aceleasi date si porniti-l din nou:"
           " actualizarea va continua de unde a ramas.";
}

UpgradeResult upgradeSchema(Store& store, const Settings& settings, const fs::path& programDir,
                            const UpgradeServices& services, std::string_view user, const DateTime& now) {
    Upgrade u(store, settings, programDir, services, user, now);
    return u.run();
}

}  // namespace qor::store
