/*
 * Builds the records screen's listing and each application's grids from the store. recordsSql
 * assembles one SELECT from the column table, the name and state filter and the sort column.
 * recordRows runs it, and makeRow turns each result row into a RecordRow, adding the state, family
 * type, heating and Presteaza texts and the priced work hours. recordCell reads computed columns
 * from those texts and all other columns from the stored row. recordControlEnabled decides each
 * control from a RecordsState snapshot of the current row.
 */
#include "applications/records_list.h"

#include <algorithm>
#include <array>

#include "applications/member_checks.h"
#include "core/dates.h"
#include "core/text.h"
#include "register/codes.h"
#include "store/store.h"

namespace qor::applications {
using namespace qor::codes;
namespace {

// Listing column -> field of the row (or a computed column).
struct ColumnDef {
    const char* name;
    const char* field;  // the sort field
};
// The order here is the listing's column order. The second entry is the Cereri field used for
// sorting and export, so NrOre sorts on AjutIncl, and Presteaza, with an empty field, has no
// stored field.
constexpr std::array<ColumnDef, 34> kColumns{{
    {"Stare", "STARE"},         {"TipBeneficiar", "TipPers"}, {"NRC", "NRC"},
    {"DATAC", "DATAC"},         {"NrAdulti", "NrAdulti"},     {"NrCopii", "NrCopii"},
    {"NrD", "NrD"},             {"DataD", "DataD"},           {"NUMES", "NUMES"},
    {"PRENUMES", "PRENUMES"},   {"CNPS", "CNPS"},             {"LocalitS", "LocalitS"},
    {"StrS", "StrS"},           {"StrNrS", "StrNrS"},         {"BlocS", "BlocS"},
    {"TelS", "TelS"},           {"MobilS", "MobilS"},         {"QOR", "QOR"},
    {"INCALZ", "INCALZ"},       {"SUPLIM", "SUPLIM"},         {"Stimulent", "Stimulent"},
    {"TVENIT", "TVENIT"},       {"VenitLAj", "VenitLAj"},     {"RefuzaVMG", "RefuzaVMG"},
    {"Despartita", "Despartita"}, {"NrOre", "AjutIncl"},      {"AjutIncl", "AjutIncl"},
    {"NrCopExcl", "NrCopExcl"}, {"NrCopCalc", "NrCopCalc"},   {"AjutFam", "AjutFam"},
    {"TAJUT", "TAJUT"},         {"Mandat", "Mandat"},         {"Incalzire", "TipEnergie"},
    {"Presteaza", ""},
}};

// Adding 32 maps 'A'..'Z' to 'a'..'z' while other bytes compare as they are, so "stare" matches
// "Stare" but non-ASCII letters must match exactly.
bool sameAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
}

// The applications with the joined Presteaza: "DA" when any adult works,
// "NU" when none does, empty without adults.
constexpr const char* kJoinedPresteaza =
    "CASE WHEN P.IDCERE IS NULL THEN '' WHEN P.da > 0 THEN 'DA' ELSE 'NU' END AS Presteaza__ "
    "FROM Cereri C LEFT JOIN (SELECT IDCERE, max(upper(trim(Presteaza)) = 'DA') AS da FROM Adulti "
    "GROUP BY IDCERE) P ON P.IDCERE = C.IDCERE";

// Every statement ends with the joined Presteaza clause, so any WHERE added later follows the FROM
// ... JOIN text. With Listed, only IDCERE and the listing's stored fields are selected, each under
// the alias C.
std::string selectOf(RecordFields fields) {
    std::string sql = "SELECT ";
    if (fields == RecordFields::All) {
        sql += "C.*, ";
    } else {
        for (const std::string& f : recordListedFields()) sql += "C." + f + ", ";  // names from the fixed table above
    }
    return sql + kJoinedPresteaza;
}

// Column positions of a result, found once per statement.
struct Positions {
    // Column indices found by name in each result, so both the All and the Listed selections,
    // whose column orders differ, are read correctly.
    int presteaza, stare, tipPers, tipEnergie, ajutIncl;
    explicit Positions(const store::Columns& c)
        : presteaza(c.find("Presteaza__")), stare(c.find("STARE")), tipPers(c.find("TipPers")),
          tipEnergie(c.find("TipEnergie")), ajutIncl(c.find("AjutIncl")) {}
};

// The computed texts are filled first, and the stored row is moved in last, because value() reads
// the row by reference. Hours are computed only for "DA" with a non-zero price. "NU" or "" gives
// 0, while "DA" without a usable price leaves nrOre empty, which recordCell shows blank.
RecordRow makeRow(store::Row row, const Positions& at, const std::optional<Fixed>& price) {
    auto value = [&](int i) -> const store::Value& { return row[static_cast<std::size_t>(i)]; };
    RecordRow r;
    r.presteaza = value(at.presteaza).toText();
    r.stare = std::string(StatusName(static_cast<int>(value(at.stare).toInt()), StatusColumn::Status));
    const int tip = static_cast<int>(value(at.tipPers).toInt());
    r.tipBeneficiar = std::string(TipPersName(tip < 0 ? tipPers::PersSingura65 : tip));
    r.incalzire = std::string(decode(tipEnergieShort(), static_cast<int>(value(at.tipEnergie).toInt())));
    if (r.presteaza == "DA") {
        if (price && *price != Fixed(0)) r.nrOre = workHours(value(at.ajutIncl).toFixed(), *price);
    } else {
        r.nrOre = 0;
    }
    r.row = std::move(row);
    return r;
}

// A tab in a value is turned into a space, so the shown text holds no tab.
std::string shownValue(const store::Value& v) {
    if (v.isDate()) return formatDate(*v.toDate());
    std::string t = v.toText();
    std::replace(t.begin(), t.end(), '\t', ' ');
    return t;
}

}  // namespace

