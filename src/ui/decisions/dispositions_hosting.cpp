#include "ui/decisions/dispositions_hosting.h"

#include "ui/app/run_context.h"
#include "ui/applications/records_screen.h"
#include "ui/decisions/dispositions_panel.h"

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
        c.author = [&env] { return decisions::Author{env.user, env.now()}; };
        c.today = [&env] { return env.now().date; };
        panel->setContext(c);
        QObject::connect(panel, &DispositionsPanel::changed, &screen,
                         [&screen, panel] { screen.reload(panel->application()); });
        return RecordsPanel{panel, [panel](long long id, bool has) { panel->setApplication(id, has); }};
    });
}

}  // namespace qor::ui
