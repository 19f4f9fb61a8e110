#pragma once
// Scripted answers for the screens' questions, and a record of what was asked.
#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include "ui/app/ui_services.h"

namespace qor::ui::test {

struct Asked {
    QString caption, text;
    MessageKind kind;
    unsigned buttons;
};

class ScriptedPrompts : public Prompts {
public:
    ScriptedPrompts() { setPrompts(this); }
    ~ScriptedPrompts() override { setPrompts(nullptr); }

    QQueue<int> answers;                       // button codes; an empty queue answers 2 (Esc)
    QQueue<std::optional<QString>> passwords;  // askPassword; empty: cancelled
    QQueue<QString> folders, files;
    QList<Asked> asked;
    QStringList problems;
    QList<QWidget*> problemAt;
    QList<QStringList> warnings;
    int beeps = 0;
    int fileDialogs = 0;  // saveFile and openFile asked

    int ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned buttons) override;
    void showProblem(const QString& text, QWidget* control) override;
    QString pickFolder(QWidget*, const QString&, const QString&) override;
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override;
    QString openFile(QWidget*, const QString&, const QString&) override;
    std::optional<QString> askPassword(QWidget*) override;
    void dailyWarning(QWidget*, const QStringList& lines) override { warnings.append(lines); }
    void beep() override { ++beeps; }
};

}  // namespace qor::ui::test
