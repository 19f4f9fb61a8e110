#pragma once
// The dispositions panel inside the records screen ("Evidenta").

namespace qor::ui {

// Registers the panel with the records screen: it gets the screen's store,
// settings, clock and operator, follows the current application, and has the
// screen re-read its lists after a disposition is recorded, deleted or
// renumbered.
void registerDispositionsInRecords();

}  // namespace qor::ui
