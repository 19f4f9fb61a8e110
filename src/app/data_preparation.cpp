/*
 * Runs the start-up steps on the data folder in a fixed order, collecting one result line per step
 * and every failure. Each step's exception is caught and passed to the problem lambda. The lambda
 * records it, shows it when a Messages object is given, and sets mustStop for the fatal cases. A
 * failure to prepare the tables, or an incomplete schema upgrade, ends the run early; other
 * failures let the next step go on. standardPreparationServices supplies the production callbacks,
 * and prepareDataFolder wraps them into the upgrade's own services.
 */
#include "app/data_preparation.h"

#include <memory>
#include <system_error>

#include "admin/admin_values.h"
#include "core/files.h"
#include "core/messages.h"
#include "core/text.h"
#include "calc/recalculation.h"
#include "documents/model_files.h"
#include "store/change_log.h"
#include "store/counters.h"
#include "register/layouts.h"

namespace qor {

namespace fs = std::filesystem;

namespace {

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    // The separator is added only once out holds text: {"a","b"} gives "a, b", and an empty list
    // gives "".
    for (const std::string& s : items) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// The models of the model table missing from the data folder, without the
// icon (no program folder to put it in).
int extractModelsOnly(const fs::path& dataDir) {
    // Files already present are left alone; the first file that cannot be written throws FileError
    // and ends the loop.
    int written = 0;
    std::error_code ec;
    for (const ModelEntry& e : modelTable()) {
        const fs::path p = dataDir / std::string(e.file);
        if (fs::exists(p, ec)) continue;
        if (!SaveModel(e.name, p)) throw FileError("Nu pot scrie " + p.string());
        ++written;
    }
    return written;
}

}  // namespace

DataPreparationServices standardPreparationServices(const fs::path& home) {
    DataPreparationServices s;
    s.loadAdministration = [home](const Settings& settings) { loadAdministration(settings, home); };
    s.extractModels = [](const SettingsPaths& p) {
        // Without a program folder there is nowhere to put the icon, so only the models are
        // written.
        return p.programDir.empty() ? extractModelsOnly(p.dataDir) : ExtractModels(p.dataDir, p.programDir);
    };
    s.hasBuiltinModel = [](std::string_view file) {
        // The file name is matched case-insensitively in ASCII; a name not in the model table has
        // no built-in copy.
        for (const ModelEntry& e : modelTable())
            if (iequalsAscii(e.file, file)) return builtinData(e.name) != nullptr;
        return false;
    };
    s.reloadAdminValues = [](const Settings& settings) { reloadCurrentAdminValues(settings); };
    s.recalculateAll = [](store::Store& st, const Settings& settings, std::string_view user,
                          const store::ParameterReader& read) {
        // The loaded values, with every parameter that the reader gives as a number.
        CalcParameters params = currentAdminValues()->parameters;
        params.load(read);
        RecalcOptions o;
        o.user = std::string(user);
        recalculateAll(st, settings, params, o);
    };
    return s;
}

DataPreparationResult prepareDataFolder(const SettingsPaths& paths, std::string_view user, const DateTime& now,
                                        const DataPreparationServices& services) {
    DataPreparationResult r;
    const Settings settings(paths);
    // stop marks the folder as unusable; when messages is null the text is only listed, not shown.
    auto problem = [&](const std::string& text, bool stop) {
        r.problems.push_back(text);
        if (stop) r.mustStop = true;
        if (services.messages) services.messages->ask(kPreparationCaption, text, MessageKind::Error, kButtonOk);
    };

    // The administration values, read before the data folder is touched.
    if (services.loadAdministration) {
        try {
            // A failure here is recorded but does not stop the run.
            services.loadAdministration(settings);
        } catch (const std::exception& e) {
            problem(std::string("\nEroare la citirea datelor de administrare:\n") + e.what(), false);
        }
    }

    // The tables, then one store for everything after.
    std::unique_ptr<store::Store> st;
    try {
        std::error_code ec;
        // The error_code form keeps create_directories from throwing; an existing folder is not an
        // error.
        fs::create_directories(paths.dataDir, ec);
        r.tablesCreated = store::createMissingTables(paths.dataDir);
        r.lines.push_back("Tabele create: " + (r.tablesCreated.empty() ? std::string("niciuna")
                                                                         : joined(r.tablesCreated)));
        // Opened once here and shared by every later step.
        st = std::make_unique<store::Store>(paths.dataDir);
    } catch (const std::exception& e) {
        problem("\nNu pot pregati tabelele din " + paths.dataDir.string() + ":\n" + e.what(), true);
        // Without a store none of the later steps can run.
        return r;
    }

    try {
        r.logTrimmed = store::TrimLog(*st);
        r.lines.push_back("Istoric curatat: " + std::to_string(r.logTrimmed) + " intrari sterse");
    } catch (const std::exception& e) {
        problem(std::string("\nNu pot curata istoricul:\n") + e.what(), false);
    }

    if (services.extractModels) {
        try {
            r.modelsWritten = services.extractModels(paths);
            r.lines.push_back("Modele scrise: " + std::to_string(r.modelsWritten));
        } catch (const std::exception& e) {
            problem(std::string("\nNu pot scrie modelele:\n") + e.what(), false);
        }
    }

    store::UpgradeServices us;
    // These lambdas capture locals by reference, so they are valid only during the upgradeSchema
    // call below.
    if (services.extractModels) us.extractModels = [&] { services.extractModels(paths); };
    if (services.reloadAdminValues) us.reloadAdminValues = [&] { services.reloadAdminValues(settings); };
    if (services.recalculateAll)
        us.recalculateAll = [&](store::Store& s, const store::ParameterReader& read) {
            services.recalculateAll(s, settings, user, read);
        };
    us.hasBuiltinModel = services.hasBuiltinModel;
    us.opener = services.opener;
    us.checkpoint = services.checkpoint;
    r.upgrade = store::upgradeSchema(*st, settings, paths.programDir, us, user, now);
    {
        std::vector<std::string> steps;
        for (int s : r.upgrade.stepsRun) steps.push_back(std::to_string(s));
        r.lines.push_back("Actualizare: pasii " + joined(steps));
    }
    if (!r.upgrade.modelsDeleted.empty())
        r.lines.push_back("Modele vechi sterse: " + joined(r.upgrade.modelsDeleted));
    if (!r.upgrade.modelsWaiting.empty())
        r.lines.push_back("Modele vechi pastrate pana la inlocuirea lor: " + joined(r.upgrade.modelsWaiting));
    // Skipped items are listed as problems, but they are not shown and do not stop the run.
    for (const std::string& ig : r.upgrade.ignored) r.problems.push_back("Actualizare, trecut peste: " + ig);
    if (!r.upgrade.complete) {
        r.lines.push_back("Actualizare oprita" +
                          (r.upgrade.failedStep ? " la pasul " + std::to_string(r.upgrade.failedStep) : std::string()));
        // Returning here skips the pack and the counters.
        problem(store::upgradeFailureText(r.upgrade), true);
        return r;
    }

    try {
        r.pack = store::weeklyPack(*st, settings, now.date, services.progress, services.messages);
        if (r.pack.ran) {
            std::string line = "Compactare: " + std::to_string(r.pack.packed.size()) + " tabele, " +
                               std::to_string(r.pack.rowsRemoved) + " randuri sterse";
            if (!r.pack.busy.empty()) line += "; folosite pe alt calculator: " + joined(r.pack.busy);
            if (!r.pack.failed.empty()) line += "; esuate: " + joined(r.pack.failed);
            r.lines.push_back(line);
            // Tables in use elsewhere, or that failed to pack, are listed as a problem without a
            // message box and without stopping the run.
            if (!r.pack.busy.empty() || !r.pack.failed.empty()) r.problems.push_back(store::packSkippedText(r.pack));
        }
    } catch (const std::exception& e) {
        problem(std::string("\nNu pot compacta tabelele:\n") + e.what(), false);
    }

    try {
        // Runs after the upgrade and the pack, so the id counters are set from the data as those
        // steps left it.
        store::reinitCounters(*st, settings);
        r.countersDone = true;
        r.lines.push_back("Contoare refacute");
    } catch (const std::exception& e) {
        problem(std::string("\nNu pot reface contoarele:\n") + e.what(), false);
    }
    return r;
}

}  // namespace qor
