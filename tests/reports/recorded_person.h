#pragma once
// A person for the reports' tests: answers questions from a list (then Esc)
// and remembers every message and every progress call.
#include <deque>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/progress.h"

namespace qor::test {

class RecordedPerson final : public Messages, public Progress {
public:
    struct Shown {
        std::string caption, text;
        MessageKind kind;
        unsigned buttons;
        int finishesBefore;  // progress finishes seen when it was shown
    };
    std::deque<int> answers;
    std::vector<Shown> shown;
    std::string progressText;
    int progressMaximum = -1, steps = 0, starts = 0, finishes = 0;

    int ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned buttons) override {
        shown.push_back({std::string(caption), std::string(text), kind, buttons, finishes});
        if (buttons == kButtonOk) return kAnswerOk;
        if (answers.empty()) return kAnswerRenunt;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    void start(std::string_view description, int maximum) override {
        progressText = description;
        progressMaximum = maximum;
        ++starts;
    }
    void step() override { ++steps; }
    void finish() override { ++finishes; }
};

}  // namespace qor::test
