#pragma once
// AskPassword ("Autentificare") and AskNewPassword ("Schimbare parola").
#include <QDialog>

class QLineEdit;

namespace qor::ui {

// A masked field whose characters are shown as "*".
void showPasswordAsStars(QLineEdit* field);

// "Introduceti parola", one masked field, "&Verifica" and "&Inchide". The
// field is empty each time; Enter confirms, Esc cancels.
class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit PasswordDialog(QWidget* parent = nullptr);
    QString text() const;
    QLineEdit* field() const { return field_; }

private:
    QLineEdit* field_ = nullptr;
};

// "Parola noua" (at most 40 characters, typed in upper case), "&Memoreaza"
// and "&Renunt". Memoreaza cleans the text and refuses an empty one with
// "Nu ati scris nicio parola!".
class NewPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewPasswordDialog(QWidget* parent = nullptr);
    QString text() const;
    QLineEdit* field() const { return field_; }
    void memoreaza();

private:
    QLineEdit* field_ = nullptr;
};

}  // namespace qor::ui
