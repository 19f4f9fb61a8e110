/*
 * Builds the display grids for the adult and child tables of the working copy. Each builder reads
 * every row of the named table in rowid order and turns stored codes, dates and birth dates into
 * display text. It keeps the row's id in ids at the same index, so a selected grid row maps back
 * to its IDAD or IDCOP. The count label reports how many rows were read.
 */
#include "applications/member_grids.h"

#include "applications/member_checks.h"
#include "register/codes.h"
#include "core/text.h"
#include "store/store.h"

namespace qor::applications {

namespace {

// A row whose column holds no date gives an empty string, so the cell shows blank rather than a
// placeholder date.
std::string dateText(const store::Row& r, std::string_view c) {
    auto d = r.date(c);
    return d ? formatDate(*d) : std::string();
}

// The age is taken from DataN against the today passed in by the caller; it is blank when DataN is
// missing.
std::string age(const store::Row& r, const Date& today) {
    auto d = r.date("DataN");
    return d ? ageText(*d, today) : std::string();
}

// The stored integer is cast to int before it is decoded through the list, so the cell shows the
// list's text rather than the code.
std::string item(codes::CodeList l, const store::Row& r, std::string_view c) {
    return std::string(codes::decode(l, static_cast<int>(r.integer(c))));
}

}  // namespace

Grid adultsGrid(store::Store& store, const std::string& table, const Date& today) {
    Grid g;
    g.header = {"Calitate",       "Nume",         "Prenume",      "C.N.P.",         "Varsta",
                "C.I. expira la", "Localitatea",  "Strada",       "Nr.",            "Tel. fix",
                "Tel.mobil",      "Stare civila", "Situatie scolara", "Situatie Profesionala", "Venit -lei-",
                "Dizab.",         "Se ia in calcul", "Apt munca", "Presteaza munca", "Scutit",
                "A.J.O.F,M."};
    // Rows and ids are filled in the same loop, so rows[i] and ids[i] always describe the same
    // record, in insertion (rowid) order.
    for (const store::Row& r : store.query("SELECT * FROM \"" + table + "\" ORDER BY rowid")) {
        const int tip = static_cast<int>(r.integer("TipAD"));
        // Only TipAD 2 and 3 get a label; for example tip 3 gives "Copil", and any other value
        // leaves Calitate empty.
        std::string calitate = tip == 2 ? "Alta pers.majora" : tip == 3 ? "Copil" : "";
        // The civil-status name depends on whether TipAD is 0, which is passed as stCivAName's
        // second argument.
        g.rows.push_back({calitate, r.text("NUMEA"), r.text("PRENUMEA"), r.text("CNPA"), age(r, today),
                          dateText(r, "CIDataExpA"), r.text("LocalitA"), r.text("StrA"), r.text("StrNrA"),
                          r.text("TelA"), r.text("MobilA"),
                          std::string(codes::stCivAName(static_cast<int>(r.integer("StCivA")), tip == 0)),
                          item(codes::sitScolA(), r, "SitScolA"), item(codes::sitProfA(), r, "SitProfA"),
                          r.text("VENITA"), r.text("DizabA"), r.text("InCalcul"), r.text("AptMunca"),
                          r.text("Presteaza"), r.text("Scutit"), item(codes::ajofm(), r, "AJOFM")});
        g.ids.push_back(r.integer("IDAD"));
    }
    g.countLabel = "Adulti afisati (fara Benef.si Partenera): " + std::to_string(g.rows.size());
    return g;
}

Grid childrenGrid(store::Store& store, const std::string& table, const Date& today) {
    Grid g;
    g.header = {"Calitate",          "Nume",        "Prenume",          "C.N.P.",      "Varsta",
                "C.I. expira la",    "Situatia scolara", "Dizab.",      "Invata in strain.", "Data Adeverintei",
                "Nr. absente",       "Se ia in calcul",  "Tichete"};
    for (const store::Row& r : store.query("SELECT * FROM \"" + table + "\" ORDER BY rowid")) {
        // The certificate date is shown only when InStrain, after trimView, equals "DA"; otherwise
        // the cell holds "-". For example, " DA " shows DataAdev.
        const bool strain = trimView(r.text("InStrain")) == "DA";
        g.rows.push_back({item(codes::ruda(), r, "Ruda"), r.text("NUMEC"), r.text("PRENUMEC"), r.text("CNPC"),
                          age(r, today), dateText(r, "CIDataExpA"), item(codes::sitScol(), r, "SitScol"),
                          r.text("DizabA"), r.text("InStrain"), strain ? dateText(r, "DataAdev") : std::string("-"),
                          r.text("NrAbsente"), r.text("InCalcul"), r.text("Tichete")});
        g.ids.push_back(r.integer("IDCOP"));
    }
    g.countLabel = "Copii afisati: " + std::to_string(g.rows.size());
    return g;
}

}  // namespace qor::applications
