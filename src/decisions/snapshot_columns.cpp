/*
 * Three fixed lists of column names that a snapshot copies from the application, child and adult
 * tables. Each is exposed as a span over a constexpr array with static storage. The spans
 * therefore stay valid for the whole program, and their order is the order the arrays give. A
 * column left out of a list is not copied into snapshots.
 */
#include "decisions/snapshot_columns.h"

namespace qor::decisions {

namespace {

// Application columns, from the key IDCERE and idDisp through the bank account fields.
constexpr std::string_view kCereri[] = {
    "IDCERE", "idDisp", "STARE", "TipPers", "Despartita", "RefuzaVMG", "NrD", "DataD", "NRC", "DATAC", "NUMES",
    "PRENUMES", "CNPS", "CETATS", "TARAS", "ACTS", "CISeriaS", "CINrS", "CIElibS", "CIDataS", "CIDataExpS", "StrS",
    "StrNrS", "BlocS", "ScaraS", "EtajS", "AptS", "LocalitS", "JudetS", "TelS", "MobilS", "TipS", "QOR", "INCALZ",
    "SUPLIM", "AlteDreptA", "QORA", "SUPLIMA", "AJUTCALDA", "TERMICAA", "GAZEA", "ELECTRICAA", "LEMNEA", "VenitAgr",
    "Stimulent", "TVENIT", "VenitLAj", "NrAdulti", "NrAdCalc", "NrCopii", "NrCopCalc", "NrCopExcl", "RespinsC5",
    "AjutIncl", "AjIncStop", "AjutFam", "TAJUT", "LocSolo", "ModelLoc", "NrCamere", "RJLoc", "RJLocS", "ModDob",
    "ModDobS", "TipLoc", "Polita", "PolSoc", "PolNr", "PolData0", "PolData1", "PolAcop", "TipEnergie", "Furnizor",
    "CODCL", "POD", "ALTET", "ALTEG", "ALTEL", "ALTEE", "LUNAC", "BUN1", "BUN2", "BUN3", "BUN4", "BUN5", "BUN6",
    "BUN7", "VenitAlte", "VenitAgri", "Conturi", "Mandat", "ContNume", "ContNr", "ContBanca",
};

// Child columns: their own key IDCOP, then the IDCERE and idDisp columns that also appear among
// the application columns.
constexpr std::string_view kCopii[] = {
    "IDCOP", "IDCERE", "idDisp", "NUMEC", "PRENUMEC", "CNPC", "DataN", "ACTA", "CISeriaA", "CINrA", "CIDataExpA",
    "Ruda", "SitScol", "SCOALA", "LOC", "DizabA", "InStrain", "DataAdev", "NrAbsente", "Tichete", "InCalcul",
    "InCalculS",
};

// Adult columns, beginning like the child list with their own key IDAD, then IDCERE and idDisp.
constexpr std::string_view kAdulti[] = {
    "IDAD", "IDCERE", "idDisp", "TipAD", "NUMEA", "PRENUMEA", "CNPA", "DataN", "CETATA", "TARAA", "ACTA",
    "CISeriaA", "CINrA", "CIElibA", "CIDataA", "CIDataExpA", "InAfara", "PER1", "TARA1", "PER2", "TARA2", "StrA",
    "StrNrA", "BlocA", "ScaraA", "EtajA", "AptA", "LocalitA", "JudetA", "TelA", "MobilA", "StCivA", "SitScolA",
    "SitProfA", "SitProf8A", "VENITA", "DizabA", "InCalcul", "Presteaza", "AptMunca", "Scutit", "MotivScut",
    "StopScut", "AJOFM", "AdevSom", "AdevSomD0", "AdevSomD1", "AdevVen", "AdevVenD0", "AdevVenD1",
};

}  // namespace

// The spans view the arrays in place; nothing is copied.
std::span<const std::string_view> cereriSnapshotColumns() { return kCereri; }
std::span<const std::string_view> copiiSnapshotColumns() { return kCopii; }
std::span<const std::string_view> adultiSnapshotColumns() { return kAdulti; }

}  // namespace qor::decisions
