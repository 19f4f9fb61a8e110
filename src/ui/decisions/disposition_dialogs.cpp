/*
 * Three dialogs over the dispositions core. TAddDisp edits a new disposition. TSelNrC picks a
 * range of application numbers and dates for common dispositions. TSchimbaNumar changes a
 * disposition's number and date. Each copies its controls into a core form or editor and runs a
 * core check; on a problem it shows the text at the named control and stays open, and only a clean
 * check accepts. TAddDisp treats its DispositionEditor as the source of truth: every change of
 * kind or date goes to the editor, and showForm rewrites the controls from the editor's form.
 */
#include "ui/decisions/disposition_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/settings.h"
#include "register/codes.h"
#include "ui/app/keyboard.h"
#include "ui/app/ui_services.h"

namespace qor::ui {

using namespace qor::decisions;

// These two conversions have external linkage, unlike the helpers in the anonymous namespace
// below.
QDate toQDate(const Date& d) { return QDate(d.year, d.month, d.day); }
Date fromQDate(const QDate& d) { return Date{d.year(), d.month(), d.day()}; }

namespace {

QDateEdit* dateEdit(QWidget* parent) {
    auto* e = new QDateEdit(parent);
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setCalendarPopup(true);
    e->setMinimumDate(QDate(1900, 1, 1));
    return e;
}

QLineEdit* numberEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setMaxLength(10);
    e->setAlignment(Qt::AlignRight);
    // Digits only, at most ten; the empty text is accepted too, so a field can be cleared.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), e));
    return e;
}

QLineEdit* readOnly(QWidget* parent, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setReadOnly(true);
    // NoFocus keeps Tab from stopping on these display-only fields.
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Equal stretches before, between and after the two buttons center them with even gaps.
void buttonRow(QVBoxLayout* lay, QPushButton* a, QPushButton* b) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(a);
    row->addStretch(1);
    row->addWidget(b);
    row->addStretch(1);
    lay->addLayout(row);
}

}  // namespace

// ---------------------------------------------------------------- TAddDisp

TAddDisp::TAddDisp(store::Store& store, const Settings& settings, std::vector<int> kinds, const Header& header,
                   const Date& today, QWidget* parent)
    : QDialog(parent),
      store_(store),
      settings_(settings),
      editor_(std::move(kinds), settings.peekIdText("NrD"), today) {
    // editor_ was built from the allowed kinds, the NrD value peeked from the settings, and today;
    // the controls only show its form.
    setWindowTitle(QStringLiteral("Dispozitii"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 12, 16, 12);

    auto* head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("Cererea nr."), this), 0, 0);
    head->addWidget(readOnly(this, header.nrC), 0, 1);
    head->addWidget(new QLabel(QStringLiteral("din"), this), 0, 2);
    head->addWidget(readOnly(this, header.dataC), 0, 3);
    auto* nume = readOnly(this, header.numePS);
    nume->setObjectName(QStringLiteral("NumePS"));
    head->addWidget(nume, 1, 0, 1, 4);
    lay->addLayout(head);

    auto* g = new QGridLayout;
    int r = 0;
    TipD = new QComboBox(this);
    // Each entry carries its kind code as item data, and showForm finds the entry by that code.
    for (int k : editor_.kinds()) TipD->addItem(qs(codes::StatusName(k, codes::StatusColumn::Action)), k);
    g->addWidget(new QLabel(QStringLiteral("Tipul dispozitiei"), this), r, 0);
    g->addWidget(TipD, r++, 1, 1, 3);
    Comuna = new QCheckBox(QStringLiteral("Dispozitie comuna"), this);
    g->addWidget(Comuna, r++, 1, 1, 3);
    NrD = numberEdit(this);
    DataD = dateEdit(this);
    g->addWidget(new QLabel(QStringLiteral("Numarul"), this), r, 0);
    g->addWidget(NrD, r, 1);
    g->addWidget(new QLabel(QStringLiteral("din data"), this), r, 2);
    g->addWidget(DataD, r++, 3);
    DataStart = dateEdit(this);
    g->addWidget(new QLabel(QStringLiteral("Incepand cu data de"), this), r, 0);
    g->addWidget(DataStart, r++, 1);
    DataExp = dateEdit(this);
    DataExpLabel = new QLabel(QStringLiteral("pana la data de"), this);
    g->addWidget(DataExpLabel, r, 0);
    g->addWidget(DataExp, r++, 1);
    Motiv = new QComboBox(this);
    Motiv->setEditable(true);
    Motiv->setInsertPolicy(QComboBox::NoInsert);
    Motiv->lineEdit()->setMaxLength(160);
    Motiv->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    for (const std::string& m : storedReasons(store_)) Motiv->addItem(qs(m));
    // Index -1 and empty text mean no stored reason is preset; NoInsert keeps typed reasons out of
    // the list.
    Motiv->setCurrentIndex(-1);
    Motiv->setEditText(QString());
    MotivLabel = new QLabel(QStringLiteral("Motivul"), this);
    g->addWidget(MotivLabel, r, 0);
    g->addWidget(Motiv, r++, 1, 1, 3);
    lay->addLayout(g);

    SaveBut = new QPushButton(QStringLiteral("&Memoreaza"), this);
    CloseBut = new QPushButton(QStringLiteral("&Renunt"), this);
    // Auto-default is off on both buttons, so Enter in a field does not press either of them as
    // the dialog's default.
    SaveBut->setAutoDefault(false);
    CloseBut->setAutoDefault(false);
    buttonRow(lay, SaveBut, CloseBut);

    // showForm runs before the handlers are connected, so filling the controls here cannot reach
    // the editor.
    showForm();
    connect(TipD, &QComboBox::currentIndexChanged, this, [this](int i) {
        // showing_ is set while showForm writes the controls. Without this check, each setDate or
        // setCurrentIndex there would call back into the editor and into showForm again.
        if (showing_) return;
        // An index of -1 (no entry chosen) reaches the editor as kind::None.
        editor_.setKind(i < 0 ? kind::None : TipD->itemData(i).toInt());
        showForm();
    });
    connect(DataD, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (showing_) return;
        editor_.setDataD(fromQDate(d));
        showForm();
    });
    connect(DataStart, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (showing_) return;
        editor_.setDataStart(fromQDate(d));
        showForm();
    });
    connect(SaveBut, &QPushButton::clicked, this, &TAddDisp::SaveButClick);
    connect(CloseBut, &QPushButton::clicked, this, &QDialog::reject);
    EnterMovesOn::install(this);
    TipD->setFocus();
}

