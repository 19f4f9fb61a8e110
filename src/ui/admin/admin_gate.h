#pragma once
// The administration gate, the reminder to fill in the unit name and the
// opening of the administration screen.
class QWidget;

namespace qor::ui {

// AdministrationButton while locked: true when the gate is passed (no
// password stored, after the warning; or the right password).
bool passAdministrationGate(QWidget* parent);

// RemindUnitName: asks to fill in the unit name when it is empty and opens
// the administration screen on Da.
// Returns true when the program must end (the server path was changed).
bool remindUnitName(QWidget* parent);

// OpenAdministration: the screen, modally; saves on "&Memoreaza", reloads
// the values otherwise.
// Returns true when the program must end (the server path was changed).
bool openAdministration(QWidget* parent);

// Loads the current administration values from the settings.
void reloadAdministration();

}  // namespace qor::ui
