/*
 * Lists the certificates or notifications of one application and edits one at a time; the checks
 * and storage are left to decisions::forms. CertificateListDialog reloads its rows after each add,
 * edit or delete and selects the row concerned. Its add and edit run a CertificateEditorDialog
 * through runEditor. When the editor is saved, the editor state and input() go to the forms layer.
 * Each action builds its own FormsUiContext, so the store, settings and office values are taken
 * afresh for each call.
 */
#include "ui/decisions/certificate_dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/decisions/certificate_ui_context.h"

namespace qor::ui {

namespace f = decisions::forms;

namespace {

// Field-by-field copies between the program's Date and QDate, with no validity check.
QDate qdate(const Date& d) { return QDate(d.year, d.month, d.day); }
Date date(const QDate& d) { return Date{d.year(), d.month(), d.day()}; }

}  // namespace

CertificateEditorDialog::CertificateEditorDialog(long long idCere, int tip, long long idAdev, QWidget* parent)
    : QDialog(parent) {
    FormsUiContext ui;
    // addCertificate passes idAdev 0, which opens an empty editor for a new entry. When no editor
    // comes back, the constructor stops here and every control stays null, so only opened() may be
    // used.
    editor_ = f::openCertificateEditor(ui.ctx, idCere, tip, idAdev);
    if (!editor_) return;
    const f::CertificateKind& k = f::certificateKind(tip);
    setWindowTitle(qs(editor_->caption));
    auto* form = new QFormLayout;
    nrA_ = new QLineEdit(QString::number(editor_->nrA));
    nrA_->setObjectName("NrA");
    nrA_->setMaxLength(10);
    dataA_ = new QDateEdit(qdate(editor_->dataA));
    dataA_->setObjectName("DataA");
    dataA_->setDisplayFormat("dd.MM.yyyy");
    dataA_->setCalendarPopup(true);
    serveste_ = new QComboBox;
    serveste_->setObjectName("Serveste");
    serveste_->setEditable(true);
    // The combo offers the servesteChoices values for this kind but stays editable for free text
    // of up to 100 characters.
    for (const std::string& s : f::servesteChoices(ui.ctx.store, tip)) serveste_->addItem(qs(s));
    serveste_->setCurrentText(qs(editor_->serveste));
    serveste_->lineEdit()->setMaxLength(100);
    form->addRow("&Numarul", nrA_);
    form->addRow("din &data", dataA_);
    auto* servesteLabel = new QLabel("&Serveste la");
    servesteLabel->setBuddy(serveste_);
    form->addRow(servesteLabel, serveste_);
    // Notifications have no Serveste field; it is hidden, but input() still reads its text.
    if (tip == f::kTipNotificare) {
        servesteLabel->hide();
        serveste_->hide();
    }
    auto* typeBox = new QGroupBox(qs(k.typeLabel));
    typeBox->setObjectName("TipA");
    common_ = new QRadioButton(qs(k.common));
    individual_ = new QRadioButton(qs(k.individual));
    auto* typeLayout = new QHBoxLayout(typeBox);
    typeLayout->addWidget(common_);
    typeLayout->addWidget(individual_);
    (editor_->common ? common_ : individual_)->setChecked(true);
    // typeFixed locks both radio buttons at the editor's choice.
    typeBox->setEnabled(!editor_->typeFixed);

    persons_ = new QTreeWidget;
    persons_->setObjectName("Persoane");
    persons_->setRootIsDecorated(false);
    persons_->setHeaderLabels({"Nume si prenume", "C.N.P.", "Calitate"});
    persons_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    persons_->setMinimumWidth(420);
    for (const f::CertificatePerson& p : editor_->persons)
        new QTreeWidgetItem(persons_, {qs(p.nume), qs(p.cnp), qs(f::personRole(p.tipAD))});
    // The editor's selected index is held to the last row: selected 5 with 3 persons makes the
    // third row current.
    if (persons_->topLevelItemCount() > 0)
        persons_->setCurrentItem(persons_->topLevelItem(std::min(editor_->selected, persons_->topLevelItemCount() - 1)));
    auto* personsBox = new QGroupBox("***  Alegeti persoana   ***");
    auto* personsLayout = new QVBoxLayout(personsBox);
    personsLayout->addWidget(persons_);
    // The person list is shown only for the individual type, and it follows that radio button from
    // then on.
    personsBox->setVisible(!editor_->common);
    connect(individual_, &QRadioButton::toggled, personsBox, &QWidget::setVisible);

    save_ = new QPushButton("&Memoreaza");
    save_->setDefault(true);
    auto* close = new QPushButton("&Renunt");
    connect(save_, &QPushButton::clicked, this, &CertificateEditorDialog::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(typeBox);
    layout->addWidget(personsBox);
    layout->addLayout(buttons);
}

f::CertificateInput CertificateEditorDialog::input() const {
    f::CertificateInput in;
    bool ok = false;
    // Text that is not a whole number, empty text included, goes to the checks as 0.
    in.nrA = nrA_->text().trimmed().toLongLong(&ok);
    if (!ok) in.nrA = 0;
    in.dataA = date(dataA_->date());
    in.serveste = ss(serveste_->currentText());
    in.common = common_->isChecked();
    // -1 when no person row is current.
    in.person = persons_->currentItem() ? persons_->indexOfTopLevelItem(persons_->currentItem()) : -1;
    return in;
}

void CertificateEditorDialog::save() {
    if (auto p = f::checkCertificate(*editor_, input())) {
        // A problem on any field other than NrA is shown at the person list.
        QWidget* at = p->field == "NrA" ? static_cast<QWidget*>(nrA_) : static_cast<QWidget*>(persons_);
        prompts().showProblem(qs(p->text), at);
        return;
    }
    accept();
}

CertificateListDialog::CertificateListDialog(long long idCere, int tip, int stare, QWidget* parent)
    : QDialog(parent), idCere_(idCere), tip_(tip), stare_(stare) {
    const f::CertificateKind& k = f::certificateKind(tip);
    setWindowTitle(qs(k.caption));
    // The default shows the editor modally; tests replace it to answer without a window.
    runEditor = [](CertificateEditorDialog& d) { return d.exec() == QDialog::Accepted; };
    header_ = new QLabel(qs(f::certificateHeader(run().store(), idCere)));
    auto* label = new QLabel(qs(k.listLabel));
    list_ = new QTreeWidget;
    list_->setObjectName("ListaAdev");
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({"Numar", "Data", "Pentru", "in calitate de", "Serveste la"});
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    add_ = new QPushButton("Adauga");
    add_->setObjectName("AddAdevB");
    edit_ = new QPushButton("Modifica");
    edit_->setObjectName("EditAdevB");
    del_ = new QPushButton("Sterge");
    del_->setObjectName("DelAdevB");
    print_ = new QPushButton("Listeaza");
    print_->setObjectName("ListAdevB");
    connect(add_, &QPushButton::clicked, this, &CertificateListDialog::addCertificate);
    connect(edit_, &QPushButton::clicked, this, &CertificateListDialog::editCertificate);
    connect(del_, &QPushButton::clicked, this, &CertificateListDialog::deleteCertificate);
    connect(print_, &QPushButton::clicked, this, &CertificateListDialog::printCertificate);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &CertificateListDialog::editCertificate);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, edit_, del_, print_}) buttons->addWidget(b);
    auto* close = new QPushButton("&Inchide");
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header_);
    layout->addWidget(label);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    resize(720, 380);
    // Nothing is chosen yet, so reload falls back to the first row.
    reload(0);
}

