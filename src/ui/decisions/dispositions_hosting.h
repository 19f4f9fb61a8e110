#pragma once
// What the records screen ("Evidenta") hosts from the decisions: the
// dispositions panel, and the referral, certificate, notification and
// synthesis-report actions its buttons and menu items run.

namespace qor::ui {

// Registers the panel with the records screen: it gets the screen's store,
// settings, clock and operator, follows the current application, and has the
// screen re-read its lists after a disposition is recorded, deleted or
// renumbered.
void registerDispositionsInRecords();

// Registers the actions of the referral items ("Referate de Aprobare", …),
// "Adeverinte", "Notificari Ore de munca" and "Raport de Sinteza" for the
// screen's current application.
void registerDecisionActionsInRecords();

}  // namespace qor::ui
