/*
 * Stands in for the application's Prompts during tests: the constructor registers the object with
 * setPrompts and the destructor clears it again, so while one exists every question, problem,
 * picker, password request, warning and beep lands here. Each call is recorded in a public list or
 * counter. Where an answer is needed it is taken from the matching queue in first-in, first-out
 * order, and there is a fixed fallback when that queue is empty.
 */
#include "scripted_prompts.h"

namespace qor::ui::test {

int ScriptedPrompts::ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned buttons) {
    asked.append({qs(caption), qs(text), kind, buttons});
    // A plain message takes no queued answer, so tests enqueue answers only for real questions.
    if (buttons == kButtonOk) return kAnswerOk;  // a message: nothing to decide
    // An empty queue gives kAnswerRenunt, as if Esc were pressed.
    return answers.isEmpty() ? kAnswerRenunt : answers.dequeue();
}

void ScriptedPrompts::showProblem(const QString& text, QWidget* control) {
    // problems and problemAt grow together, so the same index pairs a text with the control it was
    // shown at.
    problems.append(text);
    problemAt.append(control);
}

QString ScriptedPrompts::pickFolder(QWidget*, const QString&, const QString&) {
    return folders.isEmpty() ? QString() : folders.dequeue();
}
QString ScriptedPrompts::saveFile(QWidget*, const QString&, const QString&, const QString&) {
    // Counted before the queue is looked at, so a picker that returns nothing still counts.
    ++fileDialogs;
    return files.isEmpty() ? QString() : files.dequeue();
}
QString ScriptedPrompts::openFile(QWidget*, const QString&, const QString&) {
    ++fileDialogs;
    return files.isEmpty() ? QString() : files.dequeue();
}
std::optional<QString> ScriptedPrompts::askPassword(QWidget*) {
    // A queued std::nullopt and an empty queue both give nullopt, while a queued empty QString
    // comes back as an empty password.
    return passwords.isEmpty() ? std::nullopt : passwords.dequeue();
}

}  // namespace qor::ui::test