long long CertificateListDialog::current() const {
    QTreeWidgetItem* it = list_->currentItem();
    // Each row keeps its idAdev as UserRole data in column 0, set by reload.
    return it ? it->data(0, Qt::UserRole).toLongLong() : 0;
}

void CertificateListDialog::reload(long long select) {
    // The list is rebuilt from the store on every call. The wanted row is found by its idAdev; if
    // none matches, the first row becomes current.
    list_->clear();
    for (const f::CertificateListRow& r : f::certificateList(run().store(), idCere_, tip_)) {
        auto* it = new QTreeWidgetItem(list_, {QString::number(r.nrA), qs(f::dateText(r.dataA)), qs(r.pentru),
                                               qs(r.calitate), qs(r.serveste)});
        it->setData(0, Qt::UserRole, r.idAdev);
        if (r.idAdev == select) list_->setCurrentItem(it);
    }
    if (!list_->currentItem() && list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
    const bool any = list_->topLevelItemCount() > 0;
    // Adding depends only on the application's state; the other three buttons need at least one
    // row.
    add_->setEnabled(f::canAddCertificate(stare_));
    edit_->setEnabled(any);
    del_->setEnabled(any);
    print_->setEnabled(any);
}

void CertificateListDialog::addCertificate() {
    CertificateEditorDialog d(idCere_, tip_, 0, this);
    // Nothing is stored when the editor refused to open or was cancelled.
    if (!d.opened() || !runEditor(d)) return;
    FormsUiContext ui;
    auto id = f::addCertificate(ui.ctx, idCere_, tip_, d.editor(), d.input());
    // When addCertificate gives no id, reload(0) selects the first row.
    reload(id.value_or(0));
}

void CertificateListDialog::editCertificate() {
    const long long id = current();
    // current() is 0 when no row is current, so the actions do nothing on an empty list.
    if (id == 0) return;
    CertificateEditorDialog d(idCere_, tip_, id, this);
    if (!d.opened() || !runEditor(d)) return;
    FormsUiContext ui;
    f::editCertificate(ui.ctx, id, d.editor(), d.input());
    reload(id);
}

void CertificateListDialog::deleteCertificate() {
    const long long id = current();
    if (id == 0) return;
    FormsUiContext ui;
    // The list is reloaded only when deleteCertificate reports success.
    if (f::deleteCertificate(ui.ctx, id)) reload(0);
}

void CertificateListDialog::printCertificate() {
    const long long id = current();
    if (id == 0) return;
    // The button is disabled while printing runs and enabled again afterwards.
    print_->setEnabled(false);
    FormsUiContext ui;
    f::printCertificate(ui.ctx, id);
    print_->setEnabled(true);
}

}  // namespace qor::ui
