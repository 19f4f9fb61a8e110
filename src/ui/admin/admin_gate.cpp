/*
 * Decides whether the administration screen may open, and opens it. The stored password is read,
 * the user is asked only when password::needsPrompt says so, and password::gate turns the pair
 * into one outcome, which each case maps to a message and a yes or no. The reminder and the opener
 * pass on the screen's endProgram answer from its modal run.
 */
#include "ui/admin/admin_gate.h"

#include <exception>

#include "admin/admin_checks.h"
#include "ui/admin/admin_messages.h"
#include "ui/admin/admin_screen.h"
#include "admin/admin_values.h"
#include "admin/password/password.h"
#include "ui/app/run_context.h"
#include "ui/app/ui_services.h"

namespace qor::ui {

bool passAdministrationGate(QWidget* parent) {
    std::string stored;
    // A failure to read the settings is swallowed, so the gate goes on with an empty stored text.
    try {
        stored = password::storedPassword(run().settings());
    } catch (const std::exception&) {
    }
    std::optional<std::string> typed;
    if (password::needsPrompt(stored)) {
        const std::optional<QString> t = prompts().askPassword(parent);
        // A cancelled prompt leaves typed without a value, unlike an empty text typed.
        if (t) typed = t->toStdString();
    }
    switch (password::gate(stored, typed)) {
        case password::GateResult::NoPassword:
            prompts().message(QStringLiteral("Administrare"), QStringLiteral("\n    ATENTIE!\nNu aveti nici o parola!"),
                              MessageKind::Warning);
            return true;
        case password::GateResult::Cancelled:
            return false;
        case password::GateResult::EmptyTyped:
            // A password is set: an empty one opens nothing, and the message
            // says so after the usual greeting.
            prompts().message(QStringLiteral("Bine ati venit!"),
                              QStringLiteral("Nu aveti dreptul sa modificati datele!\n"
                                             "Butoanele de lucru raman ascunse pana cand scrieti parola."),
                              MessageKind::Warning);
            return false;
        case password::GateResult::Wrong:
            prompts().message(QStringLiteral("Greseala!"), QStringLiteral("PAROLA INCORECTA !"), MessageKind::Error);
            return false;
        case password::GateResult::Correct:
            return true;
    }
    // Reached only for a result outside the listed cases, and the gate stays closed.
    return false;
}

bool remindUnitName(QWidget* parent) {
    const auto values = currentAdminValues();
    // With no current values loaded, the unit name is checked as empty.
    const auto m = admin::unitNameReminder(values ? values->unitate : std::string(), "Administrare");
    if (!m) return false;
    // Nu leaves the program running; Da opens the screen and passes on whether the program must
    // end.
    return confirmed(*m) && openAdministration(parent);
}

void reloadAdministration() { reloadCurrentAdminValues(run().settings()); }

bool openAdministration(QWidget* parent) {
    AdminScreen screen(parent);
    screen.exec();
    return screen.endProgram();
}

}  // namespace qor::ui
