/*
 * Builds one Qt box per field of a Form and keeps the boxes and the form's values in step. add
 * picks the widget for each field kind and connects its change signal to edited. edited hands real
 * user changes to the screen's edit rule and then recomputes which boxes are hidden. Changes made
 * by rules come back through the form's onChange, which calls show. show writes a value into its
 * box with updating_ set, so the signals this fires are not mistaken for user edits. Every value
 * is held as text: "X" or empty for checks and radios, an index for fixed lists, and dd.MM.yyyy
 * for dates.
 */
#include "ui/applications/form_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringListModel>
#include <QValidator>

#include "applications/editor_fields.h"
#include "core/text.h"
#include "ui/app/rule_edit.h"
#include "ui/app/ui_services.h"

namespace qor::ui {

using applications::FieldKind;
using applications::FieldSpec;

namespace {

// A numeric box that takes no sign.
class UnsignedEdit : public NumericEdit {
public:
    UnsignedEdit(QWidget* parent, int maskInt, int maskZec) : NumericEdit(parent, maskInt, maskZec) {}
    KeyResult applyKey(const EditState& s, FieldKey k) const override {
        // The minus key is refused and the edit state is left unchanged. Every other key goes to
        // NumericEdit.
        if (k.kind == KeyKind::Minus) return {KeyOutcome::Refused, s};
        return NumericEdit::applyKey(s, k);
    }
};

// Upper-case boxes: every typed letter becomes a capital.
class UpperValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        // Upper-cases the input in place and never rejects anything.
        input = input.toUpper();
        return Acceptable;
    }
};

// A field without a list function gets an empty item list.
QStringList items(const FieldSpec& f) {
    QStringList l;
    if (f.list)
        for (std::string_view s : f.list()) l << qs(s);
    return l;
}

// The two captions of a radio pair: "Permanent / Pana la".
QStringList radioCaptions(const FieldSpec& f) {
    const QString label = qs(f.label);
    QStringList parts = label.split(QStringLiteral(" / "));
    // A label without exactly one " / " leaves the first caption empty and puts the whole label on
    // the second. "Permanent / Pana la" gives ["Permanent", "Pana la"], while "Activ" gives ["",
    // "Activ"].
    if (parts.size() != 2) parts = {QString(), label};
    return parts;
}

}  // namespace

FormPanel::FormPanel(applications::Form& form, UserEdit userEdit, Hidden hidden, QObject* parent)
    : QObject(parent), form_(form), userEdit_(std::move(userEdit)), hidden_(std::move(hidden)) {
    // This replaces any earlier onChange on the form. A change made by a rule redisplays only the
    // changed field, then recomputes visibility for every box.
    form_.onChange = [this](const FieldSpec& f, const std::string&) {
        show(form_.table().find(f.control));
        applyVisibility();
    };
}

QWidget* FormPanel::widget(std::string_view control) const {
    const int i = form_.table().find(control);
    // A control with no box, including an unknown one, gives nullptr.
    return boxes_.value(i, nullptr);
}

