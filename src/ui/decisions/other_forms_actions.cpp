/*
 * Builds the records screen's "Alte formulare" popup menu and a table of actions by name, together
 * with the two small choice dialogs that the plan and synthesis actions open. Each menu item goes
 * through add, which stores its QAction and its function under the same object name, so triggering
 * the item and run(name) reach the same code; AdevB, AlteF and SpeedButton1 exist only in the
 * table. setApplication has to come first: while idCere_ is 0 the certificate, Word and workbook
 * actions return without doing anything. runDialog and runList decide how the dialogs are shown.
 */
#include "ui/decisions/other_forms_actions.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "decisions/intervention_plan.h"
#include "decisions/other_forms.h"
#include "decisions/synthesis_report.h"
#include "ui/decisions/certificate_dialogs.h"
#include "ui/decisions/certificate_ui_context.h"

namespace qor::ui {

namespace f = decisions::forms;

namespace {

// Data0 is today when the program starts and keeps what was chosen.
QDate& keptData0() {
    // A function-local static, set to today's date on the first call and reassigned only by a
    // passing SynthesisDialog::save, so the chosen date lasts for the rest of the program run.
    static QDate d = QDate::currentDate();
    return d;
}

// The save button is the default, so Enter calls save, which decides for itself whether to accept;
// the cancel button rejects straight away.
QHBoxLayout* saveCloseButtons(QDialog* d, const QString& saveText, std::function<void()> save) {
    auto* ok = new QPushButton(saveText);
    ok->setObjectName("SaveBut");
    ok->setDefault(true);
    auto* close = new QPushButton("&Renunt");
    close->setObjectName("CloseBut");
    QObject::connect(ok, &QPushButton::clicked, d, std::move(save));
    QObject::connect(close, &QPushButton::clicked, d, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(close);
    return row;
}

}  // namespace

PlanChaptersDialog::PlanChaptersDialog(bool family, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Plan de interventie");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Alegeti ce puncte punem in plan"));
    int n = 0;
    for (const std::string& c : f::planChapters(family)) {
        auto* box = new QCheckBox(qs(c));
        ++n;
        // For non-family plans the names skip one number from the third chapter on: chapters 1, 2,
        // 3 and 4 become Pct1, Pct2, Pct4 and Pct5. Family plans number straight through.
        box->setObjectName(QString("Pct%1").arg(!family && n >= 3 ? n + 1 : n));
        boxes_.push_back(box);
        layout->addWidget(box);
    }
    layout->addLayout(saveCloseButtons(this, "&Am ales", [this] { save(); }));
}

void PlanChaptersDialog::save() {
    std::vector<bool> checked;
    for (QCheckBox* b : boxes_) checked.push_back(b->isChecked());
    // The flags go in box order; when planChoice returns no value the dialog stays open.
    choice_ = f::planChoice(prompts(), checked);
    if (choice_) accept();
}

SynthesisDialog::SynthesisDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Raport de Sinteza");
    data0_ = new QDateEdit(keptData0());
    data0_->setObjectName("Data0");
    data0_->setDisplayFormat("dd.MM.yyyy");
    data0_->setCalendarPopup(true);
    perioada_ = new QLineEdit;
    perioada_->setObjectName("Perioada");
    perioada_->setMaxLength(21);
    nrC0_ = new QLineEdit;
    nrC0_->setObjectName("NrC0");
    nrC1_ = new QLineEdit;
    nrC1_->setObjectName("NrC1");
    auto* form = new QFormLayout;
    form->addRow("Data Raportului", data0_);
    form->addRow("Verificarile au fost facute in perioada", perioada_);
    form->addRow(new QLabel("Se elibereaza pentru Cererile:"));
    form->addRow("- incepand cu numarul", nrC0_);
    form->addRow("- terminand cu numarul", nrC1_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(saveCloseButtons(this, "&Am ales", [this] { save(); }));
}

void SynthesisDialog::save() {
    f::SynthesisChoice c;
    c.perioada = ss(perioada_->text());
    // A field that is not a number gives 0.
    c.nrC0 = nrC0_->text().trimmed().toLongLong();
    c.nrC1 = nrC1_->text().trimmed().toLongLong();
    auto p = f::acceptSynthesisChoice(c);
    // c.perioada is written back into the field after the check, so whatever acceptSynthesisChoice
    // leaves in it is what the user sees.
    perioada_->setText(qs(c.perioada));
    if (p) {
        // On a problem the dialog stays open and Data0 is not kept.
        prompts().showProblem(qs(p->text), nrC0_);
        return;
    }
    keptData0() = data0_->date();
    accept();
}

