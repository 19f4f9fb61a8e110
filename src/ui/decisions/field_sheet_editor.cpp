/*
 * Builds and runs the field-verification-sheet dialog over a FieldSheetEditor: number and dates on
 * top, eight chapters each with a "not confirmed" box and editable observation combos, a
 * no-suspicions box and a conclusions line. edit() binds the editor and display() copies it into
 * the widgets, then the dialog runs modally. Toggles and DataF changes go straight into the editor
 * through setMark, setFaraSuspiciuni and setDataF. The showing_ flag marks programmatic updates so
 * these handlers skip them, and a null e_ outside edit() disables them too. Saving copies the
 * widgets into the editor with take(), runs checkFieldSheet, then either focuses the offending
 * field or accepts.
 */
#include "ui/decisions/field_sheet_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/app/keyboard.h"
#include "ui/app/ui_services.h"

namespace qor::ui {

using namespace qor::decisions;

namespace {

// One chapter group: its caption and its observation lines, each an index into kObservationFields
// and Obs with an optional label.
struct Chapter {
    const char* caption;
    std::vector<std::pair<int, const char*>> lines;  // observation index, caption
};

// Indexes 0 to 15 each appear exactly once across the chapters, so each of those Obs slots gets
// one combo; an empty caption means the combo has no label above it.
const Chapter kChapters[8] = {
    {"1. Componenta familiei", {{0, ""}}},
    {"2. Locuinta",
     {{1, "Descrierea locuintei si a conditiilor de locuit: "},
      {2, "Identificarea surselor de incalzire:"},
      {3, "Nevoi identificate pentru masuri suplimentare:"}}},
    {"3. Bunuri", {{4, ""}}},
    {"4. Educatie",
     {{5, "Nivelul de educatie al fiecarui membru de familie - conform declaratiei"},
      {6, "Nevoi identificate pentru masuri suplimentare:"}}},
    {"5. Ocupare",
     {{7, "Prezentarea situatiei pentru fiecare membru al fam.cu varsta intre 16 si 65 de ani"},
      {8, "Nevoi identificate pentru masuri suplimentare:"}}},
    {"6. Sanatate",
     {{9, "Prezentarea situatiei pentru fiecare membru al familiei:"},
      {10, "Nevoi identificate pentru masuri suplimentare:"}}},
    {"7. Venituri",
     {{11, "Completarea bugetului familiei - venituri si cheltuieli:"},
      {12, "Identificarea nevoilor de masuri suplimentare:"}}},
    {"8. Alte aspecte",
     {{13, "Daca locuiesc impreuna cu alte persoane sau familii:"},
      {14, "Daca sunt prezente situatiile prevazute la art.14 din Legea nr.196/2016"},
      {15, "Informare asupra drepturilor si obligatiilor, precum si prezentarea masurilor suplimentare si altele "
           "referitoare la planificarea interventiilor viitoare:"}}},
};

QDateEdit* dateField(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d->setCalendarPopup(true);
    d->setMinimumDate(QDate(1899, 12, 30));
    return d;
}

QDate toQDate(const Date& d) { return QDate(d.year, d.month, d.day); }
Date fromQDate(const QDate& d) { return Date{d.year(), d.month(), d.day()}; }

}  // namespace

AddFisaDialog::AddFisaDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Fisa de verificare in teren"));
    HeaderL = new QLabel(this);
    HeaderL->setObjectName(QStringLiteral("HeaderL"));
    QFont hf = HeaderL->font();
    hf.setBold(true);
    hf.setPointSize(hf.pointSize() + 2);
    HeaderL->setFont(hf);