void TAddDisp::showForm() {
    showing_ = true;
    const DispositionForm& f = editor_.form();
    TipD->setCurrentIndex(TipD->findData(f.tipD));
    // A number the user has typed is left alone; only an untouched field follows the editor's
    // number.
    if (!NrD->isModified()) NrD->setText(qs(f.nrD));
    DataD->setDate(toQDate(f.dataD));
    DataStart->setDate(toQDate(f.dataStart));
    DataExp->setDate(toQDate(f.dataExp));
    // Comuna, the expiry date and the reason are shown or hidden by the kind alone.
    Comuna->setVisible(comunaVisible(f.tipD));
    DataExp->setVisible(dataExpVisible(f.tipD));
    DataExpLabel->setVisible(dataExpVisible(f.tipD));
    Motiv->setVisible(motivVisible(f.tipD));
    MotivLabel->setVisible(motivVisible(f.tipD));
    showing_ = false;
}

QWidget* TAddDisp::fieldNamed(const std::string& name) const {
    if (name == "TipD") return TipD;
    if (name == "NrD") return NrD;
    // Any other field name, an unknown one included, puts the problem at the save button.
    return SaveBut;
}

void TAddDisp::SaveButClick() {
    // Disabled while the editor saves.
    SaveBut->setEnabled(false);
    // Only the kind and the two dates reach the editor as they change. Comuna, the number, the
    // expiry date and the reason are copied in just before saving.
    editor_.setComuna(Comuna->isChecked());
    editor_.setNrD(ss(NrD->text()));
    editor_.setDataExp(fromQDate(DataExp->date()));
    editor_.setMotiv(ss(Motiv->currentText()));
    auto problem = editor_.save(store_, settings_, prompts());
    SaveBut->setEnabled(true);
    if (problem) {
        // After a refused save, NrD and DataD show the editor's form. setText also clears NrD's
        // modified flag, so later showForm calls may replace the number again.
        NrD->setText(qs(editor_.form().nrD));
        // Signals are blocked so this setDate does not run the DataD handler, which would call
        // setDataD and showForm.
        DataD->blockSignals(true);
        DataD->setDate(toQDate(editor_.form().dataD));
        DataD->blockSignals(false);
        // A problem without a field name is not shown here; the dialog just stays open.
        if (!problem->field.empty()) {
            QWidget* at = fieldNamed(problem->field);
            prompts().showProblem(qs(problem->text), at);
            at->setFocus();
        }
        return;
    }
    accept();
}

// ---------------------------------------------------------------- TSelNrC

TSelNrC::TSelNrC(const QString& header, const Range& presets, long long smallest, long long largest,
                 QWidget* parent)
    : QDialog(parent), smallest_(smallest), largest_(largest) {
    setWindowTitle(QStringLiteral("Dispozitii comune"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 12, 16, 12);
    Header = new QLabel(header, this);
    QFont f = Header->font();
    f.setBold(true);
    Header->setFont(f);
    lay->addWidget(Header);
    auto* g = new QGridLayout;
    NrC0 = numberEdit(this);
    NrC1 = numberEdit(this);
    Data0 = dateEdit(this);
    Data1 = dateEdit(this);
    g->addWidget(new QLabel(QStringLiteral("Cererile:"), this), 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("- incepand cu numarul"), this), 1, 0);
    g->addWidget(NrC0, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("- terminand cu numarul"), this), 2, 0);
    g->addWidget(NrC1, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("inregistrate in perioada"), this), 3, 0);
    auto* period = new QHBoxLayout;
    period->addWidget(Data0);
    period->addWidget(new QLabel(QStringLiteral("-"), this));
    period->addWidget(Data1);
    g->addLayout(period, 3, 1);
    lay->addLayout(g);
    MemoBut = new QPushButton(QStringLiteral("&Am ales"), this);
    CloseBut = new QPushButton(QStringLiteral("&Renunt"), this);
    MemoBut->setAutoDefault(false);
    CloseBut->setAutoDefault(false);
    buttonRow(lay, MemoBut, CloseBut);
    NrC0->setText(QString::number(presets.nrc0));
    NrC1->setText(QString::number(presets.nrc1));
    Data0->setDate(toQDate(presets.data0));
    Data1->setDate(toQDate(presets.data1));
    Data1->setProperty("enterPresses", QVariant::fromValue(static_cast<QAbstractButton*>(MemoBut)));
    connect(MemoBut, &QPushButton::clicked, this, &TSelNrC::MemoButClick);
    connect(CloseBut, &QPushButton::clicked, this, &QDialog::reject);
    EnterMovesOn::install(this);
    NrC0->setFocus();
}

