/*
 * Builds and removes whole applications in the store. saveApplication drops the columns the save
 * computes from the editor's values and derives Despartita, LUNAC and ContBanca. It then runs the
 * entitlement calculation on a full Cereri row, and only after it passes takes counters and writes
 * the Cereri row, the Copii and then the Adulti rows and the change-log line in one transaction.
 * Column names are matched in any case by lowering them into map keys, and fullRow fills each
 * absent column with an empty value of its layout type. deleteApplication reads the row, asks,
 * then logs and deletes from a fixed table list in one transaction.
 */
#include "applications/application_save.h"

#include <map>

#include "core/text.h"
#include "register/layouts.h"
#include "store/change_log.h"
#include "store/store.h"

namespace qor::applications {
namespace {

using store::Value;

// Lowers ASCII letters only; other bytes stay as they are, so names differing in non-ASCII letters
// never match.
std::string lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return r;
}

// Text columns ('C') get an empty string and numeric ones ('N') get 0; every other type, dates
// included, gets a null Value.
Value emptyOf(const store::FieldDef& f) {
    if (f.type == 'C') return Value("");
    if (f.type == 'N') return Value(std::int64_t{0});
    return Value();
}

// Every column of a layout, from the given values (by name, any case) or empty.
ColumnValues fullRow(const store::FieldList& layout, const std::map<std::string, Value>& given) {
    ColumnValues row;
    row.reserve(layout.size());
    for (const store::FieldDef& f : layout) {
        // The key is the lowered layout name, so the map must hold lowered keys as byName builds
        // them: layout "NrAdulti" finds "nradulti".
        auto it = given.find(lower(f.name));
        row.push_back({f.name, it != given.end() ? it->second : emptyOf(f)});
    }
    return row;
}

// Keys are lowered; when two columns differ only in case, the later one overwrites the earlier.
std::map<std::string, Value> byName(const ColumnValues& values) {
    std::map<std::string, Value> m;
    for (const ColumnValue& c : values) m[lower(c.column)] = c.value;
    return m;
}

// Columns go into the statement in row order, with one "?" per column and the values bound in that
// same order.
void insertRow(store::Store& st, const std::string& table, const ColumnValues& row) {
    std::string cols, marks;
    store::Params params;
    for (const ColumnValue& c : row) {
        cols += (cols.empty() ? "" : ", ") + c.column;
        marks += marks.empty() ? "?" : ", ?";
        params.push_back(c.value);
    }
    st.exec("INSERT INTO " + table + " (" + cols + ") VALUES (" + marks + ")", params);
}

// Looks up the key exactly, so callers pass lowered names; an absent key gives empty text.
std::string text(const std::map<std::string, Value>& m, const char* key) {
    auto it = m.find(key);
    return it == m.end() ? std::string() : it->second.toText();
}

// Formats the value when it converts to a date; otherwise it gives the value's text unchanged.
std::string shownDate(const Value& v) {
    if (auto d = v.toDate()) return formatDate(*d);
    return v.toText();
}

// A Row over ColumnValues, to read given values the way stored ones are read.
store::Row rowOf(const ColumnValues& values) {
    // Names keep the spelling and order they were given, so Row lookups see the columns a stored
    // row of the same values would have.
    auto cols = std::make_shared<store::Columns>();
    std::vector<Value> vals;
    for (const ColumnValue& c : values) {
        cols->names.push_back(c.column);
        vals.push_back(c.value);
    }
    return store::Row(cols, std::move(vals));
}

}  // namespace

// Reads every row of each temporary table in query order and turns each into a list of column name
// and value pairs under the table's own column names.
ApplicationValues applicationValuesOf(store::Store& st, const ColumnValues& cereri, const std::string& adultsTable,
                                      const std::string& childrenTable) {
    ApplicationValues v;
    v.cereri = cereri;
    auto rows = [&](const std::string& table, std::vector<ColumnValues>& out) {
        for (const store::Row& r : st.query("SELECT * FROM \"" + table + "\"")) {
            ColumnValues cv;
            for (std::size_t i = 0; i < r.size(); ++i) cv.push_back({r.columns().names[i], r[i]});
            out.push_back(std::move(cv));
        }
    };
    rows(adultsTable, v.adults);
    rows(childrenTable, v.children);
    return v;
}