    NrF = new QLineEdit(this);
    NrF->setObjectName(QStringLiteral("NrF"));
    // NrF accepts only digits, up to ten of them; an empty text is also accepted by the validator.
    NrF->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), NrF));
    DataF = dateField(this, "DataF");
    DataExp = dateField(this, "DataExp");
    Per0 = dateField(this, "Per0");
    Per1 = dateField(this, "Per1");
    auto* top = new QHBoxLayout;
    auto addTop = [&](const char* label, QWidget* w) {
        top->addWidget(new QLabel(QString::fromLatin1(label), this));
        top->addWidget(w);
    };
    addTop("Numar", NrF);
    addTop("Din data", DataF);
    addTop("Valabila pana la", DataExp);
    addTop("Perioada verificarii", Per0);
    addTop("-", Per1);
    top->addStretch();

    auto* inner = new QWidget;
    auto* chapters = new QVBoxLayout(inner);
    for (int c = 0; c < 8; ++c) {
        auto* box = new QGroupBox(QString::fromLatin1(kChapters[c].caption), inner);
        auto* grid = new QGridLayout(box);
        // The box for chapter c is named C1 to C8 (c + 1), and its handler passes c + 1 to
        // setMark, while showMarks reads marks[c] from 0; the third box "C3" calls setMark with 3
        // and shows marks[2].
        C[static_cast<std::size_t>(c)] = new QCheckBox(QStringLiteral("NU se confirma situatia declarata."), box);
        C[static_cast<std::size_t>(c)]->setObjectName(QStringLiteral("C%1").arg(c + 1));
        grid->addWidget(C[static_cast<std::size_t>(c)], 0, 0, 1, 2);
        // Row 0 holds the checkbox; each label and each combo then takes the next row, so chapter
        // 2, with three captioned lines, uses rows 1 to 6.
        int row = 1;
        for (const auto& [index, caption] : kChapters[c].lines) {
            auto* combo = new QComboBox(box);
            combo->setEditable(true);
            // NoInsert keeps typed text out of the drop-down list; the choices come only from the
            // editor in display().
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setObjectName(qs(kObservationFields[static_cast<std::size_t>(index)]));
            combo->lineEdit()->setMaxLength(250);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            combo->setMinimumContentsLength(60);
            Obs[static_cast<std::size_t>(index)] = combo;
            if (*caption) {
                auto* l = new QLabel(QString::fromLatin1(caption), box);
                l->setWordWrap(true);
                grid->addWidget(l, row++, 0, 1, 2);
            }
            grid->addWidget(combo, row++, 0, 1, 2);
        }
        chapters->addWidget(box);
        // After the editor records the mark, showMarks redraws every mark and FaraSuspiciuni from
        // the editor, so the boxes show what the editor holds after the change.
        connect(C[static_cast<std::size_t>(c)], &QCheckBox::toggled, this, [this, c](bool on) {
            if (showing_ || !e_) return;
            setMark(*e_, c + 1, on);
            showMarks();
        });
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);

    FaraSuspiciuni = new QCheckBox(QStringLiteral("NU exista suspiciuni in privinta situatiei declarate"), this);
    FaraSuspiciuni->setObjectName(QStringLiteral("FaraSuspiciuni"));
    connect(FaraSuspiciuni, &QCheckBox::toggled, this, [this](bool on) {
        if (showing_ || !e_) return;
        setFaraSuspiciuni(*e_, on);
        showMarks();
    });
    Concluzii = new QLineEdit(this);
    Concluzii->setObjectName(QStringLiteral("Concluzii"));
    Concluzii->setMaxLength(250);
    // A new DataF goes to the editor, and the editor's dataExp is written back into DataExp with
    // showing_ set; a change to DataExp alone reaches the editor only through take().
    connect(DataF, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (showing_ || !e_) return;
        setDataF(*e_, fromQDate(d));
        showing_ = true;
        DataExp->setDate(toQDate(e_->dataExp));
        showing_ = false;
    });

    SaveBut = new QPushButton(QStringLiteral("&Memoreaza"), this);
    CloseBut = new QPushButton(QStringLiteral("&Renunt"), this);
    connect(SaveBut, &QPushButton::clicked, this, &AddFisaDialog::saveButClick);
    connect(CloseBut, &QPushButton::clicked, this, &QDialog::reject);

    auto* conclusions = new QFormLayout;
    conclusions->addRow(QStringLiteral("Concluzii si propuneri"), Concluzii);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SaveBut);
    buttons->addWidget(CloseBut);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(HeaderL, 0, Qt::AlignHCenter);
    lay->addLayout(top);
    lay->addWidget(scroll, 1);
    lay->addWidget(FaraSuspiciuni);
    lay->addLayout(conclusions);
    lay->addLayout(buttons);
    resize(900, 720);
    EnterMovesOn::install(this);
}

