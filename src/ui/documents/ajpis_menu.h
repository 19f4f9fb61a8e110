#pragma once
// The reports menu's entries for AJPIS ("Borderou Ore de munca pentru AJPIS",
// "Anexa Acordari pe luni") and "Borderou acte care expira".

namespace qor::ui {

// Registers the three entries by their menu paths.
void registerAjpisReports();

}  // namespace qor::ui