// The names are in mixed case; saveApplication lowers each one before erasing it from the given
// values.
const std::vector<std::string>& savedByTheSave() {
    static const std::vector<std::string> cols{"idDisp",    "STARE",   "NrD",       "DataD",    "AjIncStop", "Despartita",
                                               "LUNAC",     "ContBanca", "VenitLAj", "AjutIncl", "AjutFam",   "TAJUT"};
    return cols;
}

// Each field is read only when its column exists; an absent column gives empty text, 0, or an
// empty date. Dates become formatted text, and an unparsable date becomes empty.
EntitlementInput entitlementInputOfRow(const store::Row& c, const std::string& worker) {
    EntitlementInput in;
    auto date = [&](const char* k) {
        if (!c.has(k)) return std::string();
        auto d = c.date(k);
        return d ? formatDate(*d) : std::string();
    };
    auto txt = [&](const char* k) { return c.has(k) ? trim(c.text(k)) : std::string(); };
    auto fix = [&](const char* k) { return c.has(k) ? c.fixed(k) : Fixed(0); };
    in.nrC = txt("NRC");
    in.dataC = date("DATAC");
    in.numeS = txt("NUMES");
    in.prenumeS = txt("PRENUMES");
    // Despartita is not trimmed, and it defaults to a single space rather than empty text.
    in.despartita = c.has("Despartita") ? c.text("Despartita") : std::string(" ");
    in.refuzaVMG = txt("RefuzaVMG");
    // nuDoreste is true unless the trimmed QOR is exactly "X".
    in.nuDoreste = txt("QOR") != "X";
    in.tipPers = static_cast<int>(c.has("TipPers") ? c.integer("TipPers") : 0);
    in.nrAdulti = fix("NrAdulti");
    in.nrCopii = fix("NrCopii");
    in.nrAdCalc = fix("NrAdCalc");
    in.nrCopCalc = fix("NrCopCalc");
    in.nrCopExcl = fix("NrCopExcl");
    in.vt = fix("TVENIT");
    in.stimulent = fix("Stimulent");
    in.bun7 = txt("BUN7");
    in.conturi = txt("Conturi");
    in.worker = worker;
    return in;
}

