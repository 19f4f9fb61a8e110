/*
 * Declares every control of the application editor in one constant table of FieldSpec values,
 * built by small constexpr builders. Each entry gives a control's page, kind, label, stored
 * column, encoding and default. editorFields wraps the table once in a static FieldTable, which
 * the encoding code walks: inCereri entries go to Cereri, and the other entries of pages 1 and 2
 * go to Adulti rows. Holder and partner entries share column names, so one Adulti layout serves
 * both pages. personPairs links each holder control to its partner counterpart, with an empty name
 * where the partner has none.
 */
#include "applications/editor_fields.h"

#include <array>

namespace qor::applications {

namespace {

using K = FieldKind;
using E = Encoding;
using codes::CodeList;

// The order fixes the indexes: "NU" is 0 and "DA" is 1.
constexpr std::array<std::string_view, 2> kDaNu{"NU", "DA"};
// Returned by scutPerList: the two choices of "Permanent / Pana la".
constexpr std::array<std::string_view, 2> kScutPer{"Permanent", "Pana la"};
// Returned by mandatList: bank account or postal order.
constexpr std::array<std::string_view, 2> kMandat{"In cont bancar", "Mandat postal"};

// These are functions because a FieldSpec holds a CodeList (*)() rather than the codes. The
// entitled person's act list passes true to actList; the signer and the partner pass false.
CodeList daNu() { return kDaNu; }
CodeList acts() { return codes::actList(false); }
CodeList actsCN() { return codes::actList(true); }

// Builders keep the table readable.
constexpr FieldSpec text(std::string_view c, int page, std::string_view label, int len, bool upper,
                         std::string_view col, std::string_view def = "", std::string_view suggest = "") {
    // Every builder starts from a value-initialized FieldSpec, so any member it doesn't set keeps
    // its default. A text field takes its case rule and length from the caller; the default text
    // and the suggestion source are optional.
    FieldSpec f{};
    f.control = c; f.page = page; f.kind = K::Text; f.label = label; f.length = len; f.upper = upper;
    f.column = col; f.defaultValue = def; f.suggestFrom = suggest;
    return f;
}
// mi and mz go to maskInt and maskZec. The default text is "0" unless given, as for every number
// in the table.
constexpr FieldSpec number(std::string_view c, int page, std::string_view label, int mi, int mz,
                           std::string_view col, std::string_view def = "0") {
    FieldSpec f{};
    f.control = c; f.page = page; f.kind = K::Number; f.label = label; f.maskInt = mi; f.maskZec = mz;
    f.column = col; f.defaultValue = def;
    return f;
}
// Every CNP control has kind Cnp, length 13 and the label "C.N.P.", and takes no default.
constexpr FieldSpec cnpField(std::string_view c, int page, std::string_view col) {
    FieldSpec f{};
    f.control = c; f.page = page; f.kind = K::Cnp; f.label = "C.N.P."; f.length = 13; f.column = col;
    return f;
}
// Dates use the Plain encoding unless told otherwise. The table passes DayNumber for the insurance
// dates and CertDay for the certificate dates.
constexpr FieldSpec date(std::string_view c, int page, std::string_view label, std::string_view col,
                         std::string_view def, E enc = E::Plain) {
    FieldSpec f{};
    f.control = c; f.page = page; f.kind = K::Date; f.label = label; f.column = col; f.defaultValue = def;
    f.encoding = enc;
    return f;
}
// A box has no default unless one is given; QOR and Bun7, for example, start as "X".
constexpr FieldSpec check(std::string_view c, int page, std::string_view label, std::string_view col, E enc,
                          std::string_view def = "") {
    FieldSpec f{};
    f.control = c; f.page = page; f.kind = K::Check; f.label = label; f.column = col; f.encoding = enc;
    f.defaultValue = def;
    return f;
}
// The list is held as a function pointer. Numeric lists default to "0", while TipLoc and VenitAgri
// pass "1".
constexpr FieldSpec list(std::string_view c, int page, std::string_view label, CodeList (*l)(),
                         std::string_view col, std::string_view def = "0") {
    FieldSpec f{};
    f.control = c; f.page = page; f.kind = K::List; f.label = label; f.list = l; f.column = col;
    f.defaultValue = def;
    return f;
}
// Unlike list, a text list must be given its default, such as "NU" or "CI".
constexpr FieldSpec textList(std::string_view c, int page, std::string_view label, CodeList (*l)(),
                             std::string_view col, std::string_view def) {
    FieldSpec f{};
    f.control = c; f.page = page; f.kind = K::TextList; f.label = label; f.list = l; f.column = col;
    f.defaultValue = def;
    return f;
}
// Counties are editable text lists over codes::judete, in upper case, at most 32 characters,
// defaulting to "@judet". Because they are editable, loadStoredField keeps a stored county even
// when the list lacks it.
constexpr FieldSpec county(std::string_view c, int page, std::string_view col) {
    FieldSpec f = textList(c, page, "Judetul", codes::judete, col, "@judet");
    f.editable = true; f.upper = true; f.length = 32;
    return f;
}
// These modifiers take a spec by value and return it with one member set, so they nest, as in
// kept(linkedTo(date(...))).
constexpr FieldSpec inCereri(FieldSpec f) { f.inCereri = true; return f; }
// Sets the control a field depends on. For a CertDay date this is the certificate box that gates
// it in encodeField and loadStoredField.
constexpr FieldSpec linkedTo(FieldSpec f, std::string_view l) { f.linked = l; return f; }
// Marks the field with keepOnReset; the certificate dates use this.
constexpr FieldSpec kept(FieldSpec f) { f.keepOnReset = true; return f; }
// linkedDate names the date control whose value the StopScut encoding writes into the radio's
// column and reads back from it. Mandat passes an empty name.
constexpr FieldSpec radio(std::string_view c, int page, std::string_view label, std::string_view col, E enc,
                          std::string_view linkedDate, std::string_view def) {
    FieldSpec f{};
    f.control = c; f.page = page; f.kind = K::Radio; f.label = label; f.column = col; f.encoding = enc;
    f.linked = linkedDate; f.defaultValue = def;
    return f;
}
// Clears the column and sets encoding None. As a result, encodeField returns null and
// loadStoredField returns early. The StopScut dates are built this way, because their value lives
// in the radio's column.
constexpr FieldSpec notStored(FieldSpec f) { f.column = {}; f.encoding = E::None; return f; }

// One person block of page 1 (holder) or page 2 (partner).
#define QOR_PERSON_WORK(P, SV, S, APT_DEF, PRE_DEF)                                                         \
    number("Venit" SV, P, "Venit total realizat in luna anterioara (lei):", 10, 0, "VENITA"),               \
        textList("Dizab" SV, P, "Grad de dizabilitate", daNu, "DizabA", "NU"),                               \
        textList("Scutit" S, P, "Scutire", daNu, "Scutit", "NU"),                                           \
        list("MotivScut" S, P, "Motiv", codes::motivScut, "MotivScut"),                                       \
        radio("ScutPer" S, P, "Permanent / Pana la", "StopScut", E::StopScut, "StopScut" S, ""),             \
        notStored(date("StopScut" S, P, "Pana la", "", "@today+6m")),                                         \
        check("AptMunca" S, P, "Apt de munca", "AptMunca", E::CheckDaNu, APT_DEF),                            \
        check("Presteaza" S, P, "Presteaza munca", "Presteaza", E::CheckDaNu, PRE_DEF),                       \
        list("AJOFM" S, P, "AJOFM", codes::ajofm, "AJOFM"),                                                   \
        check("InCalcul" S, P, "NU se ia in calcul la nr.persoane", "InCalcul", E::CheckNuDa)

// Pages 0, 5 and 6 hold only inCereri entries, page 1 mixes both kinds, page 2 holds only Adulti
// entries, and pages 3 and 4 have none. The person macro adds the same ten work fields to page 1
// and page 2. On page 1, only Venit and Dizab take the suffix "A"; on page 2, all ten take "3".
// Only on the holder's page do AptMunca and Presteaza default to checked.
const FieldSpec kEditor[] = {
    // ---- page 0, "Cap.1": the application and its signer
    inCereri(number("NrC", 0, "Numarul", 10, 0, "NRC", "@nrc")),
    inCereri(date("DataC", 0, "din data", "DATAC", "@today")),
    inCereri(text("NumeS", 0, "Nume", 40, true, "NUMES")),
    inCereri(text("PrenumeS", 0, "Prenume", 40, true, "PRENUMES")),
    inCereri(cnpField("CNPS", 0, "CNPS")),
    inCereri(list("CetatS", 0, "Cetatenie", codes::cetatenie, "CETATS")),
    inCereri(text("TaraS", 0, "- si anume (tara)", 60, true, "TARAS", "", "Cereri.TARAS")),
    inCereri(textList("ActS", 0, "Act de identitate", acts, "ACTS", "CI")),
    inCereri(text("CISeriaS", 0, "Seria", 6, true, "CISeriaS")),
    inCereri(text("CINrs", 0, "Numar", 10, true, "CINrS")),
    inCereri(text("CIElibS", 0, "Eliberat de", 60, true, "CIElibS", "", "Cereri.CIElibS")),
    inCereri(date("CIDataS", 0, "din data", "CIDataS", "@today-12m")),
    inCereri(date("CIDataExpS", 0, "Data expirarii", "CIDataExpS", "@today+12m")),
    inCereri(text("StrS", 0, "Strada", 60, false, "StrS")),
    inCereri(text("StrNrS", 0, "Numarul", 12, false, "StrNrS")),
    inCereri(text("BlocS", 0, "Bloc", 12, false, "BlocS")),
    inCereri(text("ScaraS", 0, "Scara", 6, false, "ScaraS")),
    inCereri(text("EtajS", 0, "Etaj", 10, true, "EtajS")),
    inCereri(text("AptS", 0, "Ap.", 10, true, "AptS")),
    inCereri(text("LocalitS", 0, "Localitatea", 60, true, "LocalitS", "@localit", "Cereri.LocalitS")),
    inCereri(county("JudetS", 0, "JudetS")),
    inCereri(text("TelS", 0, "Telefon", 12, true, "TelS")),
    inCereri(text("MobilS", 0, "Mobil", 12, true, "MobilS")),
    inCereri(list("TipS", 0, "Calitate", codes::tipS, "TipS")),
    inCereri(check("QOR", 0, "Q.O.R.", "QOR", E::CheckX, "X")),
    inCereri(check("Incalz", 0, "Incalzire", "INCALZ", E::CheckX)),
    inCereri(check("Suplim", 0, "Supliment", "SUPLIM", E::CheckX)),
    inCereri(check("RefuzaVMG", 0, "Cerere exclusa de la VMG - Ajutor de incluziune", "RefuzaVMG", E::CheckX)),
    inCereri(number("Stimulent", 0, "REDUCERE (maxim 500 lei)", 10, 2, "Stimulent")),

    // ---- page 1, "Cap.2": the entitled person
    text("NumeA", 1, "Nume", 40, true, "NUMEA"),
    text("PrenumeA", 1, "Prenume", 40, true, "PRENUMEA"),
    cnpField("CNPA", 1, "CNPA"),
    list("CetatA", 1, "Cetatenie", codes::cetatenie, "CETATA"),
    text("TaraA", 1, "- si anume (tara)", 60, true, "TARAA", "", "Adulti.TARAA"),
    textList("ActA", 1, "Act de identitate", actsCN, "ACTA", "CI"),
    text("CISeriaA", 1, "Seria", 6, true, "CISeriaA"),
    text("CINrA", 1, "Numar", 10, true, "CINrA"),
    text("CIElibA", 1, "Eliberat de", 60, true, "CIElibA", "", "Adulti.CIElibA"),
    date("CIDataA", 1, "din data", "CIDataA", "@today-12m"),
    date("CIDataExpA", 1, "Data expirarii", "CIDataExpA", "@today+12m"),
    text("StrA", 1, "Strada", 60, false, "StrA"),
    text("StrNrA", 1, "Numarul", 12, false, "StrNrA"),
    text("BlocA", 1, "Bloc", 12, false, "BlocA"),
    text("ScaraA", 1, "Scara", 6, false, "ScaraA"),
    text("EtajA", 1, "Etaj", 10, true, "EtajA"),
    text("AptA", 1, "Ap.", 10, true, "AptA"),
    text("LocalitA", 1, "Localitatea", 60, true, "LocalitA", "@localit", "Adulti.LocalitA"),
    county("JudetA", 1, "JudetA"),
    text("TelA", 1, "Telefon", 12, true, "TelA"),
    text("MobilA", 1, "Mobil", 12, true, "MobilA"),
    list("StCivA", 1, "Stare civila", codes::stCivA, "StCivA"),
    list("SitScolA", 1, "Situatie scolara", codes::sitScolA, "SitScolA"),
    list("SitProfA", 1, "Situatie profesionala", codes::sitProfA, "SitProfA"),
    text("SitProf8A", 1, " - si anume", 60, true, "SitProf8A"),
    inCereri(textList("AlteDreptA", 1, "A beneficiat de drepturi de asistenta sociala?", daNu, "AlteDreptA", "NU")),
    inCereri(check("QORA", 1, "Q.O.R.", "QORA", E::CheckX)),
    inCereri(check("SuplimA", 1, "Supliment", "SUPLIMA", E::CheckX)),
    inCereri(check("AjutCaldA", 1, "Incalzire", "AJUTCALDA", E::CheckX)),
    inCereri(check("TermicaA", 1, "Termica", "TERMICAA", E::CheckX)),
    inCereri(check("GazeA", 1, "Gaze nat.", "GAZEA", E::CheckX)),
    inCereri(check("ElectricaA", 1, "Electrica", "ELECTRICAA", E::CheckX)),
    inCereri(check("LemneA", 1, "Lemne", "LEMNEA", E::CheckX)),
    QOR_PERSON_WORK(1, "A", "", "X", "X"),
    check("AdevSomA", 1, "Adeverinta Somaj", "AdevSom", E::CheckXEmpty),
    kept(linkedTo(date("AdevSomD0A", 1, "de la", "AdevSomD0", "@today", E::CertDay), "AdevSomA")),
    kept(linkedTo(date("AdevSomD1A", 1, "pana la", "AdevSomD1", "@today+3m", E::CertDay), "AdevSomA")),
    check("AdevVenA", 1, "Adeverinta Venit", "AdevVen", E::CheckXEmpty),
    kept(linkedTo(date("AdevVenD0A", 1, "de la", "AdevVenD0", "@today", E::CertDay), "AdevVenA")),
    kept(linkedTo(date("AdevVenD1A", 1, "pana la", "AdevVenD1", "@today+3m", E::CertDay), "AdevVenA")),

    // ---- page 2, "Cap.3 a)": the partner
    text("Nume3", 2, "Nume", 40, true, "NUMEA"),
    text("Prenume3", 2, "Prenume", 40, true, "PRENUMEA"),
    cnpField("CNP3", 2, "CNPA"),
    list("Cetat3", 2, "Cetatenie", codes::cetatenie, "CETATA"),
    text("Tara3", 2, "- si anume (tara)", 60, true, "TARAA", "", "Adulti.TARAA"),
    textList("Act3", 2, "Act de identitate", acts, "ACTA", "CI"),
    text("CISeria3", 2, "Seria", 6, true, "CISeriaA"),
    text("CINr3", 2, "Numar", 10, true, "CINrA"),
    text("CIElib3", 2, "Eliberat de", 60, true, "CIElibA", "", "Adulti.CIElibA"),
    date("CIData3", 2, "din data", "CIDataA", "@today-12m"),
    date("CIDataExp3", 2, "Data expirarii", "CIDataExpA", "@today+12m"),
    list("SitScol3", 2, "Situatie scolara", codes::sitScolA, "SitScolA"),
    list("SitProf3", 2, "Situatie profesionala", codes::sitProfA, "SitProfA"),
    text("SitProf83", 2, " - si anume", 60, true, "SitProf8A"),
    QOR_PERSON_WORK(2, "3", "3", "", ""),
    check("AdevSom3", 2, "Adeverinta Somaj", "AdevSom", E::CheckXEmpty),
    kept(linkedTo(date("AdevSomD03", 2, "de la", "AdevSomD0", "@today", E::CertDay), "AdevSom3")),
    kept(linkedTo(date("AdevSomD13", 2, "pana la", "AdevSomD1", "@today+3m", E::CertDay), "AdevSom3")),
    check("AdevVen3", 2, "Adeverinta Venit", "AdevVen", E::CheckXEmpty),
    kept(linkedTo(date("AdevVenD03", 2, "de la", "AdevVenD0", "@today", E::CertDay), "AdevVen3")),
    kept(linkedTo(date("AdevVenD13", 2, "pana la", "AdevVenD1", "@today+3m", E::CertDay), "AdevVen3")),

    // ---- page 5, "Cap.4": the dwelling
    inCereri(list("LocSolo", 5, "Fam./Pers.singura indreptatita locuieste", codes::locSolo, "LocSolo")),
    inCereri(list("ModelLoc", 5, "Model locuinta", codes::modelLoc, "ModelLoc")),
    inCereri(list("NrCamere", 5, "Numar camere", codes::nrCamere, "NrCamere")),
    inCereri(list("RJLoc", 5, "Regimul juridic al locuintei", codes::rjLoc, "RJLoc")),
    inCereri(text("RJLocS", 5, "- si anume", 60, false, "RJLocS")),
    inCereri(list("ModDob", 5, "Modul de dobandire a locuintei", codes::modDob, "ModDob")),
    inCereri(text("ModDobS", 5, "- si anume", 60, false, "ModDobS")),
    inCereri(list("TipLoc", 5, "Tipul locuintei", codes::tipLoc, "TipLoc", "1")),
    inCereri(textList("Polita", 5, "Polita de asigurare", daNu, "Polita", "NU")),
    inCereri(text("PolSoc", 5, "La societatea", 60, true, "PolSoc", "", "Cereri.POLSOC")),
    inCereri(text("PolNr", 5, "Numar polita", 12, true, "PolNr")),
    inCereri(date("PolData0", 5, "Valabila de la", "PolData0", "@today", E::DayNumber)),
    inCereri(date("PolData1", 5, "pana la", "PolData1", "@today+365d", E::DayNumber)),
    inCereri(textList("PolAcop", 5, "Acopera riscurile obligatorii ?", daNu, "PolAcop", "NU")),
    inCereri(list("TipEnergie", 5, "Fam./Pers.singura indreptatita se incalzeste cu", codes::tipEnergie,
                  "TipEnergie")),
    inCereri(text("Furnizor", 5, "Denumire furnizor", 60, true, "FURNIZOR", "", "Cereri.FURNIZOR")),
    inCereri(text("CodCL", 5, "Cod client", 40, true, "CODCL")),
    inCereri(text("POD", 5, "CLC", 40, true, "POD")),
    inCereri(check("AlteT", 5, "Energie termica", "ALTET", E::CheckX)),
    inCereri(check("AlteG", 5, "Gaze naturale", "ALTEG", E::CheckX)),
    inCereri(check("AlteL", 5, "Combustibili solizi/petrolieri", "ALTEL", E::CheckX)),
    inCereri(check("AlteE", 5, "Energie electrica", "ALTEE", E::CheckX)),

    // ---- page 6, "Cap.5 - 6": incomes, assets, payment
    [] {
        // Bun1 is built in a lambda so that userEditable can be cleared after the builders, none
        // of which takes it as a parameter.
        FieldSpec f = inCereri(check("Bun1", 6, "Detin in proprietate/închiriere/concesiune/arenda", "BUN1",
                                     E::CheckX));
        f.userEditable = false;
        return f;
    }(),
    inCereri(check("Bun2", 6, "Cladiri, alte spatii locative in afara locuintei in care locuiesc", "BUN2", E::CheckX)),
    inCereri(check("Bun3", 6,
                   "Terenuri situate in intravilan cu suprafata de peste 1.200 mp in zona urbana / 2.500 mp in zona "
                   "rurala, in afara terenurilor de imprejmuire a locuintei si a currti aferente",
                   "BUN3", E::CheckX)),
    inCereri(check("Bun4", 6,
                   "Mai mult de un vehicul cu o vechime mai mare de 10 ani, cu drept de circulatie pe drumurile "
                   "publice ",
                   "BUN4", E::CheckX)),
    inCereri(check("Bun5", 6,
                   "Autovehicul cu drept de circulatie pe drumurile publice cu o vechime mai mica de 10 ani si care "
                   "nu este destinat transportului persoanei cu handicap din familie",
                   "BUN5", E::CheckX)),
    inCereri(check("Bun6", 6,
                   "Salupe, barci cu motor, iahturi sau alte tipuri de ambarcatiuni (cu exceptia celor necesare "
                   "pentru transport in cazul persoanelor care locuiesc in aria Rezervatiei Biosferei Delta Dunarii)",
                   "BUN6", E::CheckX)),
    inCereri(check("Bun7", 6,
                   "Nu detin in proprietate/inchiriere/concesiune/arenda bunurile mentionate anterior", "BUN7",
                   E::CheckX, "X")),
    inCereri(number("VenitAlte", 6,
                    "3. Venitul rezultat din gospodarirea împreuna cu alte persoane/familii este în suma de", 10, 0,
                    "VenitAlte")),
    inCereri(list("VenitAgri", 6, "4. Cu privire la veniturile din agricultura", codes::venitAgri, "VenitAgri", "1")),
    inCereri(number("VenitAgr", 6, "- in valoare de", 7, 2, "VenitAgr")),
    inCereri(check("Conturi", 6,
                   "Detin/unul din membrii famliei detine unul sau mai multe conturi/depozite bancare, a caror suma "
                   "totala este mai mare de 3 ori fata de valoarea câstigului salarial mediu brut prevazut de Legea "
                   "asigurarilor sociale de stat.",
                   "Conturi", E::CheckX)),
    inCereri(radio("Mandat", 6, "In cont bancar / Mandat postal", "Mandat", E::Mandat, "", "X")),
    inCereri(text("ContNume", 6, "Nume titular cont", 40, true, "ContNume")),
    inCereri(text("ContNr", 6, "Numar cont bancar", 24, true, "ContNr")),
};

// There are 41 pairs of holder and partner control names, and the array size must equal the
// initializer count. An empty second name means page 2 has no such control, which covers the
// address, the phones and the civil status; these are the columns partnerRow blanks.
constexpr std::array<PersonPair, 41> kPairs{{
    {"NumeA", "Nume3"},         {"PrenumeA", "Prenume3"},     {"CNPA", "CNP3"},
    {"CetatA", "Cetat3"},       {"TaraA", "Tara3"},           {"ActA", "Act3"},
    {"CISeriaA", "CISeria3"},   {"CINrA", "CINr3"},           {"CIElibA", "CIElib3"},
    {"CIDataA", "CIData3"},     {"CIDataExpA", "CIDataExp3"}, {"StrA", ""},
    {"StrNrA", ""},             {"BlocA", ""},                {"ScaraA", ""},
    {"EtajA", ""},              {"AptA", ""},                 {"LocalitA", ""},
    {"JudetA", ""},             {"TelA", ""},                 {"MobilA", ""},
    {"StCivA", ""},             {"SitScolA", "SitScol3"},     {"SitProfA", "SitProf3"},
    {"SitProf8A", "SitProf83"}, {"VenitA", "Venit3"},         {"DizabA", "Dizab3"},
    {"Scutit", "Scutit3"},      {"MotivScut", "MotivScut3"},  {"ScutPer", "ScutPer3"},
    {"StopScut", "StopScut3"},  {"AptMunca", "AptMunca3"},    {"Presteaza", "Presteaza3"},
    {"AJOFM", "AJOFM3"},        {"InCalcul", "InCalcul3"},    {"AdevSomA", "AdevSom3"},
    {"AdevSomD0A", "AdevSomD03"}, {"AdevSomD1A", "AdevSomD13"}, {"AdevVenA", "AdevVen3"},
    {"AdevVenD0A", "AdevVenD03"}, {"AdevVenD1A", "AdevVenD13"},
}};

}  // namespace

// Built on the first call and then shared; C++ makes the initialization of a function-local static
// thread-safe.
const FieldTable& editorFields() {
    static const FieldTable t(kEditor);
    return t;
}

std::string_view pageCaption(int page) {
    // One caption per editor page, indexed by page number, including the pages with no entries in
    // kEditor.
    static constexpr std::array<std::string_view, kEditorPages> k{
        "  Cap.1  ", "  Cap.2  ", "  Cap.3 a)  ", "  Cap.3 b)  ", "  Cap.3 c)  ", "  Cap.4  ", "  Cap.5 - 6  "};
    // A page outside the range returns an empty view instead of indexing past the array.
    return page >= 0 && page < kEditorPages ? k[static_cast<std::size_t>(page)] : std::string_view();
}

// Give callers the same arrays the table's builders use, so their indexes agree with the stored
// list values.
codes::CodeList daNuList() { return kDaNu; }
codes::CodeList scutPerList() { return kScutPer; }
codes::CodeList mandatList() { return kMandat; }

// The explanation shown for the Stimulent reduction. Its 50% and 500 lei agree with the rule of
// proposedStimulent.
const std::string_view kStimulentExplanation =
    "Legea 196/2016 art.11 lit.a)  - Se acorda Stimulent pentru venituri obtinute din forme legale sau activitati "
    "independente sau agricole, 50% din totalitatea acestora, maxim 500 lei";

// A span over the static array, so it stays valid for the whole run.
std::span<const PersonPair> personPairs() { return kPairs; }

}  // namespace qor::applications
