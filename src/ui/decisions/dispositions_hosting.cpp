/*
 * Registers two things with the records screen: a factory for the dispositions panel, and one
 * action per referral kind plus three other-form actions. The factory builds the panel's Context
 * from the screen's environment. It also connects the panel's changed() back to a screen reload of
 * the same application. Each action reads the current row through currentOf, then builds a
 * short-lived actions object that acts only on that application.
 */
#include "ui/decisions/dispositions_hosting.h"

#include "ui/app/run_context.h"
#include "ui/applications/records_screen.h"
#include "ui/decisions/dispositions_panel.h"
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
        // Both lambdas hold env by reference and call env.now() each time they run, so each
        // disposition is stamped with the time of that action, not the time the panel was created.
        c.author = [&env] { return decisions::Author{env.user, env.now()}; };
        c.today = [&env] { return env.now().date; };
        panel->setContext(c);
        QObject::connect(panel, &DispositionsPanel::changed, &screen,
                         [&screen, panel] { screen.reload(panel->application()); });
        // The returned setter is what the screen calls as its current application changes; has is
        // passed on as listHasApplications.
        return RecordsPanel{panel, [panel](long long id, bool has) { panel->setApplication(id, has); }};
    });
}

namespace {

// Fields of the records screen's current row, all left at 0 when no row is current.
struct Current {
    long long id = 0;
    int stare = 0, tipPers = 0;
    long long tajut = 0;
};

// With no current row the actions receive application id 0 and zero state, person type and aid
// type.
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

// name picks which form OtherFormsActions runs; the actions object is local, so it exists only for
// this one call.
void runOtherForm(RecordsScreen& screen, const char* name) {
    const Current c = currentOf(screen);
    OtherFormsActions actions(&screen);
    actions.setApplication(c.id, c.stare, c.tipPers);
    actions.run(QString::fromLatin1(name));
}

}  // namespace

void registerDecisionActionsInRecords() {
    for (const decisions::ReferralKindInfo& info : decisions::referralKinds()) {
        // kind and list are copied out of info and captured by value, so each registered lambda
        // keeps its own kind after the loop ends.
        const decisions::ReferralKind kind = info.kind;
        const bool list = info.isList();
        registerRecordsAction(std::string(info.caption), [kind, list](RecordsScreen& screen) {
            const Current c = currentOf(screen);
            ReferralActions actions(&screen);
            actions.setApplication(c.id, c.stare, c.tajut);
            // List kinds go through referat1Click, every other kind through referat5Click.
            if (list)
                actions.referat1Click(kind);
            else
                actions.referat5Click(kind);
        });
    }
    registerRecordsAction("Adeverinte", [](RecordsScreen& s) { runOtherForm(s, "AdevB"); });
    registerRecordsAction("Notificari Ore de munca", [](RecordsScreen& s) { runOtherForm(s, "Notificarioredemunca1"); });
    registerRecordsAction("Raport de Sinteza", [](RecordsScreen& s) { runOtherForm(s, "SpeedButton1"); });
}

}  // namespace qor::ui
