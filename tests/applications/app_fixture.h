#pragma once
// Shared pieces of the applications tests: a recorder for what the checks
// show, a filled-in application, and a data folder with the ten tables.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "applications/editor_checks.h"
#include "applications/editor_fields.h"
#include "applications/form.h"
#include "core/messages.h"
#include "core/progress.h"
#include "core/settings.h"
#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

namespace qor::applications::test {

// Records pages, balloons, questions and progress as lines:
// "pagina 0", "balon NrC Lipseste ...", "mesaj Caption", "progres", "gata".
class Recorder final : public EditorUi, public Messages, public Progress {
public:
    std::deque<int> answers;  // then Esc
    std::vector<std::string> events;
    std::vector<std::string> texts;  // the full texts of the questions, in order

    void showPage(int page) override { events.push_back("pagina " + std::to_string(page)); }
    void balloon(std::string_view control, std::string_view text) override {
        events.push_back("balon " + std::string(control) + " " + std::string(text));
    }
    int ask(std::string_view caption, std::string_view text, MessageKind, unsigned buttons) override {
        events.push_back("mesaj " + std::string(caption));
        texts.emplace_back(text);
        if (buttons == kButtonOk) return kAnswerOk;
        if (answers.empty()) return kAnswerRenunt;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    void start(std::string_view, int) override { events.push_back("progres"); }
    void step() override {}
    void finish() override { events.push_back("gata"); }
};

inline const Date kToday{2025, 6, 15};

// A valid personal code for a birth date (sex digit 1, 2, 5 or 6).
inline std::string cnpFor(int first, const Date& d, const std::string& tail = "12345") {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d%02d%02d%02d", first, d.year % 100, d.month, d.day);
    std::string p = std::string(buf) + tail;  // 12 digits
    const char* w = "279146358279";
    int s = 0;
    for (int i = 0; i < 12; ++i) s += (p[static_cast<std::size_t>(i)] - '0') * (w[i] - '0');
    s %= 11;
    return p + std::to_string(s == 10 ? 1 : s);
}

// A new application filled in as an office worker would, passing every check
// without a question.
inline Form filledApplication() {
    Form f(editorFields());
    FormContext ctx{kToday, "5", "Sat Nou", "ALBA"};
    f.reset(ctx, true);
    for (auto [c, v] : std::vector<std::pair<const char*, const char*>>{
             {"NrC", "5"},           {"NumeS", "POPESCU"},     {"PrenumeS", "ION"},
             {"CNPS", "1800101123450"}, {"CISeriaS", "XZ"},    {"CINrs", "123456"},
             {"NumeA", "POPESCU"},   {"PrenumeA", "ION"},      {"CNPA", "1800101123450"},
             {"CISeriaA", "XZ"},     {"CINrA", "123456"}})
        f.set(c, v);
    return f;
}

// A data folder with the ten tables, its settings and its store.
struct DataFolder {
    qor::test::TempDir dir;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<store::Store> store;
    DataFolder() {
        store::createMissingTables(dir.path());
        settings = std::make_unique<Settings>(settingsPathsFor(dir.path()));
        store = std::make_unique<store::Store>(dir.path());
    }
    std::filesystem::path programDir() const { return dir.path() / "program"; }
};

}  // namespace qor::applications::test