QWidget* FormPanel::add(QGridLayout* grid, int row, int column, std::string_view control, int span) {
    const int i = form_.table().find(control);
    const FieldSpec& f = form_.table().at(i);
    QWidget* parent = grid->parentWidget();
    QWidget* box = nullptr;
    QLabel* label = nullptr;
    // A check box carries its own text, so it gets no separate label.
    if (f.kind != FieldKind::Check) {
        label = new QLabel(qs(f.label), parent);
        // Labels longer than 60 characters wrap.
        label->setWordWrap(f.label.size() > 60);
        grid->addWidget(label, row, column);
    }
    switch (f.kind) {
    case FieldKind::Text: {
        auto* e = new QLineEdit(parent);
        e->setMaxLength(f.length);
        if (f.upper) e->setValidator(new UpperValidator(e));
        connect(e, &QLineEdit::textChanged, this, [this, i](const QString& t) { edited(i, t.toStdString()); });
        box = e;
        break;
    }
    case FieldKind::Number: {
        auto* e = f.signedNumber ? new NumericEdit(parent, f.maskInt, f.maskZec)
                                 : new UnsignedEdit(parent, f.maskInt, f.maskZec);
        connect(e, &QLineEdit::textChanged, this, [this, i](const QString& t) { edited(i, t.toStdString()); });
        box = e;
        break;
    }
    case FieldKind::Cnp: {
        auto* e = new CnpEdit(parent);
        connect(e, &QLineEdit::textChanged, this, [this, i](const QString& t) { edited(i, t.toStdString()); });
        box = e;
        break;
    }
    case FieldKind::Date: {
        auto* e = new QDateEdit(parent);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setCalendarPopup(true);
        e->setMinimumDate(QDate(1899, 12, 30));
        connect(e, &QDateEdit::dateChanged, this,
                [this, i](const QDate& d) { edited(i, d.toString(QStringLiteral("dd.MM.yyyy")).toStdString()); });
        box = e;
        break;
    }
    case FieldKind::Check: {
        auto* c = new QCheckBox(qs(f.label), parent);
        c->setEnabled(f.userEditable);
        // A checked box stores "X" and an unchecked one stores an empty string.
        connect(c, &QCheckBox::toggled, this, [this, i](bool on) { edited(i, on ? "X" : ""); });
        box = c;
        break;
    }
    case FieldKind::List:
    case FieldKind::TextList: {
        auto* c = new QComboBox(parent);
        c->addItems(items(f));
        c->setEditable(f.editable);
        if (f.editable) {
            c->lineEdit()->setMaxLength(f.length);
            if (f.upper) c->setValidator(new UpperValidator(c));
            connect(c, &QComboBox::currentTextChanged, this, [this, i](const QString& t) { edited(i, t.toStdString()); });
        } else if (f.kind == FieldKind::List) {
            // A fixed list stores the chosen index as text, so index 2 becomes "2". No selection
            // (-1) becomes an empty string.
            connect(c, &QComboBox::currentIndexChanged, this,
                    [this, i](int idx) { edited(i, idx < 0 ? std::string() : std::to_string(idx)); });
        } else {
            connect(c, &QComboBox::currentTextChanged, this, [this, i](const QString& t) { edited(i, t.toStdString()); });
        }
        box = c;
        break;
    }
    case FieldKind::Radio: {
        auto* w = new QWidget(parent);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        const QStringList caps = radioCaptions(f);
        auto* first = new QRadioButton(caps[0], w);
        auto* second = new QRadioButton(caps[1], w);
        first->setObjectName(qs(f.control) + QStringLiteral("_0"));
        second->setObjectName(qs(f.control) + QStringLiteral("_1"));
        h->addWidget(first);
        h->addWidget(second);
        // Only the second button reports: "X" when it is chosen and empty when the first is. The
        // two buttons share a parent, so they are auto-exclusive, and choosing the first one
        // unchecks the second.
        connect(second, &QRadioButton::toggled, this, [this, i](bool on) { edited(i, on ? "X" : ""); });
        // The radio captions carry the text, so the label is blanked but still takes up its grid
        // cell.
        if (label) label->setText(QString());
        box = w;
        break;
    }
    }
    box->setObjectName(qs(f.control));
    // With a label, the box goes in the next column and spans span columns. Without one, it also
    // takes the label's column and spans span+1.
    grid->addWidget(box, row, column + (label ? 1 : 0), 1, label ? span : span + 1);
    boxes_.insert(i, box);
    if (label) {
        label->setBuddy(box);
        labels_.insert(i, label);
    }
    // Displays the current value right away. updating_ keeps the signals this fires from reaching
    // edited.
    show(i);
    return box;
}