const std::vector<std::string>& recordColumnNames() {
    // Built once on the first call and kept for the program's life, so callers may hold the
    // returned reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const ColumnDef& c : kColumns) v.emplace_back(c.name);
        return v;
    }();
    return names;
}

// The first name that matches case-insensitively gives its field. Presteaza gives an empty field,
// and so does an unknown name.
std::string recordSortField(std::string_view column) {
    for (const ColumnDef& c : kColumns)
        if (sameAscii(c.name, column)) return c.field;
    return {};
}

const std::vector<std::string>& recordListedFields() {
    static const std::vector<std::string> fields = [] {
        // IDCERE comes first, then each field in column order, skipping the empty one and repeats.
        // NrOre and AjutIncl both name AjutIncl, so it is listed once, at NrOre's place.
        std::vector<std::string> v{"IDCERE"};
        for (const ColumnDef& c : kColumns)
            if (*c.field && std::find(v.begin(), v.end(), c.field) == v.end()) v.emplace_back(c.field);
        return v;
    }();
    return fields;
}

int stateItemOf(std::string_view text) {
    // Items compare by their UTF-8 upper case. The index returned is the position in
    // statusFilter(), which recordsSql turns into a STARE value.
    CodeList items = statusFilter();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (utf8Upper(items[i]) == utf8Upper(text)) return static_cast<int>(i);
    return -1;
}

std::string nameBoxText(std::string_view typed) { return utf8Left(utf8Upper(typed), 40); }

// Backslash, percent and underscore get a backslash so they match literally under ESCAPE, and a
// final % matches any ending. For example, AB_C becomes AB\_C%.
std::string namePrefixPattern(std::string_view name) {
    std::string p;
    for (char c : name) {
        if (c == '\\' || c == '%' || c == '_') p += '\\';
        p += c;
    }
    return p + '%';
}

