/*
 * Builds the two small password windows: one asks for the current password and the other takes a
 * new one. Both lay out a label, one field and two buttons spread by addButtonRow, then install
 * the Enter convention only after every child widget exists. The asking window masks its field and
 * sends Enter in the field to its confirm button. The new-password window turns every keystroke to
 * upper case through a validator and closes as accepted only after memoreaza has cleaned the text
 * and found it non-empty.
 */
#include "ui/admin/password_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

#include "ui/app/keyboard.h"
#include "checks/sanitize.h"
#include "ui/app/ui_services.h"

namespace qor::ui {

void showPasswordAsStars(QLineEdit* field) {
    field->setEchoMode(QLineEdit::Password);
    field->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

namespace {

// The two buttons of a small dialog, spread across its width.
void addButtonRow(QVBoxLayout* lay, QPushButton* first, QPushButton* second) {
    // Stretches of equal weight before, between and after the two buttons share the spare width
    // evenly, so the buttons sit spaced across the dialog rather than pushed to one side.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(first);
    row->addStretch(1);
    row->addWidget(second);
    row->addStretch(1);
    lay->addLayout(row);
}

}  // namespace

PasswordDialog::PasswordDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Autentificare"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(20, 16, 20, 16);
    lay->addWidget(new QLabel(QStringLiteral("Introduceti parola"), this));
    field_ = new QLineEdit(this);
    showPasswordAsStars(field_);
    field_->setMinimumWidth(fontMetrics().averageCharWidth() * 30);
    lay->addWidget(field_);
    auto* ok = new QPushButton(QStringLiteral("&Verifica"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Inchide"), this);
    ok->setDefault(true);
    addButtonRow(lay, ok, cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Names the confirm button as the Enter target of the field, which the EnterMovesOn filter
    // reads; without it Enter in the field would only move the focus on instead of confirming.
    field_->setProperty("enterPresses", QVariant::fromValue(static_cast<QAbstractButton*>(ok)));
    // Must come after every child is created, because install filters only the widgets it finds at
    // this moment.
    EnterMovesOn::install(this);
    field_->clear();
    field_->setFocus();
    // The fixed-size constraint makes the window take exactly its layout's size hint and keeps the
    // user from resizing it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QString PasswordDialog::text() const { return field_->text(); }

namespace {
// Typed in upper case.
class UpperValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the input in place to upper case and accepts any text; the 40-character limit comes
    // from the field's maximum length, not from here.
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};
}  // namespace

NewPasswordDialog::NewPasswordDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Schimbare parola"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(20, 16, 20, 16);
    lay->addWidget(new QLabel(QStringLiteral("Parola noua"), this));
    field_ = new QLineEdit(this);
    field_->setMaxLength(40);
    field_->setValidator(new UpperValidator(field_));
    field_->setMinimumWidth(fontMetrics().averageCharWidth() * 36);
    lay->addWidget(field_);
    auto* save = new QPushButton(QStringLiteral("&Memoreaza"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Renunt"), this);
    // With auto-default off, Enter in the field is not turned into a press of Memoreaza by the
    // dialog; only the installed filter handles it, moving the focus on.
    save->setAutoDefault(false);
    addButtonRow(lay, save, cancel);
    connect(save, &QPushButton::clicked, this, &NewPasswordDialog::memoreaza);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    EnterMovesOn::install(this);
    field_->setFocus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QString NewPasswordDialog::text() const { return field_->text(); }

void NewPasswordDialog::memoreaza() {
    // The cleaned text is written back into the field so the user sees what would be stored, and
    // the emptiness check runs on the cleaned value: text that cleaning reduces to nothing is
    // refused like an empty field, and the dialog stays open.
    const QString clean = QString::fromStdString(SanitizeText(field_->text().toStdString()));
    field_->setText(clean);
    if (clean.isEmpty()) {
        prompts().showProblem(QStringLiteral("Nu ati scris nicio parola!"), field_);
        return;
    }
    accept();
}

}  // namespace qor::ui
