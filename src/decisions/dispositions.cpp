/*
 * Chooses, records, deletes and lists dispositions. chooseApplications takes the current
 * application alone or, for a common one, the candidates of its kind narrowed by the range dialog.
 * recordDisposition then reserves a block of idDisp values in the settings file. Inside one
 * transaction, record claims and rereads the applications and inserts one Dispozitii row per
 * application. It then points the applications, Copii and Adulti rows at the new rows, snapshots
 * them into the *Old tables and sets the new state. deleteDisposition undoes an application's
 * newest disposition together with every row sharing its number, date and common mark, restoring
 * state, links and approval number. Failures are shown as a message, and the caller gets nullopt
 * or false.
 */
#include "decisions/dispositions.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "core/files.h"
#include "core/fixed.h"
#include "core/ini.h"
#include "core/messages.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/text.h"
#include "decisions/snapshot_columns.h"
#include "register/codes.h"
#include "store/change_log.h"
#include "store/store.h"

namespace qor::decisions {

using store::Params;
using store::Row;
using store::Value;

namespace {

// Bounds the parameters each IN statement binds; heads such as the BETWEEN bounds come on top.
constexpr std::size_t kChunk = 2000;  // ids bound in one IN list

// n = 3 gives "?,?,?"; n = 0 gives an empty string.
std::string placeholders(std::size_t n) {
    std::string s;
    s.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) s += i ? ",?" : "?";
    return s;
}

// Runs f(first, count) over the ids in chunks.
template <class F>
void forChunks(const std::vector<long long>& ids, F&& f) {
    // 4500 ids call f(0,2000), f(2000,2000), f(4000,500); an empty vector never calls f.
    for (std::size_t i = 0; i < ids.size(); i += kChunk) f(i, std::min(kChunk, ids.size() - i));
}

// The head values go first because their placeholders stand before the IN list in the SQL.
Params idParams(const std::vector<long long>& ids, std::size_t first, std::size_t count, Params head = {}) {
    Params p = std::move(head);
    p.reserve(p.size() + count);
    for (std::size_t i = first; i < first + count; ++i) p.emplace_back(ids[i]);
    return p;
}

std::string joinColumns(std::span<const std::string_view> cols) {
    std::string s;
    for (std::string_view c : cols) {
        if (!s.empty()) s += ", ";
        s += c;
    }
    return s;
}

std::string kindName(int k) { return std::string(codes::StatusName(k, codes::StatusColumn::Action)); }

std::string dateText(const std::optional<Date>& d) { return d ? formatDate(*d) : std::string(); }

}  // namespace

std::string_view comunaWord(bool comuna) { return comuna ? "comuna" : "individuala"; }

// A missing application still yields the fixed text "Cererea nr./ - ", so the log line is always
// written.
std::string applicationLogText(store::Store& store, long long idCere) {
    auto r = store.queryOne("SELECT NRC, DATAC, NUMES, PRENUMES FROM Cereri WHERE IDCERE = ?", Params{Value(idCere)});
    if (!r) return "Cererea nr./ - ";
    return "Cererea nr." + r->text("NRC") + "/" + dateText(r->date("DATAC")) + " - " + trim(r->text("NUMES")) + " " +
           trim(r->text("PRENUMES"));
}

// Reads and rewrites the INDEX counter while holding the settings file through LockedFile. A
// missing or zero counter starts at 1. With 40 stored and count 3, it returns 40 and stores 43, so
// ids 40–42 belong to the caller.
long long reserveIds(const Settings& settings, std::string_view key, long long count) {
    std::filesystem::create_directories(settings.paths().dataDir);
    LockedFile locked(settings.file(), true);
    std::string text = locked.readAll();
    Fixed v = parseFixedOr0(iniGet(text, "INDEX", key).value_or(""));
    if (v == 0) v = kFixedOne;
    locked.replace(iniSet(text, "INDEX", key, formatFixed(v + count * kFixedOne)));
    return v / kFixedOne;
}

// ---------------------------------------------------------------- choosing

