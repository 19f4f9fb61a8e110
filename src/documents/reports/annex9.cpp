/*
 * Builds the two versions of annex 9 from the same adult columns. Annex9New queries fit adults and
 * turns each row straight into a report row. Annex9All first gathers adults and qualifying
 * children into Person values, drops duplicate CNPs, sorts them by name with the Romanian
 * comparison, and only then writes the rows. Both use annex9Rows for the layout, addRow to fill a
 * row and annexPlaceholders for the header before fillModel.
 */
#include "documents/reports/annex9.h"

#include <algorithm>
#include <map>

#include "core/progress.h"
#include "documents/reports/annex7.h"
#include "store/sql_functions.h"
#include "store/store.h"

namespace qor::reports {

namespace {

// The adults' fields both reports read, with the application's address for
// adults who have none of their own.
constexpr const char* kAdultFields =
    "A.NUMEA, A.PRENUMEA, A.CNPA, A.JUDETA, A.LOCALITA, A.StrA, A.StrNrA, B.JudetS, B.LocalitS, B.StrS, B.StrNrS, "
    "B.NRC, B.DATAC";

// Holds one output row before it is written; nrc also decides which duplicate CNP survives in
// Annex9All.
struct Person {
    std::string nume, prenume, cnp, judet, localit, adresa;
    double nrc = 0;
    std::optional<Date> datac;
};

// An adult as annex 9 lists him: his own address, or the application's when
// his locality is blank (only the holder's address is kept on the adult).
Person adultOf(const store::Row& r, const char* streetPrefix) {
    Person p;
    p.nume = sqlText(r, "NUMEA");
    p.prenume = sqlText(r, "PRENUMEA");
    p.cnp = sqlText(r, "CNPA");
    // The choice rests on LOCALITA alone: an adult with a locality keeps his own county and street
    // fields even when those are blank.
    if (!sqlText(r, "LOCALITA").empty()) {
        p.judet = sqlText(r, "JUDETA");
        p.localit = sqlText(r, "LOCALITA");
        p.adresa = annex9Address(r.text("StrA"), r.text("StrNrA"), streetPrefix);
    } else {
        p.judet = sqlText(r, "JudetS");
        p.localit = sqlText(r, "LocalitS");
        p.adresa = annex9Address(r.text("StrS"), r.text("StrNrS"), streetPrefix);
    }
    p.nrc = r.real("NRC");
    p.datac = r.date("DATAC");
    return p;
}

void addRow(ReportRows& rows, const Person& p) {
    const auto row = rows.add();
    rows.setText(row, "NUMEA", p.nume);
    rows.setText(row, "PRENUMEA", p.prenume);
    rows.setText(row, "CNPA", p.cnp);
    rows.setText(row, "JUDETA", p.judet);
    rows.setText(row, "LOCALITA", p.localit);
    rows.setText(row, "AdresaA", p.adresa);
    rows.setNumber(row, "NRC", p.nrc);
    // Without an application date the DATAC cell stays empty.
    if (p.datac) rows.setNumber(row, "DATAC", static_cast<double>(toDayNumber(*p.datac)));
}

}  // namespace

ReportRows annex9Rows() {
    return ReportRows({{"NUMEA", FieldType::Text, 40},
                       {"PRENUMEA", FieldType::Text, 40},
                       {"CNPA", FieldType::Text, 13},
                       {"JUDETA", FieldType::Text, 32},
                       {"LOCALITA", FieldType::Text, 60},
                       {"AdresaA", FieldType::Text, 100},
                       {"NRC", FieldType::Number, 0},
                       {"DATAC", FieldType::Date, 0}});
}

std::string annex9Address(const std::string& street, const std::string& number, const char* streetPrefix) {
    const std::string s = trim(street);
    // The street is trimmed before the prefix is glued on with no space, so street " Lalelelor"
    // with "str." gives "str.Lalelelor". A blank street takes no prefix at all.
    return joinAddress(s.empty() ? std::string() : streetPrefix + s, {{" nr.", number}});
}

ReportOutcome Annex9New(store::Store& store, const ReportEnv& env, const ReportPeriod& period,
                        const std::filesystem::path& model) {
    // ?1 and ?2 are the period's first and last day numbers, both inclusive. AJOFM 0 or null
    // always qualifies, while AJOFM 1 qualifies only with AdevSom marked X and AdevSomD1 within
    // those bounds.
    store::Rows found = store.query(
        std::string("SELECT ") + kAdultFields +
            " FROM Adulti A JOIN Cereri B ON A.IDCERE = B.IDCERE "
            "WHERE coalesce(B.STARE, 0) NOT IN (2, 6, 7) AND upper(trim(A.AptMunca)) = 'DA' AND "
            "(coalesce(A.AJOFM, 0) = 0 OR (A.AJOFM = 1 AND upper(trim(A.AdevSom)) = 'X' AND "
            "A.AdevSomD1 >= ?1 AND A.AdevSomD1 <= ?2)) "
            "ORDER BY trim(A.NUMEA) COLLATE RO, trim(A.PRENUMEA) COLLATE RO, B.NRC, A.IDAD",
        {static_cast<std::int64_t>(toDayNumber(period.from)), static_cast<std::int64_t>(toDayNumber(period.to))});
    ReportRows rows = annex9Rows();
    if (env.progress) env.progress->start("Anexa 9...", static_cast<int>(found.size()));
    for (const auto& r : found) {
        // No street prefix here, unlike Annex9All.
        addRow(rows, adultOf(r, ""));
        step(env);
    }
    if (env.progress) env.progress->finish();
    return fillModel(env, model, false, annexPlaceholders(env), rows, "");
}

ReportOutcome Annex9All(store::Store& store, const ReportEnv& env, const std::filesystem::path& model) {
    // Rejected applications (state 2) and adults with AJOFM 2 are left out. Ordering by
    // application fixes which row of a CNP is met first in the duplicate pass.
    store::Rows adults = store.query(std::string("SELECT ") + kAdultFields +
                                     " FROM Adulti A JOIN Cereri B ON A.IDCERE = B.IDCERE "
                                     "WHERE coalesce(B.STARE, 0) <> 2 AND coalesce(A.AJOFM, 0) <> 2 "
                                     "ORDER BY B.IDCERE, A.TipAD, A.IDAD");
    // Children of 16 and over today; a terminated application's children are
    // aged again at the start of its termination.
    store::Rows children = store.query(
        "SELECT C.NUMEC, C.PRENUMEC, C.CNPC, C.DataN, B.JudetS, B.LocalitS, B.StrS, B.StrNrS, B.NRC, B.DATAC, "
        "B.STARE, D.DataStart AS Incetare FROM Copii C JOIN Cereri B ON C.IDCERE = B.IDCERE "
        "LEFT JOIN Dispozitii D ON D.idDisp = B.idDisp AND D.TipD = 6 "
        "WHERE coalesce(B.STARE, 0) <> 2 AND C.DataN <= ?1 AND C.SitScol = 4 AND C.InCalcul = 0 "
        "ORDER BY B.IDCERE, C.IDCOP",
        {addMonths(env.today, -192)});
    // Every query row, adult or child, advances the progress once, including children dropped
    // below.
    if (env.progress) env.progress->start("Anexa 9...", static_cast<int>(adults.size() + children.size()));
    std::vector<Person> people;
    for (const auto& r : adults) {
        people.push_back(adultOf(r, "str."));
        step(env);
    }
    for (const auto& r : children) {
        // The SQL already kept only children at least 16 by today (192 months). Here the age is
        // checked again against the reference, so a child of a terminated application is listed
        // only when 16 both today and at the termination's start.
        Date reference = env.today;
        if (r.integer("STARE") == 6)
            if (auto d = r.date("Incetare")) reference = *d;
        auto born = r.date("DataN");
        // A child counts when born on or before the day 192 months before the reference, so one
        // whose 16th birthday falls on the reference day is included.
        if (born && toDayNumber(*born) <= toDayNumber(addMonths(reference, -192))) {
            Person p;
            p.nume = sqlText(r, "NUMEC");
            p.prenume = sqlText(r, "PRENUMEC");
            p.cnp = sqlText(r, "CNPC");
            p.judet = sqlText(r, "JudetS");
            p.localit = sqlText(r, "LocalitS");
            p.adresa = annex9Address(r.text("StrS"), r.text("StrNrS"), "str.");
            p.nrc = r.real("NRC");
            p.datac = r.date("DATAC");
            people.push_back(std::move(p));
        }
        step(env);
    }
    if (env.progress) env.progress->finish();
    // One row per CNP, that of the application with the greatest number;
    // people without a CNP are never taken for one another.
    std::map<std::string, std::size_t> byCnp;
    // kept marks survivors by index, so the later pass keeps the query order. Only a strictly
    // greater application number replaces the current row of a CNP, so on a tie the first one met
    // stays. Example: the same CNP at index 3 with number 12 and at index 9 with number 40 keeps
    // index 9 and drops index 3.
    std::vector<bool> kept(people.size(), true);
    for (std::size_t i = 0; i < people.size(); ++i) {
        if (people[i].cnp.empty()) continue;
        auto [it, fresh] = byCnp.emplace(people[i].cnp, i);
        if (fresh) continue;
        if (people[i].nrc > people[it->second].nrc) {
            kept[it->second] = false;
            it->second = i;
        } else {
            kept[i] = false;
        }
    }
    std::vector<const Person*> listed;
    for (std::size_t i = 0; i < people.size(); ++i)
        if (kept[i]) listed.push_back(&people[i]);
    // stable_sort keeps the gathering order, adults before children, between people with equal
    // surname and first name.
    std::stable_sort(listed.begin(), listed.end(), [](const Person* x, const Person* y) {
        int c = store::compareRomanian(x->nume, y->nume);
        if (c != 0) return c < 0;
        return store::compareRomanian(x->prenume, y->prenume) < 0;
    });
    ReportRows rows = annex9Rows();
    // The pointers refer into people, which is not changed again before the rows are written.
    for (const Person* p : listed) addRow(rows, *p);
    return fillModel(env, model, false, annexPlaceholders(env), rows, "");
}

}  // namespace qor::reports