SaveOutcome saveApplication(store::Store& st, const Settings& settings, const CalcParameters& params,
                            long long idCere, const ApplicationValues& values, std::string_view user,
                            const DateTime& now) {
    SaveOutcome out;
    const bool adding = idCere <= 0;
    std::map<std::string, Value> given = byName(values.cereri);
    // Given values for the computed columns are dropped, so the save's own values always replace
    // them.
    for (const std::string& k : savedByTheSave()) given.erase(lower(k));

    // The derived texts: Despartita from the entitled person's civil status,
    // LUNAC from the date, ContBanca from the account (none with a postal order).
    int stCivA = 0;
    // The civil status comes from the first adult with TIPAD 0 that has a STCIVA column; without
    // one it stays 0.
    for (const ColumnValues& a : values.adults) {
        auto m = byName(a);
        if (m.count("tipad") && m["tipad"].toInt() == 0 && m.count("stciva")) {
            stCivA = static_cast<int>(m["stciva"].toInt());
            break;
        }
    }
    // With no DATAC or an unparsable one, cereriTexts gets a default Date, but LUNAC is then
    // stored empty.
    const std::optional<Date> dataC = given.count("datac") ? given["datac"].toDate() : std::nullopt;
    // With a postal order (MANDAT trimmed to "X"), the account text passed is empty.
    const bool mandat = trim(text(given, "mandat")) == "X";
    CereriTexts t = cereriTexts(stCivA, dataC.value_or(Date{}), mandat ? std::string() : text(given, "contnr"));
    given["despartita"] = Value(t.despartita);
    given["lunac"] = Value(dataC ? t.lunac : std::string());
    given["contbanca"] = Value(t.contBanca);

    // The calculation on the given values; a stopped one stores nothing.
    const store::FieldList& layout = store::layoutOf("Cereri");
    // The calculation runs on a full row that already holds the derived texts but not the computed
    // totals, and with no worker.
    ColumnValues row = fullRow(layout, given);
    out.result = calculateEntitlement(entitlementInputOfRow(rowOf(row), std::string()), params, SheetSigner{},
                                      EntitlementOptions{false});
    if (out.result.stopped) {
        out.error = out.result.error.empty() ? "Calculul s-a oprit." : out.result.error;
        return out;
    }
    given["venitlaj"] = Value::fixed(out.result.vaj);
    given["ajutincl"] = Value(out.result.ajInc);
    given["ajutfam"] = Value(out.result.ajFam);
    given["tajut"] = Value(out.result.total());
    if (adding) {
        // Taken under the counter's lock once the calculation passed: a store
        // that fails later leaves a gap, never two applications with one id.
        idCere = std::stoll(settings.nextIdText("IDCERE"));
        // A new application starts with state, disposition number and idDisp at 0, AjIncStop "NU",
        // and DataD equal to DataC, or null without one.
        given["idcere"] = Value(idCere);
        given["iddisp"] = Value(std::int64_t{0});
        given["stare"] = Value(std::int64_t{0});
        given["nrd"] = Value(std::int64_t{0});
        given["datad"] = dataC ? Value(*dataC) : Value();
        given["ajincstop"] = Value("NU");
    }
    // The row is rebuilt so that it carries the computed totals and the new-application fields.
    row = fullRow(layout, given);

    // For example, an addition with NRC "12", surname "POP" and first name "ION" logs "Adaugare
    // Cerere 12/<DATAC as shown> - POP ION"; a missing DATAC leaves nothing after the slash.
    out.logText = std::string(adding ? "Adaugare Cerere " : "Modificare Cerere ") + trim(text(given, "nrc")) + "/" +
                  (given.count("datac") ? shownDate(given["datac"]) : std::string()) + " - " +
                  trim(text(given, "numes")) + " " + trim(text(given, "prenumes"));

    // Member rows: IDCERE replaced, missing ids taken from their counters.
    auto members = [&](const std::vector<ColumnValues>& rows, const char* table, const char* idCol,
                        const char* counter) {
        // Each member row gets the application's id. An id that is absent, null or not above 0
        // takes the next counter value, outside the transaction, so a later failure leaves gaps.
        // Children are numbered before adults.
        std::vector<ColumnValues> outRows;
        for (const ColumnValues& r : rows) {
            auto m = byName(r);
            m["idcere"] = Value(idCere);
            if (!m.count(idCol) || m[idCol].isNull() || m[idCol].toInt() <= 0)
                m[idCol] = Value(static_cast<std::int64_t>(std::stoll(settings.nextIdText(counter))));
            outRows.push_back(fullRow(store::layoutOf(table), m));
        }
        return outRows;
    };
    const std::vector<ColumnValues> children = members(values.children, "Copii", "idcop", "IDCOP");
    const std::vector<ColumnValues> adults = members(values.adults, "Adulti", "idad", "IDAD");

    try {
        st.begin();
        if (adding) {
            insertRow(st, "Cereri", row);
        } else {
            // On a change these columns keep their stored values: they are left out of the SET
            // list.
            static const std::vector<std::string> kept{"idcere", "iddisp", "stare", "nrd", "datad", "ajincstop"};
            std::string set;
            store::Params p;
            for (const ColumnValue& c : row) {
                if (std::find(kept.begin(), kept.end(), lower(c.column)) != kept.end()) continue;
                set += (set.empty() ? "" : ", ") + c.column + " = ?";
                p.push_back(c.value);
            }
            p.push_back(Value(idCere));
            // No row updated means the application is gone. The rollback happens before any member
            // rows are deleted, so nothing changes.
            if (st.exec("UPDATE Cereri SET " + set + " WHERE IDCERE = ?", p) == 0) {
                st.rollback();
                out.error = "Cererea nu mai exista (a fost stearsa intre timp); nu s-a memorat nimic.";
                return out;
            }
            // Members are replaced wholesale; their reinserted rows keep the ids they were given
            // or the ones just taken.
            st.exec("DELETE FROM Copii WHERE IDCERE = ?", {Value(idCere)});
            st.exec("DELETE FROM Adulti WHERE IDCERE = ?", {Value(idCere)});
        }
        for (const ColumnValues& r : children) insertRow(st, "Copii", r);
        for (const ColumnValues& r : adults) insertRow(st, "Adulti", r);
        // The log line is in the same transaction, so it is committed or rolled back together with
        // the rows.
        store::LogAction(st, settings, out.logText, user, now);
        st.commit();
    } catch (const std::exception& e) {
        // The rollback runs only when a transaction is open, since begin itself may be what threw;
        // ok stays false.
        if (st.inTransaction()) st.rollback();
        out.error = e.what();
        return out;
    }
    out.ok = true;
    out.idCere = idCere;
    return out;
}

