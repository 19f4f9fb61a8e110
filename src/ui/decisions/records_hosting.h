#pragma once
// What the records screen ("Evidenta") hosts from the decisions: the
// dispositions panel, and the referral, certificate, notification and
// synthesis-report and field-sheet actions its buttons and menu items run.

namespace qor::ui {

// Registers the panel with the records screen: it gets the screen's store,
// settings, clock and operator, follows the current application, and has the
// screen re-read its lists after a disposition is recorded, deleted or
// renumbered.
void registerDispositionsInRecords();

// Registers the actions of the referral items ("Referate de Aprobare", …),
// "Adeverinte", "Raport de Sinteza", the items of "Alte formulare"
// ("Notificari Ore de munca", the declarations, the plans by their menu path
// "Plan de interventie/Pentru Adulti/in format Word", …) and the four sheet
// buttons ("Adauga Fisa", …) for the screen's current application and its
// selected sheet.
void registerDecisionActionsInRecords();

}  // namespace qor::ui