// showing_ keeps the toggled handlers from writing back into the editor while setChecked redraws
// the boxes.
void AddFisaDialog::showMarks() {
    showing_ = true;
    for (std::size_t c = 0; c < 8; ++c) C[c]->setChecked(e_->marks[c]);
    FaraSuspiciuni->setChecked(e_->faraSuspiciuni);
    showing_ = false;
}

// clear() drops both the old choices and the text; setEditText then shows the saved observation
// even when it isn't among the choices. showMarks runs after showing_ is reset because it sets and
// clears the flag itself.
void AddFisaDialog::display(const FieldSheetEditor& e) {
    showing_ = true;
    HeaderL->setText(qs(e.header));
    NrF->setText(qs(e.nrF));
    DataF->setDate(toQDate(e.dataF));
    DataExp->setDate(toQDate(e.dataExp));
    Per0->setDate(toQDate(e.per0));
    Per1->setDate(toQDate(e.per1));
    for (std::size_t i = 0; i < Obs.size(); ++i) {
        Obs[i]->clear();
        for (const std::string& c : e.choices[i]) Obs[i]->addItem(qs(c));
        Obs[i]->setEditText(qs(e.observations[i]));
    }
    Concluzii->setText(qs(e.concluzii));
    showing_ = false;
    showMarks();
}

// Copies every text and date; the checkboxes aren't read because their handlers have already
// updated the editor.
void AddFisaDialog::take() {
    e_->nrF = ss(NrF->text());
    e_->dataF = fromQDate(DataF->date());
    e_->dataExp = fromQDate(DataExp->date());
    e_->per0 = fromQDate(Per0->date());
    e_->per1 = fromQDate(Per1->date());
    for (std::size_t i = 0; i < Obs.size(); ++i) e_->observations[i] = ss(Obs[i]->currentText());
    e_->concluzii = ss(Concluzii->text());
}

// Maps a problem's field name to the widget to focus; any field other than DataExp and Per1 falls
// back to NrF.
QWidget* AddFisaDialog::control(const std::string& field) const {
    if (field == "DataExp") return DataExp;
    if (field == "Per1") return Per1;
    return NrF;
}

// e_ is set only for the length of exec(), so the handlers and saveButClick do nothing outside it.
// The result is true only on Accepted, which only saveButClick produces, after the checks pass.
bool AddFisaDialog::edit(FieldSheetEditor& editor) {
    e_ = &editor;
    display(editor);
    NrF->setFocus();
    const bool saved = exec() == QDialog::Accepted;
    e_ = nullptr;
    return saved;
}

void AddFisaDialog::saveButClick() {
    if (!e_) return;
    take();
    const std::optional<FieldProblem> p = checkFieldSheet(*e_);
    // The cleaned texts are shown whatever the checks say; nothing typed is lost.
    showing_ = true;
    NrF->setText(qs(e_->nrF));
    for (std::size_t i = 0; i < Obs.size(); ++i) Obs[i]->setEditText(qs(e_->observations[i]));
    Concluzii->setText(qs(e_->concluzii));
    showing_ = false;
    // On a problem the dialog stays open with focus on the matching widget, and the editor keeps
    // the values just taken.
    if (p) {
        QWidget* w = control(p->field);
        prompts().showProblem(qs(p->text), w);
        w->setFocus();
        return;
    }
    accept();
}

}  // namespace qor::ui