std::string recordsSql(const RecordsFilter& filter, store::Params& args, RecordFields fields) {
    std::string sql = selectOf(fields);
    std::vector<std::string> where;
    // The name gets the box's upper-casing and 40-character cut, then a trim. A blank result adds
    // no condition.
    const std::string name = trim(nameBoxText(filter.name));
    if (!name.empty()) {
        where.push_back("C.NUMES LIKE ? ESCAPE '\\'");
        args.emplace_back(namePrefixPattern(name));
    }
    // Item 0 stands for no state filter, so item i filters STARE = i - 1. For example, item 3
    // selects STARE 2.
    if (filter.stateItem > 0) {
        where.push_back("C.STARE = ?");
        args.emplace_back(static_cast<std::int64_t>(filter.stateItem - 1));
    }
    // Conditions join with AND after one WHERE. Their values were pushed to args in the same order
    // as the ? marks.
    for (std::size_t i = 0; i < where.size(); ++i) sql += (i == 0 ? " WHERE " : " AND ") + where[i];
    // An unknown or unsortable column falls back to the name order. IDCERE closes both orders, so
    // rows with equal keys keep one fixed order.
    const std::string field = filter.orderBy.empty() ? std::string() : recordSortField(filter.orderBy);
    if (!field.empty())
        sql += " ORDER BY C." + field + ", C.IDCERE";  // a name from the fixed table above
    else
        sql += " ORDER BY C.NUMES, C.PRENUMES, C.IDCERE";
    return sql;
}

std::vector<RecordRow> recordRows(store::Store& store, const CalcParameters& params, const RecordsFilter& filter,
                                  RecordFields fields) {
    store::Params args;
    const std::string sql = recordsSql(filter, args, fields);
    store::Rows rows = store.query(sql, args);
    // The price is read once for all rows. Positions are taken once from the result's column list.
    const std::optional<Fixed> price = hourlyPrice(params);
    const Positions at(*rows.columns);
    std::vector<RecordRow> out;
    out.reserve(rows.size());
    for (store::Row& row : rows.rows) out.push_back(makeRow(std::move(row), at, price));
    return out;
}

std::optional<RecordRow> recordRow(store::Store& store, const CalcParameters& params, long long idCere) {
    // A single application is always read with every Cereri field. An id with no row gives
    // nullopt.
    auto row = store.queryOne(selectOf(RecordFields::All) + " WHERE C.IDCERE = ?", {store::Value(idCere)});
    if (!row) return std::nullopt;
    const Positions at(row->columns());
    return makeRow(std::move(*row), at, hourlyPrice(params));
}

// The five computed columns are answered from the RecordRow's texts, matched case-insensitively.
// Every other name is read from the stored row.
std::string recordCell(const RecordRow& r, std::string_view column) {
    if (sameAscii(column, "Stare")) return r.stare;
    if (sameAscii(column, "TipBeneficiar")) return r.tipBeneficiar;
    if (sameAscii(column, "Incalzire")) return r.incalzire;
    if (sameAscii(column, "Presteaza")) return r.presteaza;
    if (sameAscii(column, "NrOre")) return r.nrOre ? std::to_string(*r.nrOre) : std::string();
    return shownValue(r.row[column]);
}

store::Rows recordAdults(store::Store& store, long long idCere) {
    return store.query(kRecordAdultsSql, {store::Value(idCere)});
}
store::Rows recordChildren(store::Store& store, long long idCere) {
    return store.query(kRecordChildrenSql, {store::Value(idCere)});
}
store::Rows recordSheets(store::Store& store, long long idCere) {
    return store.query(kRecordSheetsSql, {store::Value(idCere)});
}
store::Rows recordDispositions(store::Store& store, long long idCere) {
    return store.query(kRecordDispositionsSql, {store::Value(idCere)});
}

namespace {

std::string dateCell(const store::Row& r, std::string_view c) {
    auto d = r.date(c);
    return d ? formatDate(*d) : std::string();
}
std::string ageCell(const store::Row& r, const Date& today) {
    auto d = r.date("DataN");
    return d ? ageText(*d, today) : std::string();
}
std::string itemCell(CodeList l, const store::Row& r, std::string_view c) {
    return std::string(decode(l, static_cast<int>(r.integer(c))));
}
// A certificate's date (a day number) when its box is ticked, else "-".
std::string certificate(const store::Row& r, std::string_view box, std::string_view day) {
    // Only a trimmed text of exactly "X" counts as ticked. A ticked box whose day number is 0 or
    // less gives an empty cell, not "-".
    if (trim(r.text(box)) != "X") return "-";
    const std::int64_t n = r.integer(day);
    return n > 0 ? formatDate(fromDayNumber(static_cast<DayNumber>(n))) : std::string();
}

}  // namespace

