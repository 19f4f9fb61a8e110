// The sheet's writes, its list on the records screen and its choices.
#include <stdexcept>

#include "core/fixed.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/text.h"
#include "decisions/field_sheet.h"
#include "store/change_log.h"
#include "store/store.h"

namespace qor::decisions {

using store::Params;
using store::Row;
using store::Value;

namespace {

// Loads the whole Cereri row of the application; a missing row throws "Cererea <id> nu exista.",
// and each writer below lets that exception pass to its caller.
Row application(store::Store& store, long long idCere) {
    std::optional<Row> c = store.queryOne("SELECT * FROM Cereri WHERE IDCERE = ?", Params{Value(idCere)});
    if (!c) throw std::runtime_error("Cererea " + std::to_string(idCere) + " nu exista.");
    return *c;
}

// "Cererea " + NRC + " / " + DATAC + " - " + NUMES + " " + PRENUMES
std::string applicationPart(const Row& c) {
    // NRC goes in as stored while the names are trimmed, so padded name columns leave no inner
    // gaps in the log line.
    return "Cererea " + c.text("NRC") + " / " + dateText(c.date("DATAC")) + " - " + trim(c.text("NUMES")) + " " +
           trim(c.text("PRENUMES"));
}

// Every column of the row but the ids, in layout order.
const char* const kColumns =
    "NrF, DataF, DataExp, Suspiciuni, Perioada, NRC, DATAC, NumeS, PrenumeS, Operator, C1, C2, C3, C4, C5, C6, "
    "C7, C8, Obs12, Obs21, Obs22, Obs23, Obs32, Obs41, Obs42, Obs51, Obs52, Obs61, Obs62, Obs71, Obs72, Obs81, "
    "Obs82, Obs83, Concluzii";

// Builds the 35 values of kColumns in the same order, so the INSERT and the UPDATE can share them.
// They line up only when marks holds eight entries (C1 to C8) and observations sixteen (Obs12 to
// Obs83). NrF must be digits, since std::stoll throws otherwise. Each mark becomes "X" or a blank;
// Suspiciuni is "-" when there are none and "X" otherwise.
Params rowValues(const FieldSheetEditor& e, const Row& c, const std::string& operatorName) {
    Params p;
    p.emplace_back(std::stoll(e.nrF));
    p.emplace_back(e.dataF);
    p.emplace_back(e.dataExp);
    p.emplace_back(e.faraSuspiciuni ? "-" : "X");
    p.emplace_back(formatDate(e.per0) + "-" + formatDate(e.per1));
    p.push_back(c["NRC"]);
    p.push_back(Value::date(c.date("DATAC")));
    p.emplace_back(trim(c.text("NUMES")));
    p.emplace_back(trim(c.text("PRENUMES")));
    p.emplace_back(operatorName);
    for (bool m : e.marks) p.emplace_back(m ? "X" : " ");
    for (const std::string& o : e.observations) p.emplace_back(o);
    p.emplace_back(e.concluzii);
    return p;
}

}  // namespace

// Takes a new idFisa from the settings counter, then inserts the row and writes the log line in
// one transaction, and returns the new id. Afterwards INDEX NrF is set to this sheet's number plus
// one, so a sheet numbered 41 leaves 42 as the next proposal.
long long addFieldSheet(const ActionContext& ctx, const FieldSheetEditor& e, long long idCere,
                        const std::string& operatorName) {
    const Row c = application(ctx.store, idCere);
    long long idFisa = 0;
    store::inTransaction(ctx.store, [&] {
        idFisa = fixedRound(ctx.settings.nextId("idFisa"));
        // Both ids lead the parameters, ahead of the kColumns values, matching the INSERT's column
        // list.
        Params p{Value(idFisa), Value(idCere)};
        for (Value& v : rowValues(e, c, operatorName)) p.push_back(std::move(v));
        ctx.store.exec(std::string("INSERT INTO FiseV (idFisa, idCere, ") + kColumns +
                           ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       p);
        store::LogAction(ctx.store, ctx.settings, "Adaugare Fisa de verificare: " + applicationPart(c), ctx.user,
                         ctx.now);
    });
    // The next sheet is proposed the number after this one, as dispositions are.
    ctx.settings.writeNumber("INDEX", "NrF", fixedFromInt(std::stoll(e.nrF) + 1));
    return idFisa;
}

// The sheet is read only for its idCere, so the application's NRC, date and names are reread and
// the sheet takes their current values. An unknown idFisa throws "Fisa <id> nu exista.".
void editFieldSheet(const ActionContext& ctx, const FieldSheetEditor& e, long long idFisa,
                    const std::string& operatorName) {
    std::optional<Row> f = ctx.store.queryOne("SELECT idCere FROM FiseV WHERE idFisa = ?", Params{Value(idFisa)});
    if (!f) throw std::runtime_error("Fisa " + std::to_string(idFisa) + " nu exista.");
    const Row c = application(ctx.store, f->integer("idCere"));
    std::string sets;
    // Turns the column list into "NrF = ?, DataF = ?, ...", trimming the space after each comma
    // and skipping the separator before the first column.
    for (const std::string& col : split(kColumns, ',')) sets += (sets.empty() ? "" : ", ") + trim(col) + " = ?";
    Params p = rowValues(e, c, operatorName);
    // idFisa goes last because its placeholder, the one in WHERE, follows all the SET ones.
    p.emplace_back(idFisa);
    store::inTransaction(ctx.store, [&] {
        ctx.store.exec("UPDATE FiseV SET " + sets + " WHERE idFisa = ?", p);
        store::LogAction(ctx.store, ctx.settings, "Modificare Fisa de verificare: " + applicationPart(c), ctx.user,
                         ctx.now);
    });
}

// Returns false without changing anything when the sheet is gone or the answer is not Da;
// otherwise it logs and deletes in one transaction and returns true.
bool deleteFieldSheet(const ActionContext& ctx, long long idFisa) {
    std::optional<Row> f =
        ctx.store.queryOne("SELECT idCere, NrF, DataF FROM FiseV WHERE idFisa = ?", Params{Value(idFisa)});
    if (!f) return false;
    // Built before the question so that the prompt and the log line name the sheet the same way,
    // by number and date.
    const std::string which = f->text("NrF") + " / " + dateText(f->date("DataF"));
    if (ctx.messages.ask("Stergere Fisa", "\nDoriti sa stergeti Fisa " + which + " ?", MessageKind::Confirmation,
                         kButtonDa | kButtonNu) != kAnswerDa)
        return false;
    // The application is read only after the user agrees, so a vanished application throws at that
    // point, before anything is written.
    const Row c = application(ctx.store, f->integer("idCere"));
    store::inTransaction(ctx.store, [&] {
        // The log line is written before the DELETE, inside the same transaction.
        store::LogAction(ctx.store, ctx.settings, "Stergere Fisa de verificare " + which + ": " + applicationPart(c),
                         ctx.user, ctx.now);
        ctx.store.exec("DELETE FROM FiseV WHERE idFisa = ?", Params{Value(idFisa)});
    });
    return true;
}

// Lists the application's sheets for the records screen, newest DataF first and by NrF within the
// same day.
std::vector<FieldSheetListRow> fieldSheetRows(store::Store& store, long long idCere, const Date& today) {
    std::vector<FieldSheetListRow> out;
    for (const Row& r : store.query("SELECT idFisa, Suspiciuni, NrF, DataF, DataExp, Perioada, Operator FROM FiseV "
                                    "WHERE idCere = ? ORDER BY DataF DESC, NrF",
                                    Params{Value(idCere)})) {
        FieldSheetListRow row;
        row.idFisa = r.integer("idFisa");
        const std::optional<Date> exp = r.date("DataExp");
        // A sheet is marked from its expiry day on: with DataExp on the 10th, today being the 10th
        // already gives "X". A sheet without DataExp is never marked.
        if (exp && today >= *exp) row.expirat.push_back('X');
        row.suspiciuni = trim(r.text("Suspiciuni"));
        row.nrF = r.integer("NrF");
        row.dataF = r.date("DataF");
        row.perioada = trim(r.text("Perioada"));
        row.operatorName = trim(r.text("Operator"));
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace qor::decisions