std::vector<Candidate> commonCandidates(store::Store& store, int k) {
    std::string where;
    // Aprobare takes new applications with aid and Respingere new ones without. Mentinere takes
    // states 1, 3 and 4. Any other kind has no candidates, which chooseApplications then reports
    // as fewer than two.
    if (k == kind::Aprobare)
        where = "STARE = 0 AND TAJUT > 0";
    else if (k == kind::Respingere)
        where = "STARE = 0 AND TAJUT = 0";
    else if (k == kind::Mentinere)
        where = "STARE IN (1, 3, 4)";
    else
        return {};
    std::vector<Candidate> out;
    for (const Row& r : store.query("SELECT IDCERE, NRC, DATAC FROM Cereri WHERE " + where + " ORDER BY NRC, IDCERE"))
        out.push_back({r.integer("IDCERE"), r.integer("NRC"), r.date("DATAC").value_or(Date{})});
    return out;
}

// The NRC bounds come from the candidates, but the dates come from all applications in Cereri. A
// date that is absent becomes Date{}.
Range rangePresets(store::Store& store, const std::vector<Candidate>& candidates) {
    Range r;
    if (!candidates.empty()) {
        auto [lo, hi] = std::minmax_element(candidates.begin(), candidates.end(),
                                            [](const Candidate& a, const Candidate& b) { return a.nrc < b.nrc; });
        r.nrc0 = lo->nrc;
        r.nrc1 = hi->nrc;
    }
    if (auto row = store.queryOne("SELECT MIN(DATAC) AS D0, MAX(DATAC) AS D1 FROM Cereri")) {
        r.data0 = row->date("D0").value_or(Date{});
        r.data1 = row->date("D1").value_or(Date{});
    }
    return r;
}

// The checks run in order. nrc0 10 with nrc1 10 fails the first. With candidates 5–20, the range
// 20–30 passes the second but leaves an overlap of min(30,20) − max(20,5) = 0, so it fails the
// last.
std::optional<Problem> checkRange(const Range& r, long long smallest, long long largest) {
    if (r.nrc1 - r.nrc0 < 1) return Problem{"NrC0", "Interval incorect!"};
    if (r.nrc1 < smallest || r.nrc0 > largest) return Problem{"NrC1", "Interval incorect!"};
    if (toDayNumber(r.data1) < toDayNumber(r.data0)) return Problem{"Data0", "Perioada incorecta!"};
    if (std::min(r.nrc1, largest) - std::max(r.nrc0, smallest) < 1)
        return Problem{"NrC0", "In acest interval NU exista minim doua cereri!"};
    return std::nullopt;
}

std::optional<std::vector<long long>> chooseApplications(store::Store& store, const DispositionForm& form,
                                                         long long currentIdCere, Messages& messages,
                                                         RangeDialog& rangeDialog) {
    // An individual disposition covers only the current application, and the range dialog never
    // opens.
    if (!form.comuna) return std::vector<long long>{currentIdCere};
    std::vector<Candidate> cands = commonCandidates(store, form.tipD);
    long long smallest = 0, largest = 0;
    if (!cands.empty()) {
        smallest = cands.front().nrc;
        largest = cands.front().nrc;
        for (const Candidate& c : cands) {
            smallest = std::min(smallest, c.nrc);
            largest = std::max(largest, c.nrc);
        }
    }
    // At least two distinct NRC values are needed. No candidates, one candidate, or candidates all
    // sharing one NRC give 0 here.
    if (largest - smallest < 1) {
        messages.ask("Dispozitie Comuna", "\nTrebuie sa existe minim doua dispozitii ca sa puteti da Dispozitie Comuna!",
                     MessageKind::Error, kButtonOk);
        return std::nullopt;
    }
    Range presets = rangePresets(store, cands);
    auto chosen = rangeDialog.choose("Dispozitii de " + kindName(form.tipD), presets, smallest, largest);
    if (!chosen) return std::nullopt;
    std::vector<long long> ids;
    const DayNumber d0 = toDayNumber(chosen->data0), d1 = toDayNumber(chosen->data1);
    for (const Candidate& c : cands) {
        DayNumber dc = toDayNumber(c.dataC);
        // Both bounds are inclusive. A candidate without DATAC was given Date{}, and its day
        // number is compared as it is.
        if (c.nrc >= chosen->nrc0 && c.nrc <= chosen->nrc1 && dc >= d0 && dc <= d1) ids.push_back(c.idCere);
    }
    // Fewer than two matches records nothing; the dialog ends with no application chosen.
    if (ids.size() < 2) {
        messages.ask("Dispozitie Comuna",
                     "\nSe va elibera Dispozitie individuala\npentru ca exista doar o cerere care indeplineste "
                     "conditiile!",
                     MessageKind::Error, kButtonOk);
        return std::nullopt;
    }
    return ids;
}