void FormPanel::addPage(QWidget* page, int pageNo) {
    auto* grid = qobject_cast<QGridLayout*>(page->layout());
    if (!grid) grid = new QGridLayout(page);
    int n = 0;
    for (const FieldSpec& f : form_.table().fields()) {
        if (f.page != pageNo) continue;
        const bool wide = f.kind == FieldKind::Check && f.label.size() > 40;
        // Ordinary fields fill two label/box pairs per row: n=0 goes to row 0 column 0, n=1 to row
        // 0 column 2, and n=2 to row 1 column 0. Check boxes with labels over 40 characters go to
        // rows from 100 onward, below the ordinary fields.
        const int row = wide ? (n + 1) / 2 + 100 : n / 2;
        add(grid, row, wide ? 0 : (n % 2) * 2, f.control, wide ? 3 : 1);
        if (!wide) ++n;
    }
    // The stretch on the row after the last one pushes the fields to the top of the page.
    grid->setRowStretch(grid->rowCount(), 1);
}

void FormPanel::setSuggestions(std::string_view control, const std::vector<std::string>& list) {
    QWidget* w = widget(control);
    QStringList l;
    for (const std::string& s : list) l << qs(s);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // The old completer is deleted later, and the new one is parented to the line edit, which
        // owns it.
        if (QCompleter* old = e->completer()) old->deleteLater();
        auto* c = new QCompleter(l, e);
        c->setCaseSensitivity(Qt::CaseInsensitive);
        e->setCompleter(c);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // The combo's items are replaced while the text it showed is kept.
        const QString keep = c->currentText();
        c->clear();
        c->addItems(l);
        c->setCurrentText(keep);
    }
}

void FormPanel::show(int i) {
    QWidget* box = boxes_.value(i, nullptr);
    if (!box) return;
    const FieldSpec& f = form_.table().at(i);
    const QString v = qs(form_.values()[static_cast<std::size_t>(i)]);
    // Setters such as setText emit their change signals synchronously, so this flag is what makes
    // edited ignore them.
    updating_ = true;
    if (auto* e = qobject_cast<QLineEdit*>(box)) {
        // The text is set only when it differs, which avoids needless signals and cursor moves.
        if (e->text() != v) e->setText(v);
    } else if (auto* d = qobject_cast<QDateEdit*>(box)) {
        d->setDate(QDate::fromString(v, QStringLiteral("dd.MM.yyyy")));
    } else if (auto* c = qobject_cast<QCheckBox*>(box)) {
        c->setChecked(v == QStringLiteral("X"));
    } else if (auto* c = qobject_cast<QComboBox*>(box)) {
        // For a fixed list, an empty value gives index -1 and clears the selection.
        if (f.kind == FieldKind::List) c->setCurrentIndex(v.isEmpty() ? -1 : v.toInt());
        else if (f.editable) c->setCurrentText(v);
        else c->setCurrentIndex(c->findText(v, Qt::MatchExactly));
    } else if (f.kind == FieldKind::Radio) {
        const bool second = v == QStringLiteral("X");
        // Finds the button by the object name that add gave it. An empty value selects the first
        // button.
        box->findChild<QRadioButton*>(qs(f.control) + (second ? QStringLiteral("_1") : QStringLiteral("_0")))
            ->setChecked(true);
    }
    updating_ = false;
}

void FormPanel::edited(int i, std::string value) {
    if (updating_) return;
    const FieldSpec& f = form_.table().at(i);
    // Storing the value the form already holds is skipped, so the rule does not run.
    if (form_.values()[static_cast<std::size_t>(i)] == value) return;
    // The rule may change other fields, and those changes return through onChange to show.
    userEdit_(f.control, std::move(value));
    applyVisibility();
}

void FormPanel::applyVisibility() {
    // Without a hidden function nothing is hidden.
    const auto hidden = hidden_ ? hidden_(form_) : std::vector<std::string_view>{};
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it) {
        const std::string_view c = form_.table().at(it.key()).control;
        const bool hide = std::find(hidden.begin(), hidden.end(), c) != hidden.end();
        it.value()->setVisible(!hide);
        // A field's label is hidden or shown together with its box.
        if (QLabel* l = labels_.value(it.key(), nullptr)) l->setVisible(!hide);
    }
}

void FormPanel::refresh() {
    // Redisplays every box from the form's values, then applies visibility once for all of them.
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it) show(it.key());
    applyVisibility();
}

}  // namespace qor::ui
