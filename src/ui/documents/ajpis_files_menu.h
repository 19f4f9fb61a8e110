#pragma once
// The reports menu's exports for other institutions: "AJPIS/Raport AJPIS
// Vrancea" (the status files for the county payment agency) and "Formularul
// F 2201 ANAF - XML" (the tax authority's form).
#include <QString>

class QWidget;

namespace qor::ui {

inline constexpr const char* kAjpisFilesAction = "Rapoarte/AJPIS/Raport AJPIS Vrancea";
inline constexpr const char* kF2201Action = "Rapoarte/Formularul F 2201 ANAF - XML";

// Registers both entries by their menu paths.
void registerAjpisFileReports();

void runAjpisFiles(QWidget* parent);
void runF2201(QWidget* parent);

}  // namespace qor::ui
