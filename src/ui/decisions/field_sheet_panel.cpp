/*
 * Lists one application's field sheets in a tree and drives adding, editing, deleting and printing
 * them through the core sheet functions. setApplication stores the application id and state, then
 * rebuilds the list through reload, which also resets the buttons. Every button handler runs its
 * work inside guarded, so a thrown std::exception becomes an error message and a false result.
 * Adding and editing both prepare a FieldSheetEditor, show it in the one shared AddFisaDialog,
 * write it, reload with the affected sheet selected and emit changed.
 */
#include "ui/decisions/field_sheet_panel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "decisions/field_sheet.h"
#include "ui/decisions/field_sheet_editor.h"
#include "ui/decisions/referral_context.h"

namespace qor::ui {

using namespace qor::decisions;

namespace {

constexpr auto kCaption = "Fisa de verificare in teren";

// Returns what f returns, but any std::exception f throws is shown as an error under the sheet
// caption and turned into false, so a failed store or print call never leaves a button handler;
// other exception types are not caught.
template <class F>
bool guarded(F&& f) {
    try {
        return f();
    } catch (const std::exception& e) {
        prompts().message(QString::fromLatin1(kCaption), qs(e.what()), MessageKind::Error);
        return false;
    }
}

}  // namespace

FieldSheetPanel::FieldSheetPanel(QWidget* parent) : QWidget(parent) {
    auto* title = new QLabel(QStringLiteral("   FISE DE VERIFICARE IN TEREN"), this);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    List = new QTreeWidget(this);
    List->setObjectName(QStringLiteral("FiseList"));
    List->setRootIsDecorated(false);
    List->setAllColumnsShowFocus(true);
    List->setHeaderLabels({QStringLiteral("Expi-\nrat"), QStringLiteral("Suspi-\nciuni"), QStringLiteral("Numar"),
                           QStringLiteral("Din data"), QStringLiteral("Perioada verificarii"),
                           QStringLiteral("Operator")});
    List->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    AddFisaB = new QPushButton(QStringLiteral("Adauga Fisa"), this);
    EditFisaB = new QPushButton(QStringLiteral("Modifica Fisa"), this);
    DelFisaB = new QPushButton(QStringLiteral("Sterge Fisa"), this);
    ListFisaB = new QPushButton(QStringLiteral("Listeaza Fisa"), this);
    // One dialog is built here and reused for both adding and editing; each handler sets the
    // header text on the editor it passes in.
    Editor = new AddFisaDialog(this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {AddFisaB, EditFisaB, DelFisaB, ListFisaB}) buttons->addWidget(b);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addWidget(List, 1);
    lay->addLayout(buttons);
    connect(AddFisaB, &QPushButton::clicked, this, [this] { AddFisaBClick(); });
    connect(EditFisaB, &QPushButton::clicked, this, [this] { EditFisaBClick(); });
    connect(DelFisaB, &QPushButton::clicked, this, [this] { DelFisaBClick(); });
    connect(ListFisaB, &QPushButton::clicked, this, [this] { ListFisaBClick(); });
    // A double-click edits only while EditFisaB is enabled, that is, while the list holds at least
    // one row.
    connect(List, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (EditFisaB->isEnabled()) EditFisaBClick();
    });
    // With idCere_ still 0 and the list empty, all four buttons start disabled.
    updateButtons();
}

void FieldSheetPanel::setApplication(long long idCere, int stare) {
    idCere_ = idCere;
    stare_ = stare;
    reload();
}