// ---------------------------------------------------------------- recording

namespace {

// The application as reread inside the transaction; the old amounts come separately from its
// current idDisp.
struct LiveApplication {
    long long idCere = 0, idDisp = 0, nrc = 0, stare = 0;
    long long ajutIncl = 0, ajutFam = 0, tajut = 0;
    std::string respinsC5, qor;
};

void record(store::Store& store, const Settings& settings, const DispositionForm& form,
            const std::vector<long long>& requested, long long currentIdCere, long long firstId, Progress& progress,
            const Author& author, Recording& out) {
    // The deciding reads, inside the transaction, after claiming the rows:
    // rows this transaction changes are checked at commit against what was
    // read, so a change made meanwhile by another workstation fails it.
    forChunks(requested, [&](std::size_t first, std::size_t n) {
        // Sets idDisp to itself, so no value changes, but the rows count as written by this
        // transaction.
        store.exec("UPDATE Cereri SET idDisp = idDisp WHERE IDCERE IN (" + placeholders(n) + ")",
                   idParams(requested, first, n));
    });
    std::vector<LiveApplication> apps;
    apps.reserve(requested.size());
    forChunks(requested, [&](std::size_t first, std::size_t n) {
        for (const Row& r : store.query("SELECT IDCERE, idDisp, STARE, NRC, AjutIncl, AjutFam, TAJUT, RespinsC5, QOR "
                                        "FROM Cereri WHERE IDCERE IN (" + placeholders(n) + ")",
                                        idParams(requested, first, n))) {
            LiveApplication a;
            a.idCere = r.integer("IDCERE");
            a.idDisp = r.integer("idDisp");
            a.nrc = r.integer("NRC");
            a.stare = r.integer("STARE");
            a.ajutIncl = r.integer("AjutIncl");
            a.ajutFam = r.integer("AjutFam");
            a.tajut = r.integer("TAJUT");
            a.respinsC5 = trim(r.text("RespinsC5"));
            a.qor = trim(r.text("QOR"));
            apps.push_back(std::move(a));
        }
    });
    {
        // The request {7,7} has one unique id against two requested, and a deleted application
        // makes apps shorter. Either throws, which reaches recordDisposition's handler.
        std::vector<long long> unique = requested;
        std::sort(unique.begin(), unique.end());
        unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
        if (apps.size() != unique.size() || unique.size() != requested.size())
            throw store::StoreError("O cerere nu mai exista in baza de date.");
    }
    // New ids are handed out in this order: firstId goes to the lowest NRC, and IDCERE breaks
    // ties.
    std::sort(apps.begin(), apps.end(), [](const LiveApplication& a, const LiveApplication& b) {
        return a.nrc != b.nrc ? a.nrc < b.nrc : a.idCere < b.idCere;
    });

    // The amounts of the previous dispositions.
    std::vector<long long> oldIds;
    for (const auto& a : apps)
        if (a.idDisp != 0) oldIds.push_back(a.idDisp);
    // Maps each previous idDisp to its AjutInc and AjutFam. An application with idDisp 0, or whose
    // previous row is missing, gets 0 and 0 below.
    std::map<long long, std::pair<long long, long long>> oldAmounts;
    forChunks(oldIds, [&](std::size_t first, std::size_t n) {
        for (const Row& r : store.query("SELECT idDisp, AjutInc, AjutFam FROM Dispozitii WHERE idDisp IN (" +
                                            placeholders(n) + ")",
                                        idParams(oldIds, first, n)))
            oldAmounts[r.integer("idDisp")] = {r.integer("AjutInc"), r.integer("AjutFam")};
    });

    // The Dispozitii rows, several to a statement.
    const int k = form.tipD;
    const long long nrD = form.number();
    // DataExp is stored as a day number, and kNoEndDay is used when the kind does not show it.
    const long long dataExpDay =
        dataExpVisible(k) ? static_cast<long long>(toDayNumber(form.dataExp)) : static_cast<long long>(kNoEndDay);
    const std::string comuna = form.comuna ? "X" : "-";
    // 500 rows of 16 values make at most 8000 parameters in one statement.
    constexpr std::size_t kRowsPerInsert = 500;
    static const std::string kInsert =
        "INSERT INTO Dispozitii (idDisp, idCere, TipD, Comuna, NrD, DataD, DataStart, DataExp, Motiv, AjutInc, "
        "AjutFam, QOR, AjutIncOld, AjutFamOld, idDispOld, StareOld) VALUES ";
    Params params;
    std::size_t inStatement = 0;
    std::string sql;
    // Runs the pending multi-row INSERT; it is called when 500 rows are pending and once more
    // after the loop.
    auto flush = [&] {
        if (inStatement == 0) return;
        store.exec(sql, params);
        params.clear();
        inStatement = 0;
    };
    out.applications.clear();
    out.dispositions.clear();
    std::vector<long long> ids;
    for (std::size_t i = 0; i < apps.size(); ++i) {
        const LiveApplication& a = apps[i];
        const long long newId = firstId + static_cast<long long>(i);
        long long oldInc = 0, oldFam = 0;
        if (auto it = oldAmounts.find(a.idDisp); it != oldAmounts.end()) std::tie(oldInc, oldFam) = it->second;
        std::string motiv;
        // A rejection's reason comes from the application: RespinsC5 "DA" gives "1", else QOR "X"
        // gives "0", else "3". Kinds that show Motiv take the form's text; others store an empty
        // string.
        if (k == kind::Respingere)
            motiv = a.respinsC5 == "DA" ? "1" : a.qor == "X" ? "0" : "3";
        else if (motivVisible(k))
            motiv = form.motiv;
        // An extension carries over the previous AjutInc and totals it with the current AjutFam:
        // old 200 plus 50 gives 250. Other kinds take AjutIncl and TAJUT.
        const long long ajutInc = k == kind::Prelungire ? oldInc : a.ajutIncl;
        const long long total = k == kind::Prelungire ? oldInc + a.ajutFam : a.tajut;
        if (inStatement == 0) sql = kInsert;
        else sql += ", ";
        sql += "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
        params.insert(params.end(),
                      {Value(newId), Value(a.idCere), Value(k), Value(comuna), Value(nrD), Value(form.dataD),
                       Value(form.dataStart), Value(dataExpDay), Value(motiv), Value(ajutInc), Value(a.ajutFam), Value(total),
                       Value(oldInc), Value(oldFam), Value(a.idDisp), Value(a.stare)});
        ++inStatement;
        ids.push_back(a.idCere);
        out.applications.push_back(a.idCere);
        out.dispositions.push_back(newId);
        if (inStatement == kRowsPerInsert) flush();
        progress.step();
    }
    flush();
    // The ids are contiguous, so BETWEEN firstId AND lastId selects exactly the rows this call
    // inserted.
    const long long lastId = firstId + static_cast<long long>(apps.size()) - 1;

    forChunks(ids, [&](std::size_t first, std::size_t n) {
        const std::string in = "IN (" + placeholders(n) + ")";
        // the new disposition on the application and its members (a join,
        // not a subquery per row, so that it stays linear)
        for (std::string_view table : {"Cereri", "Copii", "Adulti"})
            store.exec("UPDATE " + std::string(table) + " SET idDisp = d.idDisp FROM Dispozitii d "
                           "WHERE d.idDisp BETWEEN ? AND ? AND d.idCere = " + std::string(table) + ".IDCERE AND " +
                           std::string(table) + ".IDCERE " + in,
                       idParams(ids, first, n, {Value(firstId), Value(lastId)}));
        // the snapshots, with the new idDisp and the old state
        const std::string cc = joinColumns(cereriSnapshotColumns());
        // The snapshots are taken after idDisp changes but before STARE does, which is why the
        // state update comes last.
        store.exec("INSERT INTO CereriOld (" + cc + ") SELECT " + cc + " FROM Cereri WHERE IDCERE " + in,
                   idParams(ids, first, n));
        const std::string kc = joinColumns(copiiSnapshotColumns());
        store.exec("INSERT INTO CopiiOld (" + kc + ") SELECT " + kc + " FROM Copii WHERE IDCERE " + in,
                   idParams(ids, first, n));
        const std::string ac = joinColumns(adultiSnapshotColumns());
        store.exec("INSERT INTO AdultiOld (" + ac + ") SELECT " + ac + " FROM Adulti WHERE IDCERE " + in,
                   idParams(ids, first, n));
        // the new state
        if (k == kind::Aprobare)
            store.exec("UPDATE Cereri SET STARE = ?, NrD = ?, DataD = ? WHERE IDCERE " + in,
                       idParams(ids, first, n, {Value(k), Value(nrD), Value(form.dataD)}));
        else
            store.exec("UPDATE Cereri SET STARE = ? WHERE IDCERE " + in, idParams(ids, first, n, {Value(k)}));
    });

    // A common disposition is logged once, with the current application's text.
    store::LogAction(store, settings,
                     "Adaugare Dispozitie " + std::string(comunaWord(form.comuna)) + " de " + kindName(k) + " nr." +
                         std::to_string(nrD) + "/" + formatDate(form.dataD) + " " +
                         applicationLogText(store, currentIdCere),
                     author.user, author.now);
}

}  // namespace

