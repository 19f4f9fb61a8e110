/*
 * Builds the schedule of what expires in a period: holders, other adults and children of
 * applications not in state 2 or 6 each become a row of an ExpiryRows scratch table. Every date
 * goes through mark, which writes it into its S column only when it falls in the period and then
 * sets Expira to X, so afterwards Expira tells whether the row has anything due. Once all rows are
 * in, members with nothing due are erased, then holders with nothing due and no member left; the
 * rest are sorted by application and mark and filled into the EXPIRA model.
 */
#include "documents/reports/expiry_schedule.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "checks/cnp.h"
#include "core/progress.h"
#include "core/text.h"
#include "documents/reports/report_common.h"
#include "register/codes.h"
#include "store/store.h"

namespace qor::reports {

namespace {

// Marks of the scratch rows: the holder, another adult, a child.
constexpr int kHolder = 0;
// The marks go into NrCrt and order a household's rows: holder first, then other adults, then
// children. Any mark above 0 counts as a member when pruning.
constexpr int kOtherAdult = 2;
constexpr int kChild = 3;

// The comparison ignores ASCII letter case, so "da" or "Da" matches "DA".
bool yes(const store::Row& r, const char* field, const char* value) {
    return iequalsAscii(sqlText(r, field), value);
}

class ExpiryRows {
public:
    // from_ and to_ are the period bounds as day numbers, both inclusive.
    explicit ExpiryRows(const ReportPeriod& p)
        : from_(toDayNumber(p.from)), to_(toDayNumber(p.to)), rows_(columns()) {}

    ReportRows::Row add(std::int64_t idCere, int nrCrt, const char* rudenie) {
        const auto row = rows_.add();
        rows_.setNumber(row, "IDCERE", static_cast<double>(idCere));
        rows_.setNumber(row, "NrCrt", nrCrt);
        rows_.setText(row, "RUDENIE", rudenie);
        // Each row starts with Expira "-", so only mark or markText can make expires() true.
        rows_.setText(row, "Expira", "-");
        return row;
    }
    bool inPeriod(DayNumber d) const { return d >= from_ && d <= to_; }
    // The day in column s when it falls in the period.
    void mark(ReportRows::Row row, const char* s, DayNumber d) {
        // A day outside the period leaves the column blank and Expira untouched.
        if (!inPeriod(d)) return;
        rows_.setText(row, s, formatDate(fromDayNumber(d)));
        rows_.setText(row, "Expira", "X");
    }
    void mark(ReportRows::Row row, const char* s, const std::optional<Date>& d) {
        // An absent date marks nothing.
        if (d) mark(row, s, toDayNumber(*d));
    }
    void markText(ReportRows::Row row, const char* s, const char* text) {
        // Writes the text whatever the period, so the row always counts as expiring.
        rows_.setText(row, s, text);
        rows_.setText(row, "Expira", "X");
    }
    // The member columns shared by every adult: identity card, exemption,
    // unemployment and income certificates.
    void markAdult(ReportRows::Row row, const store::Row& r) {
        mark(row, "S7", r.date("CIDataExpA"));
        // StopScut, AdevSomD1 and AdevVenD1 are read as day numbers, and each is used only when
        // its flag field is DA or X.
        if (yes(r, "Scutit", "DA")) mark(row, "S8", static_cast<DayNumber>(r.integer("StopScut")));
        if (yes(r, "AdevSom", "X")) mark(row, "S9", static_cast<DayNumber>(r.integer("AdevSomD1")));
        if (yes(r, "AdevVen", "X")) mark(row, "S10", static_cast<DayNumber>(r.integer("AdevVenD1")));
    }
    ReportRows& rows() { return rows_; }
    std::int64_t idCere(ReportRows::Row row) const {
        // Rows are created only through add, which sets IDCERE and NrCrt, so the dereference finds
        // a number.
        return static_cast<std::int64_t>(*rows_.number(row, rows_.col("IDCERE")));
    }
    int nrCrt(ReportRows::Row row) const {
        return static_cast<int>(*rows_.number(row, rows_.col("NrCrt")));
    }
    bool expires(ReportRows::Row row) const {
        return rows_.text(row, rows_.col("Expira")) == "X";
    }

private:
    static std::vector<ReportRows::Col> columns() {
        // Gives 27 columns: ten fixed ones, S1 to S15 for the dates, then NrCrt and Expira.
        std::vector<ReportRows::Col> c = {{"IDCERE", FieldType::Number, 0}, {"NRC", FieldType::Number, 0},
                                          {"DATAC", FieldType::Date, 0},    {"STARE", FieldType::Text, 20},
                                          {"TipPers", FieldType::Text, 24}, {"NUMES", FieldType::Text, 40},
                                          {"PRENUMES", FieldType::Text, 40}, {"RUDENIE", FieldType::Text, 16},
                                          {"NUMEA", FieldType::Text, 40},   {"PRENUMEA", FieldType::Text, 40}};
        for (int i = 1; i <= 15; ++i) c.push_back({"S" + std::to_string(i), FieldType::Text, 10});
        c.push_back({"NrCrt", FieldType::Number, 0});
        c.push_back({"Expira", FieldType::Text, 1});
        return c;
    }

