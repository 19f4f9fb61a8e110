// The application editor's and the member editors' input as qorctl reads it
// ("Control=value" lines): every value goes through the box's own check
// (checkInput), the accepted ones through the change rules, then the save
// checks run. Never a crash; an accepted value is always in the box's form.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "applications/editor_checks.h"
#include "applications/editor_fields.h"
#include "applications/editor_rules.h"
#include "applications/member_checks.h"
#include "applications/members.h"
#include "core/text.h"

using namespace qor;
using namespace qor::applications;

namespace {

struct Silent final : EditorUi, Messages {
    int answer = kAnswerDa;
    void showPage(int) override {}
    void balloon(std::string_view, std::string_view) override {}
    int ask(std::string_view, std::string_view, MessageKind, unsigned) override { return answer; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Form editor(editorFields());
    Form adult(adultFields());
    const Date today{2025, 6, 15};
    editor.reset(FormContext{today, "1", "SAT", "ALBA"}, true);
    resetAdult(adult, today, MemberHost{});
    for (const std::string& line : split(text, '\n')) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            const std::string t = trim(line);
            if (t.size() == 1 && t[0] >= '0' && t[0] <= '6') editorUserShowsPage(editor, t[0] - '0');
            continue;
        }
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        for (Form* f : {&editor, &adult}) {
            const int i = f->table().find(key);
            if (i < 0) continue;
            const InputCheck c = checkInput(f->table().at(i), value);
            if (!c.error.empty()) continue;
            if (checkInput(f->table().at(i), c.value).error != "") std::abort();  // the box's form is accepted again
            if (f == &editor) editorUserEdit(editor, key, c.value);
            else adultUserEdit(adult, key, c.value);
        }
    }
    Silent ui;
    EditorCheckContext ctx;
    ctx.today = today;
    runEditorChecks(editor, ctx, ui, ui);
    ui.answer = kAnswerRenunt;
    runEditorChecks(editor, ctx, ui, ui);
    (void)editorHidden(editor);
    (void)adultHidden(adult);
    return 0;
}
