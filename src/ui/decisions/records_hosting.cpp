/*
 * Hooks the decision panels and actions into the records screen by registering a panel factory and
 * named actions. The dispositions panel is created once through its factory, follows the screen's
 * current application and has the screen reload after each change. Every other action builds a
 * short-lived helper on the stack: a hidden FieldSheetPanel, an OtherFormsActions or a
 * ReferralActions. The helper gets the screen's current application from currentOf, runs one
 * handler and is destroyed, so anything a helper holds in its members starts anew on each run.
 */
#include "ui/decisions/records_hosting.h"

#include <QTableWidget>

#include "applications/records_list.h"

#include "ui/app/run_context.h"
#include "ui/applications/records_screen.h"
#include "ui/decisions/dispositions_panel.h"
#include "ui/decisions/field_sheet_panel.h"
#include "ui/decisions/other_forms_actions.h"
#include "ui/decisions/referral_actions.h"

namespace qor::ui {

void registerDispositionsInRecords() {
    registerDispositionsPanel([](RecordsScreen& screen, QWidget* parent) {
        auto* panel = new DispositionsPanel(parent);
        const RecordsScreen::Environment& env = screen.environment();
        DispositionsPanel::Context c;
        c.store = &screen.store();
        c.settings = &env.settings;  // the screen's own copy: it outlives the panel
        c.dataDir = run().values().dataDir;
        c.programDir = env.programDir;
        c.admin = env.admin;
        // env is captured by reference and must outlive the panel; the clock is read each time the
        // function is called, not when the panel is registered.
        c.author = [&env] { return decisions::Author{env.user, env.now()}; };
        c.today = [&env] { return env.now().date; };
        panel->setContext(c);
        QObject::connect(panel, &DispositionsPanel::changed, &screen,
                         [&screen, panel] { screen.reload(panel->application()); });
        return RecordsPanel{panel, [panel](long long id, bool has) { panel->setApplication(id, has); }};
    });
}

namespace {

struct Current {
    long long id = 0;
    int stare = 0, tipPers = 0;
    long long tajut = 0;
};

// With no current row every field stays 0, which the helpers treat as no application.
Current currentOf(const RecordsScreen& screen) {
    Current c;
    if (const applications::RecordRow* r = screen.current()) {
        c.id = r->id();
        c.stare = static_cast<int>(r->row.integer("STARE"));
        c.tipPers = static_cast<int>(r->row.integer("TipPers"));
        c.tajut = r->row.integer("TAJUT");
    }
    return c;
}

void runOtherForm(RecordsScreen& screen, const char* name) {
    const Current c = currentOf(screen);
    // Lives only for this call, with the screen as its parent for the dialogs it opens.
    OtherFormsActions actions(&screen);
    actions.setApplication(c.id, c.stare, c.tipPers);
    actions.run(QString::fromLatin1(name));
}

// The sheet selected in the screen's sheets grid (its rows are the current
// application's sheets, newest first); 0 when none.
long long selectedSheet(RecordsScreen& screen, long long idCere) {
    // Gives 0 when the screen has no sheets grid or no row is selected.
    const int row = screen.FiseV ? screen.FiseV->currentRow() : -1;
    if (row < 0) return 0;
    // The grid is queried again and the selected row index is mapped to an id, so this depends on
    // recordSheetsGrid listing sheets in the same order the screen shows them.
    const applications::Grid g = applications::recordSheetsGrid(screen.store(), idCere);
    return row < static_cast<int>(g.ids.size()) ? g.ids[static_cast<std::size_t>(row)] : 0;
}

// Runs one of the sheet panel's buttons on the screen's current application
// and selected sheet.
void runSheetButton(RecordsScreen& screen, bool (FieldSheetPanel::*click)(), bool needsSheet) {
    const Current c = currentOf(screen);
    // Kept hidden; setApplication already queries the store through reload.
    FieldSheetPanel panel(&screen);
    panel.hide();
    panel.setApplication(c.id, c.stare);
    if (needsSheet) {
        const long long sheet = selectedSheet(screen, c.id);
        // Edit, delete and print do nothing without a selected sheet; adding goes ahead without
        // one.
        if (sheet <= 0) return;
        // Selecting the sheet here is what makes currentSheet return it inside the click handler.
        panel.reload(sheet);
    }
    (panel.*click)();
}

}  // namespace

void registerDecisionActionsInRecords() {
    registerRecordsAction("Adauga Fisa", [](RecordsScreen& s) { runSheetButton(s, &FieldSheetPanel::AddFisaBClick, false); });
    registerRecordsAction("Modifica Fisa", [](RecordsScreen& s) { runSheetButton(s, &FieldSheetPanel::EditFisaBClick, true); });
    registerRecordsAction("Sterge Fisa", [](RecordsScreen& s) { runSheetButton(s, &FieldSheetPanel::DelFisaBClick, true); });
    registerRecordsAction("Listeaza Fisa", [](RecordsScreen& s) { runSheetButton(s, &FieldSheetPanel::ListFisaBClick, true); });
    for (const decisions::ReferralKindInfo& info : decisions::referralKinds()) {
        const decisions::ReferralKind kind = info.kind;
        // List kinds go through the range-then-parameters flow and the others print only the
        // current application's referral, the same split the referral menu makes.
        const bool list = info.isList();
        registerRecordsAction(std::string(info.caption), [kind, list](RecordsScreen& screen) {
            const Current c = currentOf(screen);
            ReferralActions actions(&screen);
            actions.setApplication(c.id, c.stare, c.tajut);
            if (list)
                actions.referat1Click(kind);
            else
                actions.referat5Click(kind);
        });
    }
    registerRecordsAction("Adeverinte", [](RecordsScreen& s) { runOtherForm(s, "AdevB"); });
    registerRecordsAction("Notificari Ore de munca", [](RecordsScreen& s) { runOtherForm(s, "Notificarioredemunca1"); });
    registerRecordsAction("Raport de Sinteza", [](RecordsScreen& s) { runOtherForm(s, "SpeedButton1"); });
    // The items of "Alte formulare", by their place in the screen's menu.
    static const std::pair<const char*, const char*> kOtherForms[] = {
        {"Anexa 3 - Declaratie pe proprie raspundere - Venit", "Anexa3"},
        {"Anexa 5 - Declaratie pe proprie raspundere - Modificari", "Anexa5"},
        {"Anexa 12 - Cerere ajutor urgenta", "Anexa12"},
        {"Plan de interventie/Pentru Adulti/in format Word", "PlanIntAdB"},
        {"Plan de interventie/Pentru Adulti/in format Excel", "PlanIntAdXB"},
        {"Plan de interventie/Pentru Familia cu copii/in format Word", "PlanIntFamB"},
        {"Plan de interventie/Pentru Familia cu copii/in format Excel", "PlanIntFamXB"},
        {"Plan de interventie/Modelul 2", "PlanInt2B"},
    };
    // name = name copies the pointer into the lambda because C++17 lambdas cannot capture a
    // structured binding; the strings are literals, so they outlive every call.
    for (const auto& [item, name] : kOtherForms)
        registerRecordsAction(item, [name = name](RecordsScreen& s) { runOtherForm(s, name); });
}

}  // namespace qor::ui
