#pragma once
// The menus of documents: "Formulare" and "Legislatie" (the built-in
// reference documents) and "Modele de Listare" (each editable model, with
// "Modifica modelul" and "Refa modelul initial").
#include <QString>
#include <vector>

class QMenu;
class QWidget;

namespace qor::ui {

struct ReferenceDocument {
    const char* menu;      // "Formulare" or "Legislatie"
    const char* entry;     // the menu entry
    const char* name;      // the built-in file's name
    const char* base;      // the generated file's name and extension
    const char* ext;
};
const std::vector<ReferenceDocument>& referenceDocuments();

void addReferenceMenus(QMenu* reports, QWidget* parent);
void addModelsMenu(QMenu* utilities, QWidget* parent);

}  // namespace qor::ui