void FieldSheetPanel::reload(long long idFisa) {
    List->clear();
    // With no application the list simply stays empty.
    if (idCere_ != 0) {
        guarded([&] {
            // The current local date goes into the query along with the application id.
            for (const FieldSheetListRow& r : fieldSheetRows(run().store(), idCere_, localNow().date)) {
                auto* item = new QTreeWidgetItem(List, {qs(r.expirat), qs(r.suspiciuni), QString::number(r.nrF),
                                                        qs(dateText(r.dataF)), qs(r.perioada), qs(r.operatorName)});
                // The sheet id is stored in column 0 under Qt::UserRole; currentSheet reads it
                // back from there.
                item->setData(0, Qt::UserRole, r.idFisa);
                if (r.idFisa == idFisa) List->setCurrentItem(item);
            }
            return true;
        });
    }
    // If nothing matched idFisa, or a throw stopped the loop after some rows were added, the first
    // row present is selected.
    if (!List->currentItem() && List->topLevelItemCount() > 0) List->setCurrentItem(List->topLevelItem(0));
    updateButtons();
}

long long FieldSheetPanel::currentSheet() const {
    const QTreeWidgetItem* item = List->currentItem();
    return item ? item->data(0, Qt::UserRole).toLongLong() : 0;
}

void FieldSheetPanel::updateButtons() {
    // Adding needs an application and a state that fieldSheetAddAllowed accepts, while edit,
    // delete and print only need a row in the list and do not look at stare_.
    AddFisaB->setEnabled(idCere_ != 0 && fieldSheetAddAllowed(stare_));
    const bool any = List->topLevelItemCount() > 0;
    EditFisaB->setEnabled(any);
    DelFisaB->setEnabled(any);
    ListFisaB->setEnabled(any);
}

bool FieldSheetPanel::AddFisaBClick() {
    return guarded([&] {
        ReferralUiContext ui;
        FieldSheetEditor e;
        // The core fills the editor from the store, the settings and today's date before the
        // dialog shows it.
        prepareFieldSheet(e, ui.ctx.store, ui.ctx.settings, ui.ctx.now.date);
        e.header = "Adaugare Fisa";
        // Cancelling returns false before anything is written.
        if (!Editor->edit(e)) return false;
        // addFieldSheet returns the new sheet's id, which reload then selects.
        const long long id = addFieldSheet(ui.ctx, e, idCere_, ui.ctx.admin.operatorName);
        reload(id);
        emit changed();
        return true;
    });
}

bool FieldSheetPanel::EditFisaBClick() {
    const long long idFisa = currentSheet();
    // With no selection this returns false without opening the store.
    if (idFisa == 0) return false;
    return guarded([&] {
        ReferralUiContext ui;
        auto row = ui.ctx.store.queryOne("SELECT * FROM FiseV WHERE idFisa = ?", store::Params{store::Value(idFisa)});
        // A sheet that is no longer in FiseV gives false with no message.
        if (!row) return false;
        FieldSheetEditor e;
        prepareFieldSheet(e, ui.ctx.store, ui.ctx.settings, ui.ctx.now.date);
        e.header = "Modificare Fisa";
        // prepareFieldSheet runs first, as for adding, and then the stored row is loaded into the
        // editor.
        loadFieldSheet(e, *row);
        if (!Editor->edit(e)) return false;
        editFieldSheet(ui.ctx, e, idFisa, ui.ctx.admin.operatorName);
        reload(idFisa);
        emit changed();
        return true;
    });
}

bool FieldSheetPanel::DelFisaBClick() {
    const long long idFisa = currentSheet();
    if (idFisa == 0) return false;
    return guarded([&] {
        ReferralUiContext ui;
        if (!deleteFieldSheet(ui.ctx, idFisa)) return false;
        List->setCurrentItem(nullptr);
        // Without an id, reload selects the first remaining sheet, if any.
        reload();
        emit changed();
        return true;
    });
}

bool FieldSheetPanel::ListFisaBClick() {
    const long long idFisa = currentSheet();
    if (idFisa == 0) return false;
    return guarded([&] {
        ReferralUiContext ui;
        // True only when printFieldSheet returns a non-empty result; no reload or changed signal
        // follows a print.
        return !printFieldSheet(ui.ctx, idFisa).empty();
    });
}

}  // namespace qor::ui