Range TSelNrC::range() const {
    // toLongLong gives 0 for empty or unparsable text, so an empty number field counts as 0.
    return Range{NrC0->text().toLongLong(), NrC1->text().toLongLong(), fromQDate(Data0->date()),
                 fromQDate(Data1->date())};
}

void TSelNrC::MemoButClick() {
    Range r = range();
    // The parsed numbers are written back, so the user sees the values that are checked: an empty
    // first number becomes "0".
    NrC0->setText(QString::number(r.nrc0));
    NrC1->setText(QString::number(r.nrc1));
    // checkRange gets the bounds given at construction. Its field name picks the control: NrC1,
    // Data0, or NrC0 for anything else.
    if (auto p = checkRange(r, smallest_, largest_)) {
        QWidget* at = p->field == "NrC1" ? NrC1 : p->field == "Data0" ? static_cast<QWidget*>(Data0) : NrC0;
        prompts().showProblem(qs(p->text), at);
        at->setFocus();
        return;
    }
    accept();
}

std::optional<Range> SelNrCRangeDialog::choose(std::string_view caption, const Range& presets, long long smallest,
                                               long long largest) {
    TSelNrC dlg(qs(caption), presets, smallest, largest, parent_);
    // Cancel or closing the dialog gives no range.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.range();
}

// ---------------------------------------------------------------- TSchimbaNumar

TSchimbaNumar::TSchimbaNumar(store::Store& store, RenumberForm form, QWidget* parent)
    : QDialog(parent), store_(store), form_(std::move(form)) {
    setWindowTitle(QStringLiteral("Schimbare Numar Dispozitie"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 12, 16, 12);
    auto* g = new QGridLayout;
    // The old kind, number and date are display-only; only the new number and date are edited.
    TipDS = readOnly(this, qs(form_.tipDS));
    NrDOld = readOnly(this, QString::number(form_.nrDOld));
    DataDOld = readOnly(this, qs(formatDate(form_.dataDOld)));
    NrD = numberEdit(this);
    NrD->setText(qs(form_.nrD));
    DataD = dateEdit(this);
    DataD->setDate(toQDate(form_.dataD));
    g->addWidget(new QLabel(QStringLiteral("Dispozitia de"), this), 0, 0);
    g->addWidget(TipDS, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Numar vechi"), this), 1, 0);
    g->addWidget(NrDOld, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("din data de"), this), 1, 2);
    g->addWidget(DataDOld, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Numar nou"), this), 2, 0);
    g->addWidget(NrD, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("din data de"), this), 2, 2);
    g->addWidget(DataD, 2, 3);
    lay->addLayout(g);
    SaveBut = new QPushButton(QStringLiteral("&Schimba"), this);
    CloseBut = new QPushButton(QStringLiteral("&Renunt"), this);
    SaveBut->setAutoDefault(false);
    CloseBut->setAutoDefault(false);
    buttonRow(lay, SaveBut, CloseBut);
    DataD->setProperty("enterPresses", QVariant::fromValue(static_cast<QAbstractButton*>(SaveBut)));
    connect(SaveBut, &QPushButton::clicked, this, &TSchimbaNumar::SaveButClick);
    connect(CloseBut, &QPushButton::clicked, this, &QDialog::reject);
    EnterMovesOn::install(this);
    NrD->setFocus();
}

void TSchimbaNumar::SaveButClick() {
    SaveBut->setEnabled(false);
    form_.nrD = ss(NrD->text());
    form_.dataD = fromQDate(DataD->date());
    // checkRenumber may rewrite form_.nrD; that value goes back into the field before any problem
    // is shown.
    auto p = checkRenumber(store_, form_);
    SaveBut->setEnabled(true);
    NrD->setText(qs(form_.nrD));
    if (p) {
        // A problem on DataD points at the date; any other field points at the new number.
        QWidget* at = p->field == "DataD" ? static_cast<QWidget*>(DataD) : NrD;
        prompts().showProblem(qs(p->text), at);
        at->setFocus();
        return;
    }
    accept();
}

}  // namespace qor::ui