// g.ids holds each row's IDAD at the same index as its text row, so a selected row maps back to
// its record. The cells follow the header's order, 23 of each.
Grid recordAdultsGrid(store::Store& store, long long idCere, const Date& today) {
    Grid g;
    g.header = {"Calitate",       "Nume",         "Prenume",          "C.N.P.",          "Varsta",
                "C.I. expira la", "Localitatea",  "Strada",           "Nr.",             "Tel. fix",
                "Tel.mobil",      "Stare civila", "Situatie scolara", "Situatie Profesionala", "Venit -lei-",
                "Dizab.",         "Se ia in calcul", "Apt munca",     "Presteaza munca", "Scutit",
                "A.J.O.F,M.",     "Adev.somaj",   "Adev.venit"};
    for (const store::Row& r : recordAdults(store, idCere)) {
        const int tip = r.int32("TipAD");
        // Stare civila is decoded only for TipAD 0; every other adult shows "-".
        g.rows.push_back({std::string(recordAdultRole(tip)), r.text("NUMEA"), r.text("PRENUMEA"), r.text("CNPA"),
                          ageCell(r, today), dateCell(r, "CIDataExpA"), r.text("LocalitA"), r.text("StrA"),
                          r.text("StrNrA"), r.text("TelA"), r.text("MobilA"),
                          tip == 0 ? itemCell(stCivA(), r, "StCivA") : std::string("-"),
                          itemCell(sitScolA(), r, "SitScolA"), itemCell(sitProfA(), r, "SitProfA"), r.text("VENITA"),
                          r.text("DizabA"), r.text("InCalcul"), r.text("AptMunca"), r.text("Presteaza"),
                          r.text("Scutit"), itemCell(ajofm(), r, "AJOFM"), certificate(r, "AdevSom", "AdevSomD1"),
                          certificate(r, "AdevVen", "AdevVenD1")});
        g.ids.push_back(r.integer("IDAD"));
    }
    return g;
}

// This grid has the same shape as the adults grid, with IDCOP as the id. The certificate date
// appears only when the trimmed InStrain is "DA".
Grid recordChildrenGrid(store::Store& store, long long idCere, const Date& today) {
    Grid g;
    g.header = {"Calitate",       "Nume",             "Prenume", "C.N.P.",            "Varsta",
                "C.I. expira la", "Situatia scolara", "Dizab.",  "Invata in strain.", "Data Adeverintei",
                "Nr. absente",    "Se ia in calcul %", "Tichete"};
    for (const store::Row& r : recordChildren(store, idCere)) {
        const bool strain = trim(r.text("InStrain")) == "DA";
        g.rows.push_back({itemCell(ruda(), r, "Ruda"), r.text("NUMEC"), r.text("PRENUMEC"), r.text("CNPC"),
                          ageCell(r, today), dateCell(r, "CIDataExpA"), itemCell(sitScol(), r, "SitScol"),
                          r.text("DizabA"), r.text("InStrain"), strain ? dateCell(r, "DataAdev") : std::string("-"),
                          r.text("NrAbsente"), r.text("InCalcul"), r.text("Tichete")});
        g.ids.push_back(r.integer("IDCOP"));
    }
    return g;
}

// Sheets and dispositions keep their statements' descending order, with idFisa and idDisp as ids.
Grid recordSheetsGrid(store::Store& store, long long idCere) {
    Grid g;
    g.header = {"Numar", "Data", "Expira la", "Perioada", "Operator"};
    for (const store::Row& r : recordSheets(store, idCere)) {
        g.rows.push_back({r.text("NrF"), dateCell(r, "DataF"), dateCell(r, "DataExp"), r.text("Perioada"),
                          r.text("Operator")});
        g.ids.push_back(r.integer("idFisa"));
    }
    return g;
}

