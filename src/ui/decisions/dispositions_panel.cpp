/*
 * Shows the current application's dispositions in a ten-column table and runs add, delete,
 * renumber and print on the selected one. setContext and setApplication both end in reload, which
 * re-reads the application's STARE and the rows from dispositionList, then refreshes the buttons.
 * Each disposition id rides on its first cell's UserRole, which selectedDisposition reads back.
 * Adding chains TAddDisp, chooseApplications and recordDisposition. Add, delete and renumber emit
 * changed only when the decisions call reports success, so the host re-reads its lists only then.
 */
#include "ui/decisions/dispositions_panel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "admin/admin_values.h"
#include "core/settings.h"
#include "core/text.h"
#include "decisions/disposition_print.h"
#include "decisions/renumbering.h"
#include "store/store.h"
#include "ui/app/ui_services.h"
#include "ui/decisions/disposition_dialogs.h"

namespace qor::ui {

using namespace qor::decisions;

DispositionsPanel::DispositionsPanel(QWidget* parent) : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Caption = new QLabel(QStringLiteral("   DISPOZITII EMISE"), this);
    QFont f = Caption->font();
    f.setBold(true);
    Caption->setFont(f);
    lay->addWidget(Caption);
    // Ten columns, matching the ten header labels below and the ten cells built per row in reload.
    List = new QTableWidget(0, 10, this);
    List->setHorizontalHeaderLabels({QStringLiteral("Dispozitia"), QStringLiteral("Comuna"), QStringLiteral("Nr."),
                                     QStringLiteral("Data"), QStringLiteral("Incepand cu"), QStringLiteral("Pana la"),
                                     QStringLiteral("Ajutor incl."), QStringLiteral("Ajutor fam."),
                                     QStringLiteral("Total"), QStringLiteral("Motivul")});
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->verticalHeader()->hide();
    List->horizontalHeader()->setStretchLastSection(true);
    lay->addWidget(List, 1);
    auto* buttons = new QHBoxLayout;
    AddDispB = new QPushButton(QStringLiteral("Adauga Dispozitie"), this);
    DelDispB = new QPushButton(QStringLiteral("Sterge Dispozitie"), this);
    SchimbaNumarB = new QPushButton(QStringLiteral("Schimba Nr./Data"), this);
    ListDispB = new QPushButton(QStringLiteral("Listeaza Dispozitie"), this);
    for (QPushButton* b : {AddDispB, DelDispB, SchimbaNumarB, ListDispB}) buttons->addWidget(b);
    lay->addLayout(buttons);
    connect(AddDispB, &QPushButton::clicked, this, &DispositionsPanel::AddDispBClick);
    connect(DelDispB, &QPushButton::clicked, this, &DispositionsPanel::DelDispBClick);
    connect(SchimbaNumarB, &QPushButton::clicked, this, &DispositionsPanel::SchimbaNumarBClick);
    connect(ListDispB, &QPushButton::clicked, this, &DispositionsPanel::ListDispBClick);
    // At construction ctx_.store is null and the table is empty, so all four buttons start
    // disabled.
    updateButtons();
}

void DispositionsPanel::setContext(Context c) {
    ctx_ = std::move(c);
    reload();
}

void DispositionsPanel::setApplication(long long idCere, bool listHasApplications) {
    idCere_ = idCere;
    // An id of 0 means no application, so listHasApplications_ is false whatever the caller
    // passed; addDispEnabled then sees that.
    listHasApplications_ = listHasApplications && idCere != 0;
    reload();
}

long long DispositionsPanel::selectedDisposition() const {
    int r = List->currentRow();
    // 0 means nothing selected (no current row or no first-column item); every action returns
    // early on 0.
    if (r < 0 || !List->item(r, 0)) return 0;
    return List->item(r, 0)->data(Qt::UserRole).toLongLong();
}

void DispositionsPanel::reload() {
    // Clearing first means a missing store or an id of 0 leaves an empty table, stare_ 0 and only
    // the rule-driven Add state.
    List->setRowCount(0);
    stare_ = 0;
    if (ctx_.store && idCere_ != 0) {
        // If the application row isn't found, stare_ stays 0.
        if (auto r = ctx_.store->queryOne("SELECT STARE FROM Cereri WHERE IDCERE = ?", {idCere_}))
            stare_ = r->int32("STARE");
        const auto rows = dispositionList(*ctx_.store, idCere_);
        List->setRowCount(static_cast<int>(rows.size()));
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const DispositionRow& d = rows[static_cast<std::size_t>(i)];
            const QStringList cells = {qs(d.kindName),
                                       qs(d.comuna),
                                       QString::number(d.nrD),
                                       d.dataD ? qs(formatDate(*d.dataD)) : QString(),
                                       d.dataStart ? qs(formatDate(*d.dataStart)) : QString(),
                                       qs(d.expiry),
                                       QString::number(d.ajutInc),
                                       QString::number(d.ajutFam),
                                       QString::number(d.qor),
                                       qs(d.motiv)};
            for (int c = 0; c < cells.size(); ++c) {
                auto* item = new QTableWidgetItem(cells[c]);
                // Only column 0 carries the disposition id; selectedDisposition reads it from
                // there whichever cell is clicked.
                if (c == 0) item->setData(Qt::UserRole, d.idDisp);
                List->setItem(i, c, item);
            }
        }
        // Selecting the first row lets Delete, Renumber and Print act at once without a click.
        if (!rows.empty()) List->setCurrentCell(0, 0);
    }
    updateButtons();
}