// ---- delete

const std::vector<std::string>& deletedTables() {
    // Eight tables, with member rows before the Cereri row and the snapshot and disposition tables
    // after it.
    static const std::vector<std::string> t{"Copii",    "Adulti", "Cereri", "CereriOld",
                                            "CopiiOld", "AdultiOld", "FiseV", "Dispozitii"};
    return t;
}

std::string deleteQuestion(const std::string& nrc) { return "\nSigur doriti sa stergeti Cererea " + nrc + "?"; }

DeleteOutcome deleteApplication(store::Store& st, const Settings& settings, long long idCere, Messages& messages,
                                std::string_view user, const DateTime& now) {
    DeleteOutcome out;
    // An unknown id returns an error with asked left false, so no question is shown.
    auto row = st.queryOne("SELECT NRC, DATAC, NUMES, PRENUMES FROM Cereri WHERE IDCERE = ?", {Value(idCere)});
    if (!row) {
        out.error = "Cererea " + std::to_string(idCere) + " nu exista.";
        return out;
    }
    out.asked = true;
    const std::string nrc = trim((*row)["NRC"].toText());
    // Any answer other than Da returns with confirmed false and nothing written.
    if (messages.ask("Stergere Cerere", deleteQuestion(nrc), MessageKind::Warning, kButtonDa | kButtonNu) !=
        kAnswerDa)
        return out;
    out.confirmed = true;
    out.logText = "Stergere Cerere " + nrc + "/" + shownDate((*row)["DATAC"]) + " - " +
                  trim((*row)["NUMES"].toText()) + " " + trim((*row)["PRENUMES"].toText());
    try {
        st.begin();
        // The log line is written first; each table's deleted row count is then recorded in list
        // order.
        store::LogAction(st, settings, out.logText, user, now);
        for (const std::string& table : deletedTables())
            out.deleted.emplace_back(table, st.exec("DELETE FROM " + table + " WHERE IDCERE = ?", {Value(idCere)}));
        st.commit();
    } catch (const std::exception& e) {
        if (st.inTransaction()) st.rollback();
        // The counts are cleared because the rollback undid those deletions.
        out.deleted.clear();
        out.error = e.what();
        messages.ask("Stergere Cerere", "\nCererea nu s-a sters: " + out.error, MessageKind::Error, kButtonOk);
        return out;
    }
    out.ok = true;
    // The success message is shown only after the commit has returned.
    messages.ask("Stergere Cerere", "\n Cererea a fost stearsa!", MessageKind::Information, kButtonOk);
    return out;
}

}  // namespace qor::applications
