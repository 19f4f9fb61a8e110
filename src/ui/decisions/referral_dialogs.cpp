/*
 * Builds the two referral dialogs: SelReferatDialog edits a referral's number, dates and reason,
 * and SelNrRDialog takes a range of application numbers. In SelReferatDialog, choose() stores
 * pointers to the kind and the kept dates and fills the fields from prepareReferralParams. It then
 * runs the dialog modally, and amAles() copies the fields back into params_ for
 * confirmReferralParams to accept or refuse. SelNrRDialog keeps range_ across openings, so
 * choose() shows the last confirmed numbers and saveButClick() replaces them only after
 * checkReferralRange passes. Both dialogs accept only through their confirm button; Renunt
 * rejects.
 */
#include "ui/decisions/referral_dialogs.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "ui/app/keyboard.h"
#include "ui/app/run_context.h"
#include "ui/app/ui_services.h"

namespace qor::ui {

using namespace qor::decisions;

namespace {

// Digits only, at most ten. The validator also accepts an empty text, which toLongLong later reads
// as 0.
QLineEdit* numberField(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), e));
    e->setMaxLength(10);
    return e;
}

QDateEdit* dateField(QWidget* parent) {
    auto* d = new QDateEdit(parent);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d->setCalendarPopup(true);
    return d;
}

// Converts field by field between the core Date and QDate; an impossible day, such as 31 in month
// 2, gives an invalid QDate.
QDate toQDate(const Date& d) { return QDate(d.year, d.month, d.day); }
Date fromQDate(const QDate& d) { return Date{d.year(), d.month(), d.day()}; }

// Stretches on both sides centre the two buttons. The layout has no parent until the caller adds
// it to its own layout.
QHBoxLayout* buttonRow(QPushButton* ok, QPushButton* cancel) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addStretch();
    return row;
}

}  // namespace

SelReferatDialog::SelReferatDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Referate"));
    TitluL = new QLabel(this);
    TitluL->setObjectName(QStringLiteral("TitluL"));
    QFont f = TitluL->font();
    f.setBold(true);
    TitluL->setFont(f);
    NrRef = numberField(this);
    NrRef->setObjectName(QStringLiteral("NrRef"));
    DataRef = dateField(this);
    DataRef->setObjectName(QStringLiteral("DataRef"));
    DataStartL = new QLabel(this);
    DataStart = dateField(this);
    DataStart->setObjectName(QStringLiteral("DataStart"));
    MotivP = new QWidget(this);
    MotivE = new QLineEdit(MotivP);
    MotivE->setObjectName(QStringLiteral("MotivE"));
    auto* motivRow = new QHBoxLayout(MotivP);
    motivRow->setContentsMargins(0, 0, 0, 0);
    motivRow->addWidget(new QLabel(QStringLiteral("Motiv"), MotivP));
    motivRow->addWidget(MotivE, 1);
    MBut = new QPushButton(QStringLiteral("&Am ales"), this);
    CloseBut = new QPushButton(QStringLiteral("&Renunt"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("- incepand cu numarul"), NrRef);
    form->addRow(QStringLiteral("- din data de"), DataRef);
    form->addRow(DataStartL, DataStart);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(TitluL, 0, Qt::AlignHCenter);
    lay->addLayout(form);
    lay->addWidget(MotivP);
    lay->addLayout(buttonRow(MBut, CloseBut));
    // Roughly fifty average characters wide, so the reason row has a usable width when it is
    // shown.
    MotivE->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    connect(MBut, &QPushButton::clicked, this, &SelReferatDialog::amAles);
    connect(CloseBut, &QPushButton::clicked, this, &QDialog::reject);
    EnterMovesOn::install(this);
}

bool SelReferatDialog::choose(const ReferralKindInfo& kind, ReferralDates& kept) {
    // Both pointers are used by amAles while exec() below is running, so kind and kept must
    // outlive the modal dialog.
    kind_ = &kind;
    kept_ = &kept;
    const Settings settings = run().settings();
    // The prepared values come from the saved settings, the kind, the kept dates and today's local
    // date; every field below is filled from them.
    params_ = prepareReferralParams(settings, kind, kept, localNow().date);
    TitluL->setText(qs(kind.title));
    DataStartL->setText(qs(kind.startLabel));
    NrRef->setText(qs(params_.nrRef));
    DataRef->setDate(toQDate(params_.dataRef));
    DataStart->setDate(toQDate(params_.dataStart));
    MotivE->setText(qs(params_.motiv));
    // The reason row is shown only for kinds that ask for a reason. adjustSize then resizes the
    // dialog to fit whichever rows are visible.
    MotivP->setVisible(kind.asksReason);
    adjustSize();
    NrRef->setFocus();
    NrRef->selectAll();
    // Blocks until the dialog closes; the result is true only when amAles reached accept().
    return exec() == QDialog::Accepted;
}

void SelReferatDialog::amAles() {
    // Ignores a click that arrives before choose() has set the kind and the kept dates.
    if (!kind_ || !kept_) return;
    params_.nrRef = ss(NrRef->text());
    params_.dataRef = fromQDate(DataRef->date());
    params_.dataStart = fromQDate(DataStart->date());
    params_.motiv = ss(MotivE->text());
    try {
        const Settings settings = run().settings();
        // A returned problem keeps the dialog open, with the warning shown at the number field.
        // kept_ is passed by reference, so confirmation can update the kept dates.
        if (auto p = confirmReferralParams(settings, *kind_, params_, *kept_)) {
            prompts().showProblem(qs(p->text), NrRef);
            NrRef->setFocus();
            return;
        }
    } catch (const std::exception& e) {
        prompts().message(QStringLiteral("Referate"), qs(e.what()), MessageKind::Error);
        return;
    }
    accept();
}

SelNrRDialog::SelNrRDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Referate"));
    NrC0 = numberField(this);
    NrC0->setObjectName(QStringLiteral("NrC0"));
    NrC1 = numberField(this);
    NrC1->setObjectName(QStringLiteral("NrC1"));
    SaveBut = new QPushButton(QStringLiteral("&Am ales"), this);
    CloseBut = new QPushButton(QStringLiteral("&Renunt"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("- incepand cu numarul"), NrC0);
    form->addRow(QStringLiteral("- terminand cu numarul"), NrC1);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Cererile cu numerele de inregistrare:"), this));
    lay->addLayout(form);
    lay->addLayout(buttonRow(SaveBut, CloseBut));
    connect(SaveBut, &QPushButton::clicked, this, &SelNrRDialog::saveButClick);
    connect(CloseBut, &QPushButton::clicked, this, &QDialog::reject);
    EnterMovesOn::install(this);
}

bool SelNrRDialog::choose() {
    // range_ starts default-constructed and afterwards holds the last confirmed range, so a new
    // opening shows the previous choice.
    NrC0->setText(QString::number(range_.nrC0));
    NrC1->setText(QString::number(range_.nrC1));
    NrC0->setFocus();
    NrC0->selectAll();
    return exec() == QDialog::Accepted;
}

void SelNrRDialog::saveButClick() {
    // An empty field reads as 0 here.
    const ReferralRange typed{NrC0->text().toLongLong(), NrC1->text().toLongLong()};
    if (auto p = checkReferralRange(typed)) {
        prompts().showProblem(qs(p->text), NrC0);
        NrC0->setFocus();
        return;
    }
    // The range is stored only after the check passes, so a refused attempt or a cancel keeps the
    // previous range.
    range_ = typed;
    accept();
}

}  // namespace qor::ui