OtherFormsActions::OtherFormsActions(QWidget* owner) : QObject(owner), owner_(owner), menu_(new QMenu(owner)) {
    // By default both run the dialog modally; runDialog counts only Accepted as confirmed.
    runDialog = [](QDialog& d) { return d.exec() == QDialog::Accepted; };
    runList = [](CertificateListDialog& d) { d.exec(); };
    auto add = [this](QMenu* m, const QString& name, const QString& caption, std::function<void()> fn) {
        QAction* a = m->addAction(caption);
        a->setObjectName(name);
        items_.insert(name, a);
        actions_.insert(name, fn);
        // fn is captured by value, so the slot keeps working after add returns.
        connect(a, &QAction::triggered, this, [fn] { fn(); });
    };
    add(menu_, "Notificarioredemunca1", "Notificari Ore de munca", [this] { certificates(f::kTipNotificare); });
    menu_->addSeparator();
    const auto& forms = f::otherForms();
    const char* names[] = {"Anexa3", "Anexa5", "Anexa12"};
    for (int i = 0; i < 3; ++i)
        add(menu_, names[i], qs(std::string(forms[static_cast<std::size_t>(i)].caption)), [this, i] { wordForm(i); });
    QMenu* plan = menu_->addMenu("Plan de interventie");
    QMenu* adults = plan->addMenu("Pentru Adulti");
    add(adults, "PlanIntAdB", "in format Word", [this] { wordForm(3); });
    add(adults, "PlanIntAdXB", "in format Excel", [this] { workbookPlan(false); });
    QMenu* family = plan->addMenu("Pentru Familia cu copii");
    add(family, "PlanIntFamB", "in format Word", [this] { wordForm(4); });
    add(family, "PlanIntFamXB", "in format Excel", [this] { workbookPlan(true); });
    add(plan, "PlanInt2B", "Modelul 2", [this] { wordForm(5); });
    // These three names have no menu item and can only be reached through run().
    actions_.insert("AdevB", [this] { certificates(f::kTipAdeverinta); });
    actions_.insert("AlteF", [this] { showMenu(nullptr); });
    actions_.insert("SpeedButton1", [this] { synthesis(); });
}

void OtherFormsActions::setApplication(long long idCere, int stare, int tipPers) {
    idCere_ = idCere;
    stare_ = stare;
    tipPers_ = tipPers;
    // Only the notifications item is switched here, and it needs both an application and a
    // positive state.
    item("Notificarioredemunca1")->setEnabled(idCere > 0 && stare > 0);
}

bool OtherFormsActions::run(const QString& name) {
    auto it = actions_.find(name);
    if (it == actions_.end()) return false;
    (*it)();
    return true;
}

void OtherFormsActions::showMenu(QWidget* button) {
    // Without a button the menu opens at the mouse cursor.
    QPoint at = button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos();
    menu_->popup(at);
}

void OtherFormsActions::certificates(int tip) {
    // The same condition that enables the notifications item; it also guards AdevB, which has no
    // item to disable.
    if (idCere_ == 0 || stare_ <= 0) return;
    CertificateListDialog d(idCere_, tip, stare_, owner_);
    runList(d);
}

void OtherFormsActions::wordForm(int form) {
    if (idCere_ == 0) return;
    FormsUiContext ui;
    // at() throws std::out_of_range for an index beyond the list.
    f::printOtherForm(ui.ctx, f::otherForms().at(static_cast<std::size_t>(form)).form, idCere_);
}

void OtherFormsActions::workbookPlan(bool family) {
    if (idCere_ == 0) return;
    PlanChaptersDialog d(family, owner_);
    // Both checks are needed because a replaced runDialog can confirm without save ever having set
    // a choice.
    if (!runDialog(d) || !d.choice()) return;
    FormsUiContext ui;
    f::printWorkbookPlan(ui.ctx, family, idCere_, *d.choice());
}

// Runs with or without a current application; idCere_ is not checked.
void OtherFormsActions::synthesis() {
    SynthesisDialog d(owner_);
    if (!runDialog(d)) return;
    f::SynthesisChoice c;
    // The choice is rebuilt from the widgets after the dialog closes, and acceptSynthesisChoice is
    // applied to it again with its result ignored.
    c.data0 = Date{d.data0()->date().year(), d.data0()->date().month(), d.data0()->date().day()};
    c.perioada = ss(d.perioada()->text());
    c.nrC0 = d.nrC0()->text().trimmed().toLongLong();
    c.nrC1 = d.nrC1()->text().trimmed().toLongLong();
    f::acceptSynthesisChoice(c);
    FormsUiContext ui;
    f::printSynthesisReport(ui.ctx, c);
}

}  // namespace qor::ui
