#include "register/data_check.h"

#include <map>
#include <utility>

#include "core/messages.h"
#include "core/text.h"
#include "store/change_log.h"

namespace qor::store {

namespace {

// Gives snapshot persons the id of the live person with the same application
// and CNP, and moves the certificates of the old id to the live one.
// Returns the number of snapshot rows relinked.
int relink(Store& store, std::string_view live, std::string_view old, std::string_view id, std::string_view cnp,
           std::string_view certificateRole) {
    const std::string l(live), o(old), i(id), c(cnp);
    // Live persons by application and CNP; the first in (application, CNP)
    // order wins.
    std::map<std::pair<long long, std::string>, long long> liveIds;
    for (const Row& r : store.query("SELECT " + i + ", IDCERE, " + c + " FROM " + l + " ORDER BY IDCERE, " + c)) {
        const std::string key = trim(r.text(c));
        if (key.empty()) continue;  // a blank CNP names nobody
        liveIds.emplace(std::make_pair(r.integer("IDCERE"), key), r.integer(i));
    }
    // Each snapshot row is told apart by its old id and its disposition.
    int repaired = 0;
    for (const Row& r : store.query("SELECT " + i + ", IDCERE, idDisp, " + c + " FROM " + o + " ORDER BY rowid")) {
        const std::string key = trim(r.text(c));
        if (key.empty()) continue;
        const long long app = r.integer("IDCERE");
        const auto it = liveIds.find({app, key});
        if (it == liveIds.end()) continue;
        const long long oldId = r.integer(i), liveId = it->second;
        if (oldId == liveId && !r.isNull(i)) continue;
        const Value disp = r["idDisp"];
        // An exact duplicate of a row already relinked is changed with it.
        if (store.exec("UPDATE " + o + " SET " + i + " = ? WHERE " + i + " IS ? AND IDCERE = ? AND idDisp IS ? AND " +
                           c + " = ?",
                       {liveId, r[i], app, disp, r[c]}) == 0)
            continue;
        store.exec("UPDATE Adeverinte SET idOm = ? WHERE idCere = ? AND " + std::string(certificateRole) +
                       " AND idOm IS ?",
                   {liveId, app, r[i]});
        ++repaired;
    }
    return repaired;
}

}  // namespace

DataCheckResult checkData(Store& store, const Settings& settings, std::string_view user) {
    DataCheckResult r;
    inTransaction(store, [&] {
        // 1. Terminations whose application kept another status; the first
        // termination met (in file order) is the one recorded.
        for (const Row& d : store.query("SELECT idDisp, idCere FROM Dispozitii WHERE TipD = 6 ORDER BY rowid")) {
            const auto app = store.queryOne("SELECT STARE FROM Cereri WHERE IDCERE = ?", {d["idCere"]});
            if (!app || (!app->isNull("STARE") && app->integer("STARE") == 6)) continue;
            store.exec("UPDATE Cereri SET STARE = 6, idDisp = ? WHERE IDCERE = ?", {d["idDisp"], d["idCere"]});
            ++r.terminations;
        }
        // 2 and 3. Snapshot persons and their certificates.
        r.personLinks += relink(store, "Adulti", "AdultiOld", "IDAD", "CNPA", "TipAD < 3");
        r.personLinks += relink(store, "Copii", "CopiiOld", "IDCOP", "CNPC", "TipAD = 3");
        if (r.terminations + r.personLinks > 0)
            LogAction(store, settings,
                      "Verificare baza: " + std::to_string(r.terminations) + " cereri incetate, " +
                          std::to_string(r.personLinks) + " persoane corelate",
                      user);
    });
    return r;
}

std::vector<CheckMessage> dataCheckMessages(const DataCheckResult& r) {
    std::vector<CheckMessage> out;
    if (r.terminations > 0)
        out.push_back({"Verificare Cereri incetate", "\nCazuri reparate: " + std::to_string(r.terminations)});
    if (r.personLinks > 0)
        out.push_back({"Verificare Corelatie persoane", "\nCazuri reparate: " + std::to_string(r.personLinks)});
    if (out.empty()) out.push_back({"Verificare date", "\nNicio problema detectata."});
    return out;
}

DataCheckResult runDataCheck(Store& store, const Settings& settings, std::string_view user, Messages& messages) {
    const DataCheckResult r = checkData(store, settings, user);
    for (const CheckMessage& m : dataCheckMessages(r))
        messages.ask(m.caption, m.text, MessageKind::Information, kButtonOk);
    return r;
}

}  // namespace qor::store