    DayNumber from_, to_;
    ReportRows rows_;
};

}  // namespace

ReportOutcome ExpirySchedule(store::Store& store, const ReportEnv& env, const ReportPeriod& period) {
    ExpiryRows ex(period);
    ReportRows& rows = ex.rows();
    // A null STARE counts as 0, so only states 2 and 6 leave an application out; the same filter
    // applies to all three member queries.
    const char* kOpen = "coalesce(A.STARE, 0) NOT IN (2, 6)";
    store::Rows holders = store.query(
        std::string("SELECT A.IDCERE, A.idDisp, A.NRC, A.DATAC, A.STARE, A.TipPers, A.NUMES, A.PRENUMES, A.CNPS, "
                    "A.CIDataExpS, A.Polita, A.PolData1, B.NUMEA, B.PRENUMEA, B.CIDataExpA, B.Scutit, B.StopScut, "
                    "B.AdevSom, B.AdevSomD1, B.AdevVen, B.AdevVenD1 FROM Cereri A JOIN Adulti B ON "
                    "A.IDCERE = B.IDCERE WHERE ") +
        kOpen + " AND B.TipAD = 0 ORDER BY A.NUMES COLLATE RO, A.PRENUMES COLLATE RO, A.IDCERE");
    // Holders are the adults with TipAD 0; the holder query also carries the application's own
    // fields.
    store::Rows others = store.query(
        std::string("SELECT A.IDCERE, B.NUMEA, B.PRENUMEA, B.CIDataExpA, B.Scutit, B.StopScut, B.AdevSom, "
                    "B.AdevSomD1, B.AdevVen, B.AdevVenD1 FROM Cereri A JOIN Adulti B ON A.IDCERE = B.IDCERE WHERE ") +
        kOpen + " AND B.TipAD > 0 ORDER BY A.IDCERE, B.TipAD, B.IDAD");
    store::Rows children = store.query(
        std::string("SELECT A.IDCERE, B.NUMEC, B.PRENUMEC, B.DataN, B.CIDataExpA, B.InStrain, B.DataAdev FROM Cereri A "
                    "JOIN Copii B ON A.IDCERE = B.IDCERE WHERE ") +
        kOpen + " ORDER BY A.IDCERE, B.NUMEC COLLATE RO, B.PRENUMEC COLLATE RO, B.IDCOP");
    // Per application, the latest end of its field sheets (null when none has one).
    std::map<std::int64_t, std::optional<Date>> sheets;
    // A key with a null end means the application has sheets but none with an end, which marks
    // nothing. No key at all means no sheet, which gives "lipseste".
    for (const auto& r : store.query("SELECT idCere, MAX(DataExp) AS DataExp FROM FiseV GROUP BY idCere"))
        sheets[r.integer("idCere")] = r.date("DataExp");
    // Suspensions and extensions with their end day.
    std::map<std::int64_t, std::pair<int, DayNumber>> running;
    // Keyed by disposition, so a holder finds an entry only through his application's idDisp. TipD
    // 5 goes to S5 and TipD 7 to S6.
    for (const auto& r : store.query("SELECT idDisp, TipD, DataExp FROM Dispozitii WHERE TipD IN (5, 7)"))
        running[r.integer("idDisp")] = {r.int32("TipD"), static_cast<DayNumber>(r.integer("DataExp"))};

    if (env.progress)
        env.progress->start("Borderou acte care expira...",
                            static_cast<int>(holders.size() + others.size() + children.size()));
    for (const auto& r : holders) {
        const auto row = ex.add(r.integer("IDCERE"), kHolder, "Beneficiar");
        rows.setNumber(row, "NRC", r.real("NRC"));
        if (auto d = r.date("DATAC")) rows.setNumber(row, "DATAC", static_cast<double>(toDayNumber(*d)));
        const int tipPers = r.int32("TipPers");
        rows.setText(row, "STARE", codes::StatusName(r.int32("STARE"), codes::StatusColumn::Status));
        rows.setText(row, "TipPers", codes::TipPersName(tipPers));
        for (const char* f : {"NUMES", "PRENUMES", "NUMEA", "PRENUMEA"}) rows.setText(row, f, sqlText(r, f));
        // Only a person living alone gets S1: 780 months, that is 65 years, after the birth date
        // read from the CNP.
        if (tipPers == codes::tipPers::PersSingura) ex.mark(row, "S1", addMonths(cnp::NascutLa(sqlText(r, "CNPS")), 780));
        ex.mark(row, "S2", r.date("CIDataExpS"));
        if (yes(r, "Polita", "DA")) ex.mark(row, "S3", static_cast<DayNumber>(r.integer("PolData1")));
        ex.markAdult(row, r);
        // Field sheets: the latest one's end, or none at all.
        auto sheet = sheets.find(r.integer("IDCERE"));
        if (sheet == sheets.end()) ex.markText(row, "S4", "lipseste");
        else ex.mark(row, "S4", sheet->second);
        // A running suspension or extension and its end.
        if (auto d = running.find(r.integer("idDisp")); d != running.end())
            ex.mark(row, d->second.first == 5 ? "S5" : "S6", d->second.second);
        step(env);
    }
    for (const auto& r : others) {
        const auto row = ex.add(r.integer("IDCERE"), kOtherAdult, "Alt adult");
        rows.setText(row, "NUMEA", sqlText(r, "NUMEA"));
        rows.setText(row, "PRENUMEA", sqlText(r, "PRENUMEA"));
        ex.markAdult(row, r);
        step(env);
    }
    for (const auto& r : children) {
        const auto row = ex.add(r.integer("IDCERE"), kChild, "Copil");
        rows.setText(row, "NUMEA", sqlText(r, "NUMEC"));
        rows.setText(row, "PRENUMEA", sqlText(r, "PRENUMEC"));
        ex.mark(row, "S7", r.date("CIDataExpA"));
        // With InStrain DA, S15 falls six months after DataAdev; without that date nothing is
        // marked.
        if (yes(r, "InStrain", "DA"))
            if (auto d = r.date("DataAdev")) ex.mark(row, "S15", addMonths(*d, 6));
        // The 3rd, 6th, 14th and 18th birthdays, each from the one before.
        if (auto born = r.date("DataN")) {
            Date d = *born;
            // Each step adds to the previous birthday, so 36, 36, 96 and 48 months land on ages 3,
            // 6, 14 and 18. Only the ones inside the period show.
            const std::pair<const char*, int> steps[] = {{"S11", 36}, {"S12", 36}, {"S13", 96}, {"S14", 48}};
            for (const auto& [col, months] : steps) {
                d = addMonths(d, months);
                ex.mark(row, col, d);
            }
        }
        step(env);
    }
    if (env.progress) env.progress->finish();

    // Members with nothing expiring go; then holders with nothing expiring
    // whose household has no member left.
    rows.eraseIf([&](ReportRows::Row row) { return ex.nrCrt(row) > 0 && !ex.expires(row); });
    // Members are erased first, so withMembers holds only applications that still have a listed
    // member. Example: a holder with nothing due whose child turns 6 in the period stays, together
    // with that child; with nothing due on either, both go.
    std::set<std::int64_t> withMembers;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (ex.nrCrt(rows.at(i)) > 0) withMembers.insert(ex.idCere(rows.at(i)));
    rows.eraseIf([&](ReportRows::Row row) {
        return ex.nrCrt(row) == 0 && !ex.expires(row) && !withMembers.count(ex.idCere(row));
    });
    // Holders were queried by name but end up ordered by application id, then by mark. Stable
    // sorting keeps the query order within a mark: adults by TipAD and id, children by name.
    rows.stableSort([&](ReportRows::Row x, ReportRows::Row y) {
        if (ex.idCere(x) != ex.idCere(y)) return ex.idCere(x) < ex.idCere(y);
        return ex.nrCrt(x) < ex.nrCrt(y);
    });
    Placeholders ph;
    ph.items = {{"[perioada]", formatDate(period.from) + " - " + formatDate(period.to)}};
    return fillModel(env, modelCopy(env, "EXPIRA", "Expira"), true, ph, rows, "");
}

}  // namespace qor::reports
