/*
 * Builds the monthly and current reports: the hours schedules, the payment statement, the members
 * list, the tickets list and the exempt list. It also holds the period helpers the report screens
 * use. Each report reads the store, builds a ReportRows with its own scratch layout and
 * placeholders, and passes them to fillModel. The model is either a fresh built-in copy, removed
 * afterwards, or a file the caller chose, which is kept. Totals are summed from the rows after the
 * fill.
 */
#include "documents/reports/reports.h"
#include "documents/reports/report_common.h"
#include "documents/reports/annex7.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <system_error>

#include "admin/admin_values.h"
#include "calc/parameters.h"
#include "core/files.h"
#include "core/messages.h"
#include "core/opener.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/text.h"
#include "documents/temp_file_name.h"
#include "documents/xls/exp_xls_ole.h"
#include "documents/xls/row_source.h"
#include "embedded.h"
#include "store/sql_functions.h"
#include "store/store.h"

namespace qor::reports {

std::string ReportMonth::text() const {
    char buf[16];
    // Two-digit month, a dot, then the four-digit year. For example, month 3 gives "03." followed
    // by the year.
    std::snprintf(buf, sizeof buf, "%02d.%04d", month, year);
    return buf;
}

// For each application, the highest idDisp among dispositions started on or before cutoff. This is
// the largest id, not the one with the latest start.
std::map<std::int64_t, std::int64_t> latestDispositions(store::Store& store, const Date& cutoff) {
    std::map<std::int64_t, std::int64_t> out;
    store::Rows rows = store.query(
        "SELECT idCere, MAX(idDisp) AS idDisp FROM Dispozitii WHERE DataStart IS NOT NULL AND DataStart <= ? "
        "GROUP BY idCere",
        {cutoff});
    for (const auto& r : rows) out[r.integer("idCere")] = r.integer("idDisp");
    return out;
}

std::optional<std::int64_t> reportHours(Fixed aid, const CalcParameters& params, std::string* error) {
    std::optional<std::int64_t> h = workHours(aid, params);
    // The error is written only when a holder is given. The first missing parameter is named; when
    // both are present, NROREMEDIU is taken to be 0.
    if (!h && error) {
        for (CalcParam p : {CalcParam::SalarMinim, CalcParam::NrOreMediu}) {
            if (!params.value(p)) {
                *error = notANumberMessage(p, params.text(p));
                return h;
            }
        }
        *error = "Orele de munca nu pot fi calculate: parametrul NROREMEDIU este 0!";
    }
    return h;
}

std::string checkMonth(const ReportMonth& m, const Date& today) {
    // Only a month whose first day is after today is rejected, so the current month passes.
    if (toDayNumber(m.first()) > toDayNumber(today)) return kMonthInFuture;
    return {};
}

// Each year appears once, newest first, in the order the descending start dates bring them.
std::vector<int> dispositionYears(store::Store& store) {
    std::vector<int> years;
    store::Rows rows = store.query("SELECT DataStart FROM Dispozitii WHERE DataStart IS NOT NULL ORDER BY DataStart DESC");
    for (const auto& r : rows) {
        auto d = r.date("DataStart");
        if (d && std::find(years.begin(), years.end(), d->year) == years.end()) years.push_back(d->year);
    }
    return years;
}

// Every year from today's down to the first disposition's. With no dispositions, or only later
// ones, the list holds just today's year.
std::vector<int> yearsSinceFirstDisposition(store::Store& store, const Date& today) {
    int first = today.year;
    store::Value v = store.scalar("SELECT MIN(DataStart) FROM Dispozitii WHERE DataStart IS NOT NULL");
    if (auto d = v.toDate(); d && d->year < first) first = d->year;
    std::vector<int> years;
    for (int y = today.year; y >= first; --y) years.push_back(y);
    return years;
}

std::filesystem::path timesheetFile(const std::filesystem::path& dataDir, const ReportMonth& month) {
    char name[32];
    // For example, month 3 gives "Pontaj03" followed by the four-digit year and ".xls", in the
    // data folder.
    std::snprintf(name, sizeof name, "Pontaj%02d%04d.xls", month.month, month.year);
    return dataDir / name;
}

int timesheetHoursPerDay(const Settings& settings) {
    const std::string t = trim(settings.readSetting("CONST", "NrOreMax"));
    // An empty setting, one with a non-digit, or one longer than 9 digits falls back to 8. Nine
    // digits keep std::stoi within int.
    if (t.empty() || t.size() > 9 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 8;
    return std::stoi(t);
}

void saveTimesheetHoursPerDay(const Settings& settings, int hours) {
    settings.writeSetting("CONST", "NrOreMax", std::to_string(hours));
}

// From six months before today up to today.
ReportPeriod defaultReportPeriod(const Date& today) { return {addMonths(today, -6), today}; }

std::string checkPeriod(const ReportPeriod& p) {
    // A period whose start and end are the same day passes.
    if (toDayNumber(p.to) < toDayNumber(p.from)) return kBadPeriod;
    return {};
}

namespace {

// The schedule's rows and its "Ore" total: the hours as the sheet's formula
// INT(amount / (salary / hours)) gives them.
ReportOutcome fillSchedule(const ReportEnv& env, const store::Rows& found, const std::string& month) {
    // env.admin must be set; it is dereferenced without a check.
    const AdminValues& a = *env.admin;
    std::string why;
    // Checked once with an aid of 0, before any row is built. On failure the error is returned and
    // no file is written.
    if (!reportHours(0, a.parameters, &why)) {
        ReportOutcome o;
        o.error = why;
        return o;
    }
    ReportRows rows({{"NUMEP", FieldType::Text, 81},
                     {"LocalitA", FieldType::Text, 60},
                     {"JudetA", FieldType::Text, 60},
                     {"StrA", FieldType::Text, 60},
                     {"StrNrA", FieldType::Text, 12},
                     {"CNPA", FieldType::Text, 13},
                     {"AjutInc", FieldType::Number, 0}});
    // Plain values of the fixed-point parameters. For example, a salary of 3000 over 150 hours
    // gives 20 an hour, so an aid of 410 counts floor(410 / 20) = 20 hours.
    double salar = static_cast<double>(*a.parameters.value(CalcParam::SalarMinim)) / kFixedOne;
    double ore = static_cast<double>(*a.parameters.value(CalcParam::NrOreMediu)) / kFixedOne;
    double hours = 0;
    if (env.progress) env.progress->start("Borderou ore de munca...", static_cast<int>(found.size()));
    for (const auto& r : found) {
        const auto row = rows.add();
        rows.setText(row, "NUMEP", sqlText(r, "NUMEP"));
        for (const char* f : {"LocalitA", "JudetA", "StrA", "StrNrA", "CNPA"}) rows.setText(row, f, sqlText(r, f));
        double aid = r.real("AjutInc");
        rows.setNumber(row, "AjutInc", aid);
        // Each row's hours are floored before adding, as the sheet does row by row. The total is
        // not the floor of the summed aid.
        hours += std::floor(aid / (salar / ore));
        step(env);
    }
    if (env.progress) env.progress->finish();
    Placeholders ph;
    commonPlaceholders(ph, a, month);
    ReportOutcome o = fillModel(env, modelCopy(env, "BORDEROUORE", "BordOre"), true, ph, rows, "");
    o.totals = {{"AjutInc", rows.sum("AjutInc")}, {"Ore", hours}};
    return o;
}

}  // namespace

ReportOutcome ScheduleForMonth(store::Store& store, const ReportEnv& env, const ReportMonth& month) {
    bool suspended = askIncludeSuspended(env, kScheduleCaption);
    // The cutoff is day 2, so dispositions starting on the 1st or the 2nd of the month count.
    Date cutoff{month.year, month.month, 2};
    // ?1 is the cutoff and ?2 the suspended answer. Type 5 with an old aid above 0 is included
    // only when suspended ones are wanted; types 2 and 6 never are.
    store::Rows found = store.query(
        "SELECT trim(A.NUMEA) || ' ' || trim(A.PRENUMEA) AS NUMEP, A.StrA, A.StrNrA, A.LocalitA, A.JudetA, "
        "A.CNPA, B.AjutInc FROM AdultiOld A JOIN Dispozitii B ON A.idDisp = B.idDisp "
        "JOIN (SELECT idCere, MAX(idDisp) AS idDisp FROM Dispozitii WHERE DataStart IS NOT NULL AND "
        "DataStart <= ?1 GROUP BY idCere) C ON C.idDisp = B.idDisp "
        "WHERE upper(trim(A.Presteaza)) = 'DA' AND B.TipD NOT IN (2, 6) AND "
        "(B.AjutInc > 0 OR (?2 = 1 AND B.TipD = 5 AND B.AjutIncOld > 0)) ORDER BY NUMEP COLLATE RO",
        {cutoff, suspended ? 1 : 0});
    return fillSchedule(env, found, month.text());
}

ReportOutcome ScheduleCurrent(store::Store& store, const ReportEnv& env) {
    // The current state from Cereri, with no suspended question. The month shown is today's.
    store::Rows found = store.query(
        "SELECT trim(A.NUMEA) || ' ' || trim(A.PRENUMEA) AS NUMEP, A.StrA, A.StrNrA, A.LocalitA, A.JudetA, "
        "A.CNPA, C.AjutIncl AS AjutInc FROM Adulti A JOIN Cereri C ON A.IDCERE = C.IDCERE "
        "WHERE upper(trim(A.Presteaza)) = 'DA' AND C.STARE IN (1, 3, 4) AND C.AjutIncl > 0 "
        "ORDER BY NUMEP COLLATE RO");
    ReportMonth m{env.today.month, env.today.year};
    return fillSchedule(env, found, m.text());
}

ReportOutcome PaymentStatement(store::Store& store, const ReportEnv& env, const ReportMonth& month,
                               const std::filesystem::path& model) {
    const AdminValues& a = *env.admin;
    // The dispositions with their snapshots; those sharing a start date are
    // examined in idDisp order. (Read first: it reads every column of
    // Dispozitii the next one does, which then finds them loaded.)
    store::Rows disp = store.query(
        "SELECT B.idCere, B.idDisp, B.DataStart, B.TipD, B.AjutInc, B.AjutFam, B.QOR, D.NUMES, D.PRENUMES, "
        "D.LocalitS, D.StrS, D.StrNrS, D.BlocS FROM Dispozitii B JOIN CereriOld D ON D.idDisp = B.idDisp "
        "WHERE B.DataStart IS NOT NULL ORDER BY B.idCere, B.DataStart, B.idDisp");
    // Per application, the latest start date on or before the 1st of the month.
    store::Rows latest = store.query(
        "SELECT idCere, MAX(DataStart) AS DataStart FROM Dispozitii WHERE DataStart IS NOT NULL AND "
        "DataStart <= ? GROUP BY idCere",
        {month.first()});
    // For each application, the day number of its latest start on or before the first of the
    // month.
    std::map<std::int64_t, DayNumber> dates;
    for (const auto& r : latest)
        if (auto d = r.date("DataStart")) dates[r.integer("idCere")] = toDayNumber(*d);
    struct Paid {
        std::string numes, prenumes, adresa;
        double incl = 0, asf = 0, qor = 0;
    };
    std::vector<Paid> paid;
    if (env.progress) env.progress->start("Stat de plata...", static_cast<int>(disp.size()));
    std::size_t i = 0;
    // Rows are ordered by idCere, so each pass takes one application's consecutive rows, from i up
    // to j.
    while (i < disp.size()) {
        std::int64_t id = disp[i].integer("idCere");
        std::size_t j = i;
        while (j < disp.size() && disp[j].integer("idCere") == id) ++j;
        auto it = dates.find(id);
        // Applications with no start on or before the first of the month are not paid.
        if (it != dates.end()) {
            bool any = false, refused = false;
            Paid p;
            // Only the rows at that latest date count. A type outside 1, 3, 4 and 7 drops the
            // application. Otherwise the last row in idDisp order wins: types 1 then 3 give the
            // second row's values, and types 1 then 2 give no row.
            for (std::size_t k = i; k < j; ++k) {
                auto d = disp[k].date("DataStart");
                if (!d || toDayNumber(*d) != it->second) continue;
                int tip = disp[k].int32("TipD");
                if (tip != 1 && tip != 3 && tip != 4 && tip != 7) {
                    refused = true;
                    break;
                }
                any = true;
                const store::Row& r = disp[k];
                p.numes = sqlText(r, "NUMES");
                p.prenumes = sqlText(r, "PRENUMES");
                p.adresa = joinAddress("loc." + sqlText(r, "LocalitS"),
                                       {{" str.", r.text("StrS")}, {" nr.", r.text("StrNrS")}, {" bl.", r.text("BlocS")}});
                p.incl = r.real("AjutInc");
                p.asf = r.real("AjutFam");
                p.qor = r.real("QOR");
            }
            if (any && !refused) paid.push_back(std::move(p));
        }
        // One step per disposition row, skipped groups included, so the counter reaches
        // disp.size().
        for (std::size_t k = i; k < j; ++k) step(env);
        i = j;
    }
    if (env.progress) env.progress->finish();
    // Surname, then given name, in Romanian order. Stable, so equal names keep their idCere order.
    std::stable_sort(paid.begin(), paid.end(), [](const Paid& x, const Paid& y) {
        int c = store::compareRomanian(x.numes, y.numes);
        if (c != 0) return c < 0;
        return store::compareRomanian(x.prenumes, y.prenumes) < 0;
    });
    ReportRows rows({{"NUMES", FieldType::Text, 40},
                     {"PRENUMES", FieldType::Text, 40},
                     {"Adresa", FieldType::Text, 200},
                     {"INCL", FieldType::Number, 0},
                     {"ASF", FieldType::Number, 0},
                     {"QOR", FieldType::Number, 0}});
    for (const Paid& p : paid) {
        const auto row = rows.add();
        rows.setText(row, "NUMES", p.numes);
        rows.setText(row, "PRENUMES", p.prenumes);
        rows.setText(row, "Adresa", p.adresa);
        rows.setNumber(row, "INCL", p.incl);
        rows.setNumber(row, "ASF", p.asf);
        rows.setNumber(row, "QOR", p.qor);
    }
    Placeholders ph;
    ph.items = {{"[UAT]", a.unitate}, {"[Luna]", month.text()}, {"[Primar]", a.primar}, {"[Asistent]", a.operatorName}};
    // The caller's model is kept. Zero values are shown as "-".
    ReportOutcome o = fillModel(env, model, false, ph, rows, "-");
    o.totals = {{"INCL", rows.sum("INCL")}, {"ASF", rows.sum("ASF")}, {"QOR", rows.sum("QOR")}};
    return o;
}

ReportOutcome MembersList(store::Store& store, const ReportEnv& env) {
    ReportRows rows({{"idCere", FieldType::Number, 0},   {"TipP", FieldType::Number, 0},
                     {"NRC", FieldType::Number, 0},      {"DATAC", FieldType::Text, 10},
                     {"VMG", FieldType::Number, 0},      {"ASF", FieldType::Number, 0},
                     {"NumePS", FieldType::Text, 81},    {"CNPS", FieldType::Text, 13},
                     {"LocalitS", FieldType::Text, 60},  {"Adresa", FieldType::Text, 160},
                     {"Calit", FieldType::Text, 32},     {"NumePM", FieldType::Text, 81},
                     {"CNPM", FieldType::Text, 13},      {"APT", FieldType::Text, 1},
                     {"PREST", FieldType::Text, 1}});
    // The rows are taken as the statements hand them, not kept. They are
    // counted first, for the progress, by statements that name the same
    // columns: the tables are loaded once, with every column needed.
    const std::string adults =
        "SELECT C.IDCERE, C.NRC, C.DATAC, C.AjutIncl, C.AjutFam, C.NUMES, C.PRENUMES, C.CNPS, C.LocalitS, C.StrS, "
        "C.StrNrS, C.BlocS, C.ScaraS, C.EtajS, C.AptS, A.TipAD, A.NUMEA, A.PRENUMEA, A.CNPA, A.AptMunca, "
        "A.Presteaza FROM Cereri C JOIN Adulti A ON A.IDCERE = C.IDCERE WHERE C.STARE IN (1, 3, 4, 7) AND "
        "C.TAJUT > 0";
    const std::string children =
        "SELECT C.IDCERE, A.NUMEC, A.PRENUMEC, A.CNPC FROM Cereri C JOIN Copii A ON A.IDCERE = C.IDCERE "
        "WHERE C.STARE IN (1, 3, 4, 7) AND C.TAJUT > 0";
    // Counts the rows each select would give by wrapping it in a subquery.
    const auto count = [&](const std::string& select) {
        return static_cast<std::size_t>(store.scalar("SELECT count(*) FROM (" + select + ")").toInt());
    };
    const std::size_t adultCount = count(adults), childCount = count(children);
    if (env.progress) env.progress->start("Lista persoanelor beneficiare...", static_cast<int>(adultCount + childCount));
    // The application's own columns are filled only on its first adult row. Later adults of the
    // same application leave them empty.
    std::int64_t previous = -1;
    static const char* kCalit[] = {"Beneficiar", "Partenera", "Alt adult"};
    // Columns found once: of the scratch layout, and of each statement in
    // the order it selects them.
    const std::size_t cId = rows.col("idCere"), cTipP = rows.col("TipP"), cNrc = rows.col("NRC"),
                      cDatac = rows.col("DATAC"), cVmg = rows.col("VMG"), cAsf = rows.col("ASF"),
                      cNumePS = rows.col("NumePS"), cCnps = rows.col("CNPS"), cLocalit = rows.col("LocalitS"),
                      cAdresa = rows.col("Adresa"), cCalit = rows.col("Calit"), cNumePM = rows.col("NumePM"),
                      cCnpm = rows.col("CNPM"), cApt = rows.col("APT"), cPrest = rows.col("PREST");
    // These indexes follow the order of the adults select. Any change to its column list must be
    // matched here.
    enum : std::size_t { aId, aNrc, aDatac, aIncl, aFam, aNumes, aPrenumes, aCnps, aLocalit, aStr, aNr, aBloc, aScara,
                         aEtaj, aApt, aTip, aNumea, aPrenumea, aCnpa, aAptMunca, aPresteaza };
    enum : std::size_t { kId, kNumec, kPrenumec, kCnpc };
    auto trimmed = [](const store::Row& r, std::size_t i) { return trim(r[i].toText()); };
    rows.reserve(adultCount + childCount);
    store.queryEach(adults + " ORDER BY C.NUMES COLLATE RO, C.PRENUMES COLLATE RO, C.IDCERE, A.TipAD", {},
                    [&](const store::Row& r) {
        const auto row = rows.add();
        std::int64_t id = r[aId].toInt();
        if (id != previous) {
            rows.setNumber(row, cNrc, r[aNrc].toDouble());
            if (auto d = r[aDatac].toDate()) rows.setText(row, cDatac, formatDate(*d));
            rows.setNumber(row, cVmg, r[aIncl].toDouble());
            rows.setNumber(row, cAsf, r[aFam].toDouble());
            rows.setText(row, cNumePS, trimmed(r, aNumes) + " " + trimmed(r, aPrenumes));
            rows.setText(row, cCnps, trimmed(r, aCnps));
            rows.setText(row, cLocalit, trimmed(r, aLocalit));
            rows.setText(row, cAdresa,
                         joinAddress("str." + trimmed(r, aStr), {{" nr.", r[aNr].toText()},
                                                                 {" bl.", r[aBloc].toText()},
                                                                 {" sc.", r[aScara].toText()},
                                                                 {" et.", r[aEtaj].toText()},
                                                                 {" ap.", r[aApt].toText()}}));
        }
        previous = id;
        rows.setNumber(row, cId, static_cast<double>(id));
        int tip = static_cast<int>(r[aTip].toInt());
        rows.setNumber(row, cTipP, tip);
        // TipAD is clamped: below 0 reads "Beneficiar" and above 2 reads "Alt adult".
        rows.setText(row, cCalit, kCalit[std::clamp(tip, 0, 2)]);
        rows.setText(row, cNumePM, trimmed(r, aNumea) + " " + trimmed(r, aPrenumea));
        rows.setText(row, cCnpm, trimmed(r, aCnpa));
        if (iequalsAscii(trimmed(r, aAptMunca), "DA")) rows.setText(row, cApt, "X");
        if (iequalsAscii(trimmed(r, aPresteaza), "DA")) rows.setText(row, cPrest, "X");
        step(env);
    });
    // Children are appended after every adult, with TipP 3 and the label "Copil".
    store.queryEach(children + " ORDER BY C.IDCERE, A.NUMEC COLLATE RO", {}, [&](const store::Row& r) {
        const auto row = rows.add();
        rows.setNumber(row, cId, r[kId].toDouble());
        rows.setNumber(row, cTipP, 3);
        rows.setText(row, cCalit, "Copil");
        rows.setText(row, cNumePM, trimmed(r, kNumec) + " " + trimmed(r, kPrenumec));
        rows.setText(row, cCnpm, trimmed(r, kCnpc));
        step(env);
    });
    if (env.progress) env.progress->finish();
    // Ordered by idCere, TipP, then as appended.
    rows.stableSort([&](ReportRows::Row x, ReportRows::Row y) {
        const double ix = *rows.number(x, cId), iy = *rows.number(y, cId);
        if (ix != iy) return ix < iy;
        return *rows.number(x, cTipP) < *rows.number(y, cTipP);
    });
    Placeholders ph;
    // [TipB] is the fixed heading text for beneficiaries.
    ph.items = {{"[UAT]", env.admin->unitate}, {"[Data]", formatDate(env.today)}, {"[TipB]", std::string("BENEFICIARE DE")}};
    ReportOutcome o = fillModel(env, modelCopy(env, "LISTAMEMBRI", "ListaP"), true, ph, rows, "");
    o.totals = {{"VMG", rows.sum("VMG")}, {"ASF", rows.sum("ASF")}};
    return o;
}

// Children with SitScol 1 and an "X" in Tichete, in applications with a family aid. The rows and
// placeholders come from the annex 7 helpers, and the caller's model is kept.
ReportOutcome TicketsList(store::Store& store, const ReportEnv& env, const std::filesystem::path& model) {
    store::Rows found = store.query(
        "SELECT trim(A.NUMEC) || ' ' || trim(A.PRENUMEC) AS NUMEPC, A.CNPC, B.StrS, B.StrNrS, B.BlocS, B.ScaraS, "
        "B.EtajS, B.AptS, B.LocalitS, B.JudetS, A.SCOALA, A.LOC, trim(B.NUMES) || ' ' || trim(B.PRENUMES) AS NUMEPS, "
        "B.CNPS, B.NRC, B.DATAC FROM Copii A JOIN Cereri B ON A.IDCERE = B.IDCERE WHERE A.SitScol = 1 AND "
        "upper(trim(A.Tichete)) = 'X' AND B.AjutFam > 0 AND B.STARE IN (1, 3, 4, 5, 7) ORDER BY NUMEPC COLLATE RO");
    return fillModel(env, model, false, annexPlaceholders(env), childListRows(found, env), "");
}

ReportOutcome ExemptList(store::Store& store, const ReportEnv& env) {
    // Adults marked exempt who do not work. Only a name and a CNP are filled.
    store::Rows found = store.query(
        "SELECT trim(A.NUMEA) || ' ' || trim(A.PRENUMEA) AS NUME, A.CNPA AS CNP FROM Adulti A "
        "JOIN Cereri B ON A.IDCERE = B.IDCERE WHERE upper(trim(A.Scutit)) = 'DA' AND "
        "upper(trim(A.Presteaza)) = 'NU' AND B.STARE IN (1, 3, 4, 5, 7) ORDER BY NUME COLLATE RO");
    ReportRows rows({{"NUME", FieldType::Text, 81}, {"CNP", FieldType::Text, 13}});
    for (const auto& r : found) {
        const auto row = rows.add();
        rows.setText(row, "NUME", sqlText(r, "NUME"));
        rows.setText(row, "CNP", sqlText(r, "CNP"));
    }
    // No placeholders are replaced in this model.
    return fillModel(env, modelCopy(env, "SCUTITI", "Scutiti"), true, {}, rows, "");
}

}  // namespace qor::reports
