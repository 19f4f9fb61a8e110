/*
 * Maps built-in names to resources in the embedded file set. The model table lists the files kept
 * in the data folder with their menu entries, and a private list holds the other built-in files.
 * Lookups by name compare ASCII letters without regard to case and search the model table first,
 * so a name in both lists resolves to the model entry. The bytes come back as a pointer to the
 * embedded file's data member, or nullptr when no resource matches.
 */
#include "documents/model_table.h"

#include "core/text.h"
#include "embedded.h"

namespace qor {

namespace {

// Built-in files that are not models of the data folder.
struct OtherBuiltin {
    std::string_view name;
    std::string_view resource;
};
// Searched only when a name is not in the model table. The search loop keeps the last
// case-insensitive match, so a name repeated here would resolve to its later entry.
constexpr OtherBuiltin kOther[] = {
    {kCalculationSheetModel, "rtf/FisaCalcul.rtf"},
    // The application form and its further children (always the built-in copy).
    {"Cerere", "rtf/Cerere.rtf"},
    {"AltiCopii", "rtf/AltiCopii.rtf"},
    {kIconName, "ico1.ico"},
    // The reference documents of "Formulare" and "Legislatie".
    {"Legis1", "reference/Legis1.pdf"},
    {"Legis2", "reference/Legis2.pdf"},
    {"Legis3", "reference/Legis3.pdf"},
    {"Legis6", "reference/Legis6.pdf"},
    {"Venit", "reference/Venit.xls"},
    {"Anexa5", "reference/Anexa5.rtf"},
};

}  // namespace

// Built once on the first call as a function-local static, so its initialisation is thread-safe
// and the returned reference stays valid for the rest of the program.
const std::vector<ModelEntry>& modelTable() {
    // A model joins this table together with the documents that use it, and
    // its file under models/ with it.
    static const std::vector<ModelEntry> table = {
        // The annexes' workbooks (filled by the annex reports).
        {"ANEXA7", "Anexa7.xls", "Anexa 7 - Lista copiilor - unitati de invatamant", "xls/ANEXA7.xls"},
        {"ANEXA9", "Anexa9.xls", "Anexa 9 - Solicitare inscriere AJOFM", "xls/ANEXA9.xls"},
        {"ANEXA10", "Anexa10.rtf", "Anexa 10 - Fisa de verificare in teren", "rtf/Anexa10.rtf"},
        {"REFAPROBARE", "RefAprobare.rtf", "Referate / Aprobare", "rtf/RefAprobare.rtf"},
        {"REFRESPINGERE", "RefRespingere.rtf", "Referate / Respingere", "rtf/RefRespingere.rtf"},
        {"REFMODIFICARE", "RefModificare.rtf", "Referate / Modificare titular", "rtf/RefModificare.rtf"},
        {"REFMENTINERE", "RefMentinere.rtf", "Referate / Mentinere", "rtf/RefMentinere.rtf"},
        {"REFSUSPENDARE", "RefSuspendare.rtf", "Referate / Suspendare", "rtf/RefSuspendare.rtf"},
        {"REFPRELUNGIRE", "RefPrelungire.rtf", "Referate / Prelungire", "rtf/RefPrelungire.rtf"},
        {"REFINCETARE", "RefIncetare.rtf", "Referate / Incetare", "rtf/RefIncetare.rtf"},
        {"ANEXA12", "Anexa12.rtf", "Anexa 12 - Cerere ajutor urgenta", "rtf/Anexa12.rtf"},
        {"DECLARATIE", "ModelDeclaratie.rtf", "Anexa 3 - Declaratie pe propria raspundere - Venit",
         "rtf/ModelDeclaratie.rtf"},
        {"MODELANEXA5", "ModelAnexa5.rtf", "Anexa 5 - Declaratie pe propria raspundere - Modificari",
         "rtf/ModelAnexa5.rtf"},
        {"ADEVINDIV", "AdevIndiv.rtf", "Adeverinta / Individuala", "rtf/AdevIndiv.rtf"},
        {"ADEVCOM", "AdevCom.rtf", "Adeverinta / Comuna", "rtf/AdevCom.rtf"},
        {"NOTIFINDIV", "NotifIndiv.rtf", "Notificare Ore de munca / Individuala", "rtf/NotifIndiv.rtf"},
        {"NOTIFCOM", "NotifCom.rtf", "Notificare Ore de munca / Comuna", "rtf/NotifCom.rtf"},
        {"RAPSINTEZA", "RapSinteza.rtf", "Raport de Sinteza", "rtf/RapSinteza.rtf"},
        {"DAPROBI", "DAprobi.rtf", "Dispozitie Aprobare / Individuala - Anexa 2", "rtf/DAprobi.rtf"},
        {"DAPROBC", "DAprobC.rtf", "Dispozitie Aprobare / Comuna - Anexa 3", "rtf/DAprobC.rtf"},
        {"DRESPI", "DRespi.rtf", "Dispozitie Respingere / Individuala - Anexa 4", "rtf/DRespi.rtf"},
        {"DRESPC", "DRespC.rtf", "Dispozitie Respingere / Comuna - Anexa 5", "rtf/DRespC.rtf"},
        {"DMODIFI", "DModifi.rtf", "Dispozitie Modificare titular / Individuala - Anexa 6", "rtf/DModifi.rtf"},
        {"DMODIFC", "DModifC.rtf", "Dispozitie Modificare titular / Comuna - Anexa 7", "rtf/DModifC.rtf"},
        {"DMENTI", "DMentinerei.rtf", "Dispozitie Mentinere / Individuala - Anexa 8", "rtf/DMentinerei.rtf"},
        {"DMENTC", "DMentinereC.rtf", "Dispozitie Mentinere / Comuna - Anexa 9", "rtf/DMentinereC.rtf"},
        {"DINCETAREI", "DIncetarei.rtf", "Dispozitie Incetare / Individuala - Anexa 10", "rtf/DIncetarei.rtf"},
        {"DINCETAREC", "DIncetareC.rtf", "Dispozitie Incetare / Comuna - Anexa 11", "rtf/DIncetareC.rtf"},
        {"DSUSPENDAREI", "DSuspendarei.rtf", "Dispozitie Suspendare / Individuala - Anexa 12",
         "rtf/DSuspendarei.rtf"},
        {"DSUSPENDAREC", "DSuspendareC.rtf", "Dispozitie Suspendare / Comuna - Anexa 13", "rtf/DSuspendareC.rtf"},
        {"DPRELUNGIREI", "DPrelungirei.rtf", "Dispozitie de Prelungire / Individuala - Anexa 14",
         "rtf/DPrelungirei.rtf"},
        {"DPRELUNGIREC", "DPrelungireC.rtf", "Dispozitie de Prelungire / Comuna - Anexa 15",
         "rtf/DPrelungireC.rtf"},
        {"TICHETE", "Tichete.xls", "Lista copiilor cu Tichete prescolari", "xls/TICHETE.xls"},
        {"PLANINTAD", "PlanIntAd.rtf", "Plan de Interventie / Adulti / format Word", "rtf/PlanIntAd.rtf"},
        {"PLANINTFAM", "PlanIntFam.rtf", "Plan de Interventie / Familii cu copii / format Word",
         "rtf/PlanIntFam.rtf"},
        {"PLANINT2", "PlanInt2.rtf", "Plan de Interventie / Model 2", "rtf/PlanInt2.rtf"},
        {"PLANINTADX", "PlanIntAdX.xls", "Plan de Interventie / Adulti / format Excel", "xls/PlanIntAdX.xls"},
        {"PLANINTFAMX", "PlanIntFamX.xls", "Plan de Interventie / Familii cu copii / format Excel",
         "xls/PlanIntFamX.xls"},
        {"STAT", "Stat.xls", "Stat de plata", "xls/STAT.xls"},
        // Annex 6 is kept in the data folder but has its own reset, not a menu entry.
        {"ANEXA6", "Anexa6.xls", "", "xls/ANEXA6.xls"},
    };
    return table;
}

// Linear scan in table order; the first entry whose name matches regardless of case wins, e.g.
// "anexa10" finds the ANEXA10 entry.
const ModelEntry* findModel(std::string_view name) {
    for (const ModelEntry& e : modelTable())
        if (iequalsAscii(e.name, name)) return &e;
    return nullptr;
}

// Splits on the exact three-character separator " / " and trims each piece. An empty menu gives no
// levels and a menu without a separator gives one. E.g. "Dispozitie Aprobare / Individuala - Anexa
// 2" gives {"Dispozitie Aprobare", "Individuala - Anexa 2"}, because the " - " is not a separator.
std::vector<std::string> menuLevels(const ModelEntry& e) {
    std::vector<std::string> levels;
    std::string_view rest = e.menu;
    while (!rest.empty()) {
        std::size_t sep = rest.find(" / ");
        levels.emplace_back(trim(rest.substr(0, sep)));
        // For the last piece substr(0, npos) has already taken the whole rest, so the loop ends
        // here.
        if (sep == std::string_view::npos) break;
        // Drops the piece and the three characters of " / " that follow it.
        rest.remove_prefix(sep + 3);
    }
    return levels;
}

// Looks the entry up by its resource path alone, so an entry built outside the table works as
// well.
const std::string_view* builtinData(const ModelEntry& e) {
    const embedded::File* f = embedded::find(e.resource);
    return f ? &f->data : nullptr;
}

// Model table names come first, in menu order, then the other built-in names. All of them view
// string literals with static storage, so the views outlive the returned vector.
std::vector<std::string_view> builtinNames() {
    std::vector<std::string_view> names;
    for (const ModelEntry& e : modelTable()) names.push_back(e.name);
    for (const OtherBuiltin& o : kOther) names.push_back(o.name);
    return names;
}

const std::string_view* builtinData(std::string_view name) {
    std::string_view resource;
    // The model table takes precedence, and the other built-in files are consulted only when
    // findModel finds nothing.
    if (const ModelEntry* e = findModel(name)) {
        resource = e->resource;
    } else {
        for (const OtherBuiltin& o : kOther)
            if (iequalsAscii(o.name, name)) resource = o.resource;
    }
    // An unknown name leaves resource empty. A known name whose resource is absent from the
    // embedded set also ends in nullptr below.
    if (resource.empty()) return nullptr;
    const embedded::File* f = embedded::find(resource);
    return f ? &f->data : nullptr;
}

}  // namespace qor