// The ids are reserved outside the transaction, so a failed transaction still leaves the counter
// advanced. An empty list throws into the same handler, which shows the message and returns
// nullopt. The progress is finished on both paths.
std::optional<Recording> recordDisposition(store::Store& store, const Settings& settings,
                                           const DispositionForm& form, const std::vector<long long>& applications,
                                           long long currentIdCere, Progress& progress, Messages& messages,
                                           const Author& author) {
    Recording out;
    progress.start("Adaug Dispozitia...", static_cast<int>(applications.size()));
    try {
        if (applications.empty()) throw store::StoreError("Nu a fost aleasa nicio cerere.");
        const long long firstId = reserveIds(settings, "idDisp", static_cast<long long>(applications.size()));
        store::inTransaction(store, [&] {
            record(store, settings, form, applications, currentIdCere, firstId, progress, author, out);
        });
    } catch (const std::exception& e) {
        progress.finish();
        messages.ask("Dispozitii", std::string("\nDispozitia nu a fost memorata:\n") + e.what(), MessageKind::Error,
                     kButtonOk);
        return std::nullopt;
    }
    progress.finish();
    return out;
}

// ---------------------------------------------------------------- deleting

namespace {

// hasApplication is false when the LEFT JOIN finds no Cereri row; current is then 0.
struct Member {
    long long idDisp = 0, idCere = 0, idDispOld = 0;
    int tipD = 0, stareOld = 0;
    bool hasApplication = false;
    long long current = 0;  // Cereri.idDisp
    std::string application;
};

// The number and date of the newest approval in the chain starting at id.
std::optional<std::pair<long long, Date>> newestApproval(store::Store& store, long long id) {
    // Walks back along idDispOld and returns the first approval met, which is the most recent. It
    // stops at id 0, at a missing row, or after 100000 steps.
    int guard = 0;
    while (id != 0 && guard++ < 100000) {
        auto r = store.queryOne("SELECT TipD, NrD, DataD, idDispOld FROM Dispozitii WHERE idDisp = ?",
                                Params{Value(id)});
        if (!r) break;
        if (r->int32("TipD") == kind::Aprobare)
            return std::make_pair(r->integer("NrD"), r->date("DataD").value_or(Date{}));
        id = r->integer("idDispOld");
    }
    return std::nullopt;
}

std::vector<Member> groupMembers(store::Store& store, long long nrD, const std::optional<Date>& dataD, bool comuna) {
    std::vector<Member> out;
    // A null DataD needs IS NULL, because "= ?" never matches NULL. COALESCE lets an individual
    // group include rows whose Comuna is NULL.
    const std::string dateCond = dataD ? "d.DataD = ?" : "d.DataD IS NULL";
    Params p{Value(nrD)};
    if (dataD) p.emplace_back(*dataD);
    const std::string comunaCond = comuna ? "d.Comuna = 'X'" : "COALESCE(d.Comuna, '') <> 'X'";
    for (const Row& r : store.query(
             "SELECT d.idDisp AS idDisp, d.idCere AS idCere, d.idDispOld AS idDispOld, d.TipD AS TipD, "
             "d.StareOld AS StareOld, c.IDCERE AS APP, c.idDisp AS CUR, c.NRC AS NRC, c.DATAC AS DATAC, "
             "c.NUMES AS NUMES, c.PRENUMES AS PRENUMES FROM Dispozitii d LEFT JOIN Cereri c ON c.IDCERE = d.idCere "
             "WHERE d.NrD = ? AND " + dateCond + " AND " + comunaCond + " ORDER BY d.idDisp",
             p)) {
        Member m;
        m.idDisp = r.integer("idDisp");
        m.idCere = r.integer("idCere");
        m.idDispOld = r.integer("idDispOld");
        m.tipD = r.int32("TipD");
        m.stareOld = r.int32("StareOld");
        m.hasApplication = !r.isNull("APP");
        m.current = r.integer("CUR");
        m.application = r.text("NRC") + "/" + dateText(r.date("DATAC")) + " - " + trim(r.text("NUMES")) + " " +
                        trim(r.text("PRENUMES"));
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace

bool deleteDisposition(store::Store& store, const Settings& settings, long long currentIdCere, long long idDisp,
                       Messages& messages, Progress& progress, const Author& author) {
    constexpr std::string_view kCaption = "Stergere Dispozitie";
    // Only the application's highest idDisp may be deleted.
    auto newest = store.queryOne("SELECT idDisp FROM Dispozitii WHERE idCere = ? ORDER BY idDisp DESC LIMIT 1",
                                 Params{Value(currentIdCere)});
    if (!newest || newest->integer("idDisp") != idDisp) {
        messages.ask(kCaption, "\nNu puteti sterge decat ultima Dispozitie!", MessageKind::Error, kButtonOk);
        return false;
    }
    auto sel = store.queryOne("SELECT TipD, Comuna, NrD, DataD FROM Dispozitii WHERE idDisp = ?", Params{Value(idDisp)});
    if (!sel) return false;
    const int tipD = sel->int32("TipD");
    const bool comuna = trim(sel->text("Comuna")) == "X";
    const long long nrD = sel->integer("NrD");
    const std::optional<Date> dataD = sel->date("DataD");

    // Every member whose application still exists must have that application pointing at the
    // member; one later disposition anywhere in the group blocks deletion.
    for (const Member& m : groupMembers(store, nrD, dataD, comuna)) {
        if (m.hasApplication && m.current != m.idDisp) {
            messages.ask(kCaption,
                         "\nNu puteti sterge decat ultima Dispozitie!\nLa Cererea " + m.application +
                             " exista o Dispozitie ulterioara.",
                         MessageKind::Error, kButtonOk);
            return false;
        }
    }
    if (messages.ask(kCaption,
                     "\nDoriti sa stergeti Dispozitia " + std::string(comunaWord(comuna)) + " nr." +
                         std::to_string(nrD) + " / " + dateText(dataD) + " ?",
                     MessageKind::Confirmation, kButtonDa | kButtonNu) != kAnswerDa)
        return false;

    try {
        store::inTransaction(store, [&] {
            // Read again inside the transaction, after claiming the rows, so
            // that what is undone is what is there, and a change made
            // meanwhile by another workstation fails the commit.
            std::vector<long long> claim;
            // Members without an application still add their idCere; the claiming UPDATE simply
            // matches nothing for them.
            for (const Member& m : groupMembers(store, nrD, dataD, comuna)) claim.push_back(m.idCere);
            forChunks(claim, [&](std::size_t first, std::size_t n) {
                store.exec("UPDATE Cereri SET idDisp = idDisp WHERE IDCERE IN (" + placeholders(n) + ")",
                           idParams(claim, first, n));
            });
            std::vector<Member> members = groupMembers(store, nrD, dataD, comuna);
            progress.start("Stergere Dispozitie...", static_cast<int>(members.size()));
            std::vector<long long> apps, disps;
            for (const Member& m : members) {
                // The same check as before the question, repeated on the reread members; throwing
                // fails the transaction and shows the message.
                if (m.hasApplication && m.current != m.idDisp)
                    throw store::StoreError("La Cererea " + m.application + " exista o Dispozitie ulterioara.");
                disps.push_back(m.idDisp);
                if (m.hasApplication) apps.push_back(m.idCere);
            }
            forChunks(apps, [&](std::size_t first, std::size_t n) {
                const std::string in = "IN (" + placeholders(n) + ")";
                // Both values from the disposition the application is at.
                store.exec("UPDATE Cereri SET STARE = d.StareOld, idDisp = d.idDispOld FROM Dispozitii d "
                           "WHERE d.idDisp = Cereri.idDisp AND Cereri.IDCERE " + in,
                           idParams(apps, first, n));
                // Copii and Adulti copy the restored Cereri.idDisp, so this must follow the Cereri
                // update.
                for (std::string_view table : {"Copii", "Adulti"})
                    store.exec("UPDATE " + std::string(table) + " SET idDisp = c.idDisp FROM Cereri c "
                                   "WHERE c.IDCERE = " + std::string(table) + ".IDCERE AND c.IDCERE " + in,
                               idParams(apps, first, n));
            });
            // The approving number and date.
            std::vector<long long> toZero;
            for (const Member& m : members) {
                if (!m.hasApplication) continue;
                // A previous state of 0 clears the number whatever the kind: NrD 0 and DataD =
                // DATAC. An approval from a non-zero state restores the nearest earlier approval's
                // number and date, or clears them if there is none. Other kinds leave NrD and
                // DataD alone.
                if (m.stareOld == 0) {
                    toZero.push_back(m.idCere);
                } else if (m.tipD == kind::Aprobare) {
                    auto prev = newestApproval(store, m.idDispOld);
                    if (prev)
                        store.exec("UPDATE Cereri SET NrD = ?, DataD = ? WHERE IDCERE = ?",
                                   Params{Value(prev->first), Value(prev->second), Value(m.idCere)});
                    else
                        toZero.push_back(m.idCere);
                }
            }
            forChunks(toZero, [&](std::size_t first, std::size_t n) {
                store.exec("UPDATE Cereri SET NrD = 0, DataD = DATAC WHERE IDCERE IN (" + placeholders(n) + ")",
                           idParams(toZero, first, n));
            });
            // Deleted last, after newestApproval has read the older rows; those rows are reached
            // through idDispOld and are not deleted. Each deleted disposition advances the
            // progress by one.
            forChunks(disps, [&](std::size_t first, std::size_t n) {
                const std::string in = "IN (" + placeholders(n) + ")";
                for (std::string_view table : {"Dispozitii", "CereriOld", "CopiiOld", "AdultiOld"})
                    store.exec("DELETE FROM " + std::string(table) + " WHERE idDisp " + in, idParams(disps, first, n));
                for (std::size_t i = 0; i < n; ++i) progress.step();
            });
            // Logged inside the transaction, so the entry is written with the deletion.
            store::LogAction(store, settings,
                             "Stergere Dispozitie " + std::string(comunaWord(comuna)) + " de " + kindName(tipD) +
                                 " nr." + std::to_string(nrD) + "/" + dateText(dataD) + " " +
                                 applicationLogText(store, currentIdCere),
                             author.user, author.now);
        });
    } catch (const std::exception& e) {
        progress.finish();
        messages.ask("Dispozitii", std::string("\nDispozitia nu a fost stearsa:\n") + e.what(), MessageKind::Error,
                     kButtonOk);
        return false;
    }
    progress.finish();
    return true;
}

// ---------------------------------------------------------------- list

std::vector<DispositionRow> dispositionList(store::Store& store, long long idCere) {
    // Newest first. A null DataExp gives an empty expiry, and other values are shown through
    // codes::endDayText; Motiv is shown through codes::motivText.
    std::vector<DispositionRow> out;
    for (const Row& r : store.query("SELECT idDisp, TipD, Comuna, NrD, DataD, DataStart, DataExp, Motiv, AjutInc, "
                                    "AjutFam, QOR FROM Dispozitii WHERE idCere = ? ORDER BY idDisp DESC",
                                    Params{Value(idCere)})) {
        DispositionRow d;
        d.idDisp = r.integer("idDisp");
        d.tipD = r.int32("TipD");
        d.kindName = kindName(d.tipD);
        d.comuna = trim(r.text("Comuna"));
        d.nrD = r.integer("NrD");
        d.dataD = r.date("DataD");
        d.dataStart = r.date("DataStart");
        d.expiry = r.isNull("DataExp") ? std::string() : codes::endDayText(static_cast<DayNumber>(r.integer("DataExp")));
        d.ajutInc = r.integer("AjutInc");
        d.ajutFam = r.integer("AjutFam");
        d.qor = r.integer("QOR");
        d.motiv = codes::motivText(trim(r.text("Motiv")));
        out.push_back(std::move(d));
    }
    return out;
}

}  // namespace qor::decisions
