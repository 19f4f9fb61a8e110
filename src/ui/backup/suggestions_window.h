#pragma once
// "Trimitere sugestie" (TSugestii): a suggestion or a question to the maker
// with a name and contact data, sent with one HTTPS request.
#include <QDialog>
#include <functional>

#include "backup/remote/suggestion.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qor::ui {

class SuggestionsWindow : public QDialog {
    Q_OBJECT
public:
    explicit SuggestionsWindow(QWidget* parent = nullptr);

    QLineEdit* nume() const { return nume_; }
    QLineEdit* telefon() const { return telefon_; }
    QLineEdit* mail() const { return mail_; }
    QLineEdit* comuna() const { return comuna_; }
    QPlainTextEdit* produs() const { return produs_; }
    QPushButton* sendButton() const { return send_; }

    // The sending; by default over HTTPS to the maker. Tests replace it.
    std::function<bool(const qor::remote::SuggestionFields&)> sender;

    // Opens the window modally and reports after it closes (the window's
    // whole use from the main window).
    static void run(QWidget* parent, std::function<bool(const qor::remote::SuggestionFields&)> sender = {});

    bool attempted() const { return attempted_; }
    bool delivered() const { return delivered_; }
    qor::remote::SuggestionFields fields() const;

private:
    void sendClicked();

    QLineEdit* nume_ = nullptr;
    QLineEdit* telefon_ = nullptr;
    QLineEdit* mail_ = nullptr;
    QLineEdit* comuna_ = nullptr;
    QPlainTextEdit* produs_ = nullptr;
    QPushButton* send_ = nullptr;
    bool attempted_ = false, delivered_ = false;
};

// Registers the window under names::kSuggestions.
void registerSuggestions();

}  // namespace qor::ui
