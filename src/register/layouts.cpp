/*
 * Defines the field layouts of the ten tables and the fixed list that ties each table name to its
 * file name and layout. Lookups by name ignore ASCII case, and createMissingTables creates the
 * files of any table a folder lacks. The snapshot tables CereriOld, AdultiOld and CopiiOld share
 * the layouts of Cereri, Adulti and Copii, which lets a row be copied between them field for
 * field.
 */
#include "register/layouts.h"

#include <array>

#include "core/text.h"

namespace qor::store {

namespace fs = std::filesystem;

namespace {

// Shorthand for character, numeric and date fields: type letter, width, then decimals, which only
// numbers use; a date is always 8 wide.
FieldDef C(const char* n, int w) { return {n, 'C', w, 0}; }
FieldDef N(const char* n, int w, int d = 0) { return {n, 'N', w, d}; }
FieldDef D(const char* n) { return {n, 'D', 8, 0}; }

// The order here is the order of fields in each record, and both Cereri and CereriOld use this one
// list, so their columns always match.
const FieldList kCereri = {
    N("IDCERE", 10), N("idDisp", 10), N("STARE", 6), N("TipPers", 10), C("RefuzaVMG", 1), C("Despartita", 1),
    N("NrD", 10), D("DataD"), N("NRC", 10), D("DATAC"), C("NUMES", 40), C("PRENUMES", 40), C("CNPS", 13),
    N("CETATS", 6), C("TARAS", 60), C("ACTS", 4), C("CISeriaS", 6), C("CINrS", 10), C("CIElibS", 60),
    D("CIDataS"), D("CIDataExpS"), C("StrS", 60), C("StrNrS", 12), C("BlocS", 12), C("ScaraS", 6),
    C("EtajS", 10), C("AptS", 10), C("LocalitS", 60), C("JudetS", 32), C("TelS", 12), C("MobilS", 12),
    N("TipS", 6), C("QOR", 1), C("INCALZ", 1), C("SUPLIM", 1), C("AlteDreptA", 2), C("QORA", 1),
    C("SUPLIMA", 1), C("AJUTCALDA", 1), C("TERMICAA", 1), C("GAZEA", 1), C("ELECTRICAA", 1), C("LEMNEA", 1),
    N("VenitAgr", 10, 2), N("Stimulent", 10, 2), N("TVENIT", 10, 2), N("VenitLAj", 10, 4), N("NrAdulti", 6),
    N("NrAdCalc", 6), N("NrCopii", 6), N("NrCopCalc", 8, 2), N("NrCopExcl", 6), C("RespinsC5", 2),
    N("AjutIncl", 10), C("AjIncStop", 2), N("AjutFam", 10), N("TAJUT", 10), N("LocSolo", 6), N("ModelLoc", 6),
    N("NrCamere", 6), N("RJLoc", 6), N("ModDob", 6), N("TipLoc", 6), C("RJLocS", 60), C("ModDobS", 60),
    C("Polita", 2), C("PolSoc", 60), C("PolNr", 12), N("PolData0", 6), N("PolData1", 6), C("PolAcop", 2),
    N("TipEnergie", 6), C("FURNIZOR", 60), C("CODCL", 40), C("POD", 40), C("ALTET", 1), C("ALTEG", 1),
    C("ALTEL", 1), C("ALTEE", 1), C("LUNAC", 7), C("BUN1", 1), C("BUN2", 1), C("BUN3", 1), C("BUN4", 1),
    C("BUN5", 1), C("BUN6", 1), C("BUN7", 1), N("VenitAlte", 10), N("VenitAgri", 6), C("Conturi", 1),
    C("Mandat", 1), C("ContNume", 40), C("ContNr", 24), C("ContBanca", 40),
};

const FieldList kAdulti = {
    N("IDAD", 10), N("IDCERE", 10), N("idDisp", 10), N("TipAD", 6), C("NUMEA", 40), C("PRENUMEA", 40),
    C("CNPA", 13), D("DataN"), N("CETATA", 6), C("TARAA", 60), C("ACTA", 4), C("CISeriaA", 6), C("CINrA", 10),
    C("CIElibA", 60), D("CIDataA"), D("CIDataExpA"), C("InAfara", 2), C("PER1", 10), C("TARA1", 60),
    C("PER2", 10), C("TARA2", 60), C("StrA", 60), C("StrNrA", 12), C("BlocA", 12), C("ScaraA", 6),
    C("EtajA", 10), C("AptA", 10), C("LocalitA", 60), C("JudetA", 32), C("TelA", 12), C("MobilA", 12),
    N("StCivA", 6), N("SitScolA", 6), N("SitProfA", 6), C("SitProf8A", 60), N("VENITA", 10), C("DizabA", 2),
    C("InCalcul", 2), C("Presteaza", 2), C("AptMunca", 2), C("Scutit", 2), N("MotivScut", 6), N("StopScut", 6),
    N("AJOFM", 6), C("AdevSom", 1), N("AdevSomD0", 6), N("AdevSomD1", 6), C("AdevVen", 1), N("AdevVenD0", 6),
    N("AdevVenD1", 6),
};

const FieldList kCopii = {
    N("IDCOP", 10), N("IDCERE", 10), N("idDisp", 10), C("NUMEC", 40), C("PRENUMEC", 40), C("CNPC", 13),
    D("DataN"), C("ACTA", 4), C("CISeriaA", 6), C("CINrA", 10), D("CIDataExpA"), N("Ruda", 6), N("SitScol", 6),
    C("SCOALA", 100), C("LOC", 60), C("DizabA", 2), C("InStrain", 2), D("DataAdev"), N("NrAbsente", 6),
    C("Tichete", 1), N("InCalcul", 6), C("InCalculS", 60),
};

const FieldList kFiseV = {
    N("idFisa", 10), N("idCere", 10), N("NrF", 10), D("DataF"), D("DataExp"), C("Suspiciuni", 1),
    C("Perioada", 21), N("NRC", 10), D("DATAC"), C("NumeS", 40), C("PrenumeS", 40), C("Operator", 81),
    C("C1", 1), C("C2", 1), C("C3", 1), C("C4", 1), C("C5", 1), C("C6", 1), C("C7", 1), C("C8", 1),
    C("Obs12", 250), C("Obs21", 250), C("Obs22", 250), C("Obs23", 250), C("Obs32", 250), C("Obs41", 250),
    C("Obs42", 250), C("Obs51", 250), C("Obs52", 250), C("Obs61", 250), C("Obs62", 250), C("Obs71", 250),
    C("Obs72", 250), C("Obs81", 250), C("Obs82", 250), C("Obs83", 250), C("Concluzii", 250),
};

// DataExp is a number, not a date: the register stores a day number there, as it does in
// PolData0/1 and the adults' certificate day fields.
const FieldList kDispozitii = {
    N("idDisp", 10), N("idCere", 10), N("TipD", 6), C("Comuna", 1), N("NrD", 10), D("DataD"), D("DataStart"),
    N("DataExp", 6), C("Motiv", 160), N("AjutInc", 10), N("AjutFam", 10), N("QOR", 10), N("AjutIncOld", 10),
    N("AjutFamOld", 10), N("idDispOld", 10), N("StareOld", 6),
};

const FieldList kAdeverinte = {
    N("idAdev", 10), N("idCere", 10), N("Tip", 6), N("TipA", 6), N("TipAD", 6), N("NrA", 10), D("DataA"),
    C("Nume", 81), N("idOm", 10), C("Serveste", 100),
};

const FieldList kLog = {
    N("IDLOG", 10), D("DATAL"), C("ORA", 12), C("ACTIUNE", 120), C("UTILIZATOR", 16),
};

// This order sets the creation order after Log and the order tableDefs() returns; Log's file name
// is upper case, unlike the others.
const std::array<TableDef, 10> kDefs = {{
    {"Cereri", "Cereri.DBF", &kCereri},
    {"Adulti", "Adulti.DBF", &kAdulti},
    {"Copii", "Copii.DBF", &kCopii},
    {"FiseV", "FiseV.DBF", &kFiseV},
    {"CereriOld", "CereriOld.DBF", &kCereri},
    {"AdultiOld", "AdultiOld.DBF", &kAdulti},
    {"CopiiOld", "CopiiOld.DBF", &kCopii},
    {"Dispozitii", "Dispozitii.DBF", &kDispozitii},
    {"Adeverinte", "Adeverinte.DBF", &kAdeverinte},
    {"Log", "LOG.DBF", &kLog},
}};

}  // namespace

// A view over the static array, valid for the whole program.
std::span<const TableDef> tableDefs() { return kDefs; }

// Compares names case-insensitively in ASCII and returns null when none matches; the pointer
// points into the static array and stays valid.
const TableDef* findTableDef(std::string_view name) {
    for (const auto& d : kDefs)
        if (iequalsAscii(d.name, name)) return &d;
    return nullptr;
}

// Throws StoreError for an unknown name rather than returning an empty layout.
const FieldList& layoutOf(std::string_view name) {
    if (auto d = findTableDef(name)) return *d->fields;
    throw StoreError("Tabela necunoscuta: " + std::string(name));
}

std::vector<std::string> createMissingTables(const fs::path& dataDir) {
    // Log first, then the others in their usual order.
    std::vector<const TableDef*> order;
    // Log goes first; the rest keep their order in the list, with Log skipped in the loop below.
    order.push_back(findTableDef("Log"));
    for (const auto& d : kDefs)
        if (d.name != "Log") order.push_back(&d);
    // The folder is made before any file is created in it.
    makeFolder(dataDir);
    std::vector<std::string> created;
    for (const TableDef* d : order) {
        // A table counts as present if its file exists under any case of its name, and existing
        // files are never overwritten.
        if (!findTableFile(dataDir, d->name).empty()) continue;
        DbfFile::create(dataDir / std::string(d->fileName), *d->fields, false);
        created.emplace_back(d->name);
    }
    // The names created, in creation order, so Log comes first when it was missing; empty when
    // every table was present.
    return created;
}

}  // namespace qor::store
