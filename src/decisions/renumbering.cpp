/*
 * Gives a new number and date to every disposition that shares one number and date, and to the
 * linked applications when the group holds an approval. openRenumber fills a RenumberForm from the
 * chosen disposition. checkRenumber normalises the typed number and checks it against the old year
 * and the other dispositions of that year. applyRenumber performs no checks of its own, so the
 * order open, check, apply matters. Its updates and its change-log line run inside one store
 * transaction, and any exception is shown and turned into an empty result.
 */
#include "decisions/renumbering.h"

#include <stdexcept>

#include "core/messages.h"
#include "core/text.h"
#include "register/codes.h"
#include "store/change_log.h"
#include "store/store.h"

namespace qor::decisions {

using store::Params;
using store::Row;
using store::Value;

long long RenumberForm::number() const {
    // The typed text is read through DispositionForm::number, so both dialogs parse a number the
    // same way.
    DispositionForm f;
    f.nrD = nrD;
    return f.number();
}

std::optional<RenumberForm> openRenumber(store::Store& store, long long idDisp) {
    auto r = store.queryOne("SELECT TipD, NrD, DataD FROM Dispozitii WHERE idDisp = ?", Params{Value(idDisp)});
    if (!r) return std::nullopt;
    RenumberForm f;
    f.idDisp = idDisp;
    f.tipD = r->int32("TipD");
    f.tipDS = std::string(codes::StatusName(f.tipD, codes::StatusColumn::Action));
    f.nrDOld = r->integer("NrD");
    // A missing DataD becomes a default Date; the new date starts equal to the old one.
    f.dataDOld = r->date("DataD").value_or(Date{});
    f.dataD = f.dataDOld;
    f.nrD = "0";
    return f;
}

std::optional<Problem> checkRenumber(store::Store& store, RenumberForm& form) {
    long long nr = form.number();
    // A negative result is written back as "0" and then fails the next check.
    form.nrD = std::to_string(nr < 0 ? 0 : nr);
    if (nr < 1) return Problem{"NrD", "Numar Nou incorect!"};
    if (form.dataD.year != form.dataDOld.year)
        return Problem{"DataD", "Data Noua trebuie sa fie in acelasi an cu data anterioara!"};
    const int y = form.dataD.year;
    // Finds another disposition of the new year holding the new number, leaving out the group's
    // own rows (old number and old date together). So keeping number 12 and only moving the date
    // within the same year passes.
    auto other = store.queryOne(
        "SELECT idDisp FROM Dispozitii WHERE NrD = ? AND DataD >= ? AND DataD <= ? AND (DataD <> ? OR NrD <> ?) "
        "LIMIT 1",
        Params{Value(nr), Value(Date{y, 1, 1}), Value(Date{y, 12, 31}), Value(form.dataDOld), Value(form.nrDOld)});
    if (other) return Problem{"NrD", "Acest Numar mai exista in anul curent!"};
    return std::nullopt;
}

std::optional<Renumbered> applyRenumber(store::Store& store, const Settings& settings, const RenumberForm& form,
                                        Messages& messages, const Author& author) {
    Renumbered out;
    const long long nr = form.number();
    try {
        store::inTransaction(store, [&] {
            // Ids are read before the updates because both SELECTs match the old number and date,
            // which the updates replace.
            out = {};
            const Params group{Value(form.nrDOld), Value(form.dataDOld)};
            bool approval = false;
            for (const Row& r :
                 store.query("SELECT idDisp, TipD FROM Dispozitii WHERE NrD = ? AND DataD = ? ORDER BY idDisp", group)) {
                out.dispositions.push_back(r.integer("idDisp"));
                if (r.int32("TipD") == kind::Aprobare) approval = true;
            }
            // Applications are moved only when at least one disposition of the group is an
            // approval; they are matched by the old number and date, like the dispositions.
            if (approval) {
                for (const Row& r :
                     store.query("SELECT IDCERE FROM Cereri WHERE NrD = ? AND DataD = ? ORDER BY NRC, IDCERE", group))
                    out.applications.push_back(r.integer("IDCERE"));
                store.exec("UPDATE Cereri SET NrD = ?, DataD = ? WHERE NrD = ? AND DataD = ?",
                           Params{Value(nr), Value(form.dataD), Value(form.nrDOld), Value(form.dataDOld)});
            }
            store.exec("UPDATE Dispozitii SET NrD = ?, DataD = ? WHERE NrD = ? AND DataD = ?",
                       Params{Value(nr), Value(form.dataD), Value(form.nrDOld), Value(form.dataDOld)});
            store::LogAction(store, settings,
                             "Schimbare numar/data dispozitia " + std::to_string(form.nrDOld) + "/" +
                                 formatDate(form.dataDOld) + " cu numarul " + std::to_string(nr),
                             author.user, author.now);
        });
    } catch (const std::exception& e) {
        // The exception text follows a fixed first line, and the caller receives no result.
        messages.ask("Schimbare Numar Dispozitie", std::string("\nNumarul nu a fost schimbat:\n") + e.what(),
                     MessageKind::Error, kButtonOk);
        return std::nullopt;
    }
    return out;
}

}  // namespace qor::decisions
