/*
 * Builds two groups of document menus. addReferenceMenus creates "Formulare" and "Legislatie"
 * under the reports menu and fills each with the matching rows of the static referenceDocuments
 * table. A row gets an action only when its built-in data exists. addModelsMenu builds a submenu
 * tree from modelTable(), with one level per item of menuLevels(), and puts an edit entry and a
 * restore entry at each leaf. A tree with no entries leaves "Modele de Listare" disabled with a
 * hint.
 */
#include "ui/documents/documents_menu.h"

#include <QMenu>

#include "ui/app/actions.h"
#include "ui/app/main_window.h"
#include "ui/app/run_context.h"
#include "ui/app/ui_services.h"
#include "documents/model_files.h"
#include "documents/model_table.h"

namespace qor::ui {

const std::vector<ReferenceDocument>& referenceDocuments() {
    // A function-local static built on the first call. Within each group, the order of the rows is
    // the order of the menu entries.
    static const std::vector<ReferenceDocument> docs = {
        {"Formulare", "Anexa 1 - Cerere", "Legis3", "Lege", ".pdf"},
        {"Formulare", "Anexa 5 - Declaratie modificari", "Anexa5", "Anexa5", ".rtf"},
        {"Formulare", "Formular Venit agricol", "Venit", "Venit", ".xls"},
        {"Legislatie", "Ordin M.M.S.S. 546/2024 - Dispozitii", "Legis6", "Lege", ".pdf"},
        {"Legislatie", "H.G. 1154/2022 - Norme metodologice", "Legis2", "Lege", ".pdf"},
        {"Legislatie", "Legea 193/2014 - forma din 19.11.2023", "Legis1", "Lege", ".pdf"},
    };
    return docs;
}

void addReferenceMenus(QMenu* reports, QWidget* parent) {
    (void)parent;
    for (const char* title : {"Formulare", "Legislatie"}) {
        QMenu* m = reports->addMenu(QString::fromUtf8(title));
        m->setToolTipsVisible(true);
        for (const ReferenceDocument& d : referenceDocuments()) {
            // Each group takes only the rows whose menu text equals its title, compared as
            // Latin-1.
            if (QLatin1String(d.menu) != QLatin1String(title)) continue;
            // Stays empty when the row has no built-in data, and is passed to addEntry in that
            // state.
            std::function<void()> action;
            if (builtinData(d.name)) {
                action = [d] {
                    // An empty path from OpenBuiltinDocument counts as a failure to write the
                    // document, reported under the entry's own title.
                    if (OpenBuiltinDocument(d.name, d.base, d.ext, run().values().programDir, opener()).empty()) {
                        prompts().message(QString::fromUtf8(d.entry),
                                          QStringLiteral("\nNu pot scrie documentul in dosarul Temp!"),
                                          MessageKind::Error);
                    }
                };
            }
            addEntry(m, QString::fromUtf8(d.entry), action);
        }
    }
}

void addModelsMenu(QMenu* utilities, QWidget* parent) {
    QMenu* models = utilities->addMenu(QStringLiteral("Modele de Listare"));
    models->setToolTipsVisible(true);
    for (const ModelEntry& e : modelTable()) {
        const std::vector<std::string> levels = menuLevels(e);
        // A model with no levels has no place in the tree and is skipped.
        if (levels.empty()) continue;
        QMenu* at = models;
        for (const std::string& level : levels) {
            QMenu* next = nullptr;
            // Looks for an existing submenu with the same text, so models that share leading
            // levels share those submenus instead of duplicating them.
            for (QAction* a : at->actions())
                if (a->menu() && a->text() == qs(level)) next = a->menu();
            if (!next) {
                next = at->addMenu(qs(level));
                next->setToolTipsVisible(true);
            }
            at = next;
        }
        // The entries keep this pointer into the table rather than a copy, so they rely on the
        // table staying alive as long as the menu.
        const ModelEntry* model = &e;
        addEntry(at, QStringLiteral("Modifica modelul"), [model] {
            EditModel(*model, run().values().dataDir, opener());
        });
        addEntry(at, QStringLiteral("Refa modelul initial"), [model] {
            RestoreModel(*model, run().values().dataDir, run().values().programDir, prompts(), opener());
        });
    }
    // Empty when no model produced levels. The submenu stays visible but disabled, with the hint
    // as both its tooltip and its status tip.
    if (models->isEmpty()) {
        QAction* a = models->menuAction();
        a->setEnabled(false);
        a->setToolTip(QString::fromUtf8(kNotYetHint));
        a->setStatusTip(QString::fromUtf8(kNotYetHint));
    }
    (void)parent;
}

}  // namespace qor::ui
