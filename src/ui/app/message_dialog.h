#pragma once
// TErori.Mesaj: the program's one message dialog. A coloured band with the
// kind's picture and the caption in bold, the message centred below, and the
// buttons Da, Nu, Renunt, OK (those of the set, in this order) spread evenly
// across the bottom. Esc returns 2; an empty button set returns 2 without
// showing anything; an error beeps when it opens.
#include <QDialog>
#include <QList>

#include "core/messages.h"

class QLabel;
class QPushButton;

namespace qor::ui {

class MessageDialog : public QDialog {
    Q_OBJECT
public:
    MessageDialog(const QString& caption, const QString& text, MessageKind kind, unsigned buttons,
                  QWidget* parent = nullptr);

    // Shows the dialog modally and returns the code of the button pressed.
    static int Mesaj(const QString& caption, const QString& text, MessageKind kind, unsigned buttons);

    // The window title of a kind: "Atentie !", "Eroare", "Informatie", "Confirmare".
    static QString titleFor(MessageKind kind);
    // The band colour of a kind.
    static QColor bandColour(MessageKind kind);

    const QList<QPushButton*>& buttons() const { return buttons_; }
    int result() const { return code_; }
    // The message label (tests).
    QLabel* body() const { return body_; }

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    QList<QPushButton*> buttons_;
    QLabel* body_ = nullptr;
    MessageKind kind_;
    int code_ = kAnswerRenunt;
};

}  // namespace qor::ui