Grid recordDispositionsGrid(store::Store& store, long long idCere) {
    Grid g;
    g.header = {"Tip", "Numar", "Din data", "Ajutor incluziune", "Ajutor familie"};
    for (const store::Row& r : recordDispositions(store, idCere)) {
        g.rows.push_back({std::string(StatusName(r.int32("TipD"), StatusColumn::Action)), r.text("NrD"),
                          dateCell(r, "DataD"), r.text("AjutInc"), r.text("AjutFam")});
        g.ids.push_back(r.integer("idDisp"));
    }
    return g;
}

std::string_view recordAdultRole(int role) { return decode(tipAD(), role); }

const std::vector<std::string>& recordControlCaptions() {
    // Every caption here has a rule in recordControlEnabled, which matches captions by exact text.
    static const std::vector<std::string> captions{
        "Adauga Cerere", "Modifica Cerere", "Sterge Cerere", "Fisa de calcul", "Listeaza Cerere",
        "Export in Excel", "Adeverinte", "Referate", "Referate de Aprobare", "Referat de Respingere",
        "Referat Modificare titular", "Referat de Mentinere", "Referat de Suspendare", "Referat de Incetare",
        "Referat de Prelungire", "Raport de Sinteza", "Alte formulare", "Notificari Ore de munca",
        "Adauga Fisa", "Modifica Fisa", "Sterge Fisa", "Listeaza Fisa", "Adauga Dispozitie",
        "Sterge Dispozitie", "Listeaza Dispozitie", "Schimba Nr./Data"};
    return captions;
}

// Both a shown row and a current row are needed. When either is missing, the other fields keep
// their defaults whatever flags are passed.
RecordsState recordsStateOf(const std::vector<RecordRow>& shown, const RecordRow* current, bool sheets,
                            bool dispositions) {
    RecordsState s;
    s.empty = shown.empty() || current == nullptr;
    if (!s.empty) {
        s.stare = current->row.int32("STARE");
        s.tajut = current->row.fixed("TAJUT");
        s.sheets = sheets;
        s.dispositions = dispositions;
    }
    return s;
}

// Unknown captions are disabled, and an empty state gives S = -1, so no state-based rule holds.
// For example, STARE 3 with TAJUT 0 enables Referat de Incetare, while Referate de Aprobare needs
// STARE 0 or 6 and TAJUT above 0.
bool recordControlEnabled(std::string_view c, const RecordsState& s) {
    const int S = s.empty ? -1 : s.stare;
    const bool tZero = s.tajut == Fixed(0);
    const bool running = S == 1 || S == 3 || S == 4 || S == 5;
    if (c == "Adauga Cerere" || c == "Raport de Sinteza") return true;
    if (c == "Modifica Cerere" || c == "Sterge Cerere" || c == "Listeaza Cerere" || c == "Fisa de calcul" ||
        c == "Export in Excel" || c == "Referate" || c == "Alte formulare")
        return !s.empty;
    if (c == "Adeverinte" || c == "Notificari Ore de munca") return S > 0;
    if (c == "Adauga Fisa" || c == "Adauga Dispozitie") return !s.empty && S != 2 && S != 6;
    if (c == "Referate de Aprobare") return (S == 0 || S == 6) && s.tajut > Fixed(0);
    if (c == "Referat de Respingere") return S == 0 && tZero;
    if (c == "Referat Modificare titular" || c == "Referat de Mentinere" || c == "Referat de Suspendare" ||
        c == "Referat de Prelungire")
        return running;
    if (c == "Referat de Incetare") return running && tZero;
    if (c == "Modifica Fisa" || c == "Sterge Fisa" || c == "Listeaza Fisa") return !s.empty && s.sheets;
    if (c == "Sterge Dispozitie" || c == "Listeaza Dispozitie" || c == "Schimba Nr./Data")
        return !s.empty && s.dispositions;
    return false;
}

}  // namespace qor::applications