void DispositionsPanel::updateButtons() {
    // Delete, renumber and print need only a row to exist; Add also needs a store and the
    // addDispEnabled rule on the list flag and STARE.
    const bool has = List->rowCount() > 0;
    AddDispB->setEnabled(ctx_.store && addDispEnabled(listHasApplications_, stare_));
    DelDispB->setEnabled(has);
    SchimbaNumarB->setEnabled(has);
    ListDispB->setEnabled(has);
}

void DispositionsPanel::AddDispBClick() {
    if (!ctx_.store || idCere_ == 0) return;
    store::Store& s = *ctx_.store;
    auto app = s.queryOne("SELECT STARE, TAJUT, NRC, DATAC, NUMES, PRENUMES FROM Cereri WHERE IDCERE = ?", {idCere_});
    if (!app) return;
    TAddDisp::Header h{qs(app->text("NRC")),
                       app->date("DATAC") ? qs(formatDate(*app->date("DATAC"))) : QString(),
                       qs(trim(app->text("NUMES")) + " " + trim(app->text("PRENUMES")))};
    // Falls back to the local clock when the host gave no today function.
    const Date today = ctx_.today ? ctx_.today() : localNow().date;
    // The kinds handed to the dialog come from allowedKinds applied to the STARE and TAJUT read
    // just above.
    TAddDisp dlg(s, *ctx_.settings, allowedKinds(app->int32("STARE"), app->integer("TAJUT")), h, today, this);
    if (dlg.exec() != QDialog::Accepted) return;
    // ownRange is used only when no range dialog was injected through setRangeDialog.
    SelNrCRangeDialog ownRange(this);
    // An empty result (no applications chosen) ends the add before anything is recorded.
    auto apps = chooseApplications(s, dlg.form(), idCere_, prompts(), range_ ? *range_ : ownRange);
    if (!apps) return;
    // Without an author function an empty Author is passed to the change log.
    const Author who = ctx_.author ? ctx_.author() : Author{};
    auto rec = recordDisposition(s, *ctx_.settings, dlg.form(), *apps, idCere_, progress(), prompts(), who);
    // The table is reloaded whatever the outcome, but changed is emitted only when
    // recordDisposition reports success.
    reload();
    if (rec) emit changed();
}

void DispositionsPanel::DelDispBClick() {
    const long long id = selectedDisposition();
    if (!ctx_.store || id == 0) return;
    const Author who = ctx_.author ? ctx_.author() : Author{};
    if (deleteDisposition(*ctx_.store, *ctx_.settings, idCere_, id, prompts(), progress(), who)) {
        reload();
        emit changed();
    }
}

void DispositionsPanel::SchimbaNumarBClick() {
    const long long id = selectedDisposition();
    if (!ctx_.store || id == 0) return;
    // When openRenumber yields nothing, no dialog is shown.
    auto form = openRenumber(*ctx_.store, id);
    if (!form) return;
    TSchimbaNumar dlg(*ctx_.store, *form, this);
    if (dlg.exec() != QDialog::Accepted) return;
    const Author who = ctx_.author ? ctx_.author() : Author{};
    // applyRenumber receives the form as edited and accepted in the dialog, not the one
    // openRenumber returned.
    if (applyRenumber(*ctx_.store, *ctx_.settings, dlg.form(), prompts(), who)) {
        reload();
        emit changed();
    }
}

void DispositionsPanel::ListDispBClick() {
    const long long id = selectedDisposition();
    if (!ctx_.store || id == 0) return;
    // The button stays disabled until listDisposition returns, then is re-enabled.
    ListDispB->setEnabled(false);
    // Falls back to currentAdminValues when the host gave no admin function; the shared_ptr keeps
    // the values alive through the listing.
    std::shared_ptr<const AdminValues> admin = ctx_.admin ? ctx_.admin() : currentAdminValues();
    listDisposition(*ctx_.store, *admin, id, ctx_.dataDir, ctx_.programDir, prompts(), opener());
    ListDispB->setEnabled(true);
}

}  // namespace qor::ui
