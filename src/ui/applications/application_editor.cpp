#include "ui/applications/application_editor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "admin/admin_values.h"
#include "applications/editor_fields.h"
#include "applications/editor_rules.h"
#include "store/store.h"
#include "ui/app/keyboard.h"
#include "ui/app/run_context.h"
#include "ui/app/ui_services.h"
#include "ui/applications/form_panel.h"
#include "ui/applications/member_editor.h"

namespace qor::ui {

using namespace qor::applications;

namespace {

// Passed to the session's checks for the duration of a single memoreaza call. It lets a failing
// check bring a page forward and point a balloon at a field's box.
class EditorScreenUi final : public EditorUi {
public:
    explicit EditorScreenUi(ApplicationEditor& e) : e_(e) {}
    // Goes through showPageByCheck so that this page change is not reported as the user's own.
    void showPage(int page) override { e_.showPageByCheck(page); }
    void balloon(std::string_view control, std::string_view text) override {
        // widget returns nullptr for a control that has no box, and that null is passed straight
        // to showProblem.
        prompts().showProblem(qs(text), e_.panel().widget(control));
    }

private:
    ApplicationEditor& e_;
};

}  // namespace

ApplicationEditor::Environment ApplicationEditor::runEnvironment() {
    Environment env;
    // The store is looked up on each call rather than captured once.
    env.store = []() -> store::Store& { return run().store(); };
    env.settings = run().settings();
    env.programDir = run().values().programDir;
    // Each use of env.now reads the clock afresh.
    env.now = [] { return localNow(); };
    env.user = run().values().workstationUser;
    auto admin = currentAdminValues();
    env.localitate = admin->localitate;
    env.judet = admin->judetName();
    return env;
}

ApplicationEditor::ApplicationEditor(Environment env, QWidget* parent)
    : QDialog(parent), env_(std::move(env)), form_(editorFields()) {
    setWindowTitle(QStringLiteral("Adaugare Cerere"));
    setObjectName(QStringLiteral("TAddCerere"));
    // The form is reset before the panel is built, so the panel's first refresh shows the reset
    // values.
    form_.reset(context(), true);
    panel_ = new FormPanel(
        form_, [this](std::string_view c, std::string v) { editorUserEdit(form_, c, std::move(v)); },
        [](const Form& f) { return editorHidden(f); }, this);

    auto* v = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("Pages"));
    v->addWidget(pages, 1);
    for (int p = 0; p < kEditorPages; ++p) {
        QWidget* page = nullptr;
        // Tab 3 holds the children and tab 4 the adults. Every other tab is a scrollable grid of
        // form fields.
        if (p == 3 || p == 4) {
            MemberPage::Host host{env_.store,
                                  [this] {
                                      // The member host is computed on each request. While a
                                      // session is open it comes from the session; otherwise it is
                                      // built from the form with -1 and empty strings.
                                      return session_ ? session_->host(form_) : memberHostOf(form_, -1, "", "");
                                  },
                                  env_.now, env_.settings, env_.user};
            auto* mp = new MemberPage(p == 3 ? MemberEditor::Kind::Child : MemberEditor::Kind::Adult, host, pages);
            (p == 3 ? childrenPage : adultsPage) = mp;
            page = mp;
        } else {
            auto* inner = new QWidget;
            auto* grid = new QGridLayout(inner);
            // Headings sit at row 200 and the note at row 300. addPage puts ordinary fields from
            // row 0 and wide check boxes from row 100, so the text lands after both.
            if (p == 1) grid->addWidget(new QLabel(QStringLiteral("Date despre persoana indreptatita"), inner), 200, 0, 1, 4);
            if (p == 2)
                grid->addWidget(
                    new QLabel(QStringLiteral("Date despre partenerul/partenera persoanei îndreptatite"), inner), 200, 0,
                    1, 4);
            if (p == 5)
                grid->addWidget(new QLabel(QStringLiteral(
                                    "Date privind locuinta familiei/persoanei singure îndreptatite"), inner),
                                200, 0, 1, 4);
            if (p == 6)
                grid->addWidget(new QLabel(QStringLiteral(
                                    "Veniturile si bunurile familiei/persoanei singure îndreptatite"), inner),
                                200, 0, 1, 4);
            // inner already has a grid layout, so addPage fills that grid instead of creating a
            // new one.
            panel_->addPage(inner, p);
            if (p == 0) {
                auto* note = new QLabel(qs(kStimulentExplanation), inner);
                note->setWordWrap(true);
                note->setObjectName(QStringLiteral("StimulentNota"));
                grid->addWidget(note, 300, 0, 1, 4);
            }
            auto* scroll = new QScrollArea(pages);
            scroll->setWidget(inner);
            scroll->setWidgetResizable(true);
            page = scroll;
        }
        // Tabs are added in order, so each tab index equals its page number p. showPageByCheck and
        // the currentChanged handler rely on this.
        pages->addTab(page, qs(pageCaption(p)));
    }
    connect(pages, &QTabWidget::currentChanged, this, [this](int idx) {
        // Only tab changes made by the user reach the editor rule. The handler is connected after
        // the tabs exist, so adding the first tab does not trigger it.
        if (!byCheck_) editorUserShowsPage(form_, idx);
    });
    auto* buttons = new QHBoxLayout;
    memoBut = new QPushButton(QStringLiteral("&Memoreaza"), this);
    closeBut = new QPushButton(QStringLiteral("&Renunt"), this);
    memoBut->setObjectName(QStringLiteral("MemoBut"));
    closeBut->setObjectName(QStringLiteral("CloseBut"));
    // Neither button becomes the dialog's default, so pressing Enter does not click either one.
    memoBut->setAutoDefault(false);
    closeBut->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(memoBut);
    buttons->addWidget(closeBut);
    v->addLayout(buttons);
    connect(memoBut, &QPushButton::clicked, this, &ApplicationEditor::memoreaza);
    connect(closeBut, &QPushButton::clicked, this, &QDialog::reject);
    EnterMovesOn::install(this);
    panel_->refresh();
    resize(980, 640);
}

ApplicationEditor::~ApplicationEditor() = default;

FormContext ApplicationEditor::context() const {
    // A copy is taken because this method is const. Any exception from peekIdText is swallowed and
    // leaves "1".
    Settings s = env_.settings;
    std::string nrc = "1";
    try {
        nrc = s.peekIdText("NRC");
    } catch (...) {
    }
    return FormContext{env_.now().date, nrc, env_.localitate, env_.judet};
}

LoadedApplication ApplicationEditor::prepareExisting(long long idCere) {
    // Loads the stored row into form_ and then refreshes so the boxes show the loaded values.
    LoadedApplication l = loadApplication(env_.store(), idCere, form_, context());
    panel_->refresh();
    return l;
}

void ApplicationEditor::showPageByCheck(int page) {
    // currentChanged is emitted synchronously inside setCurrentIndex, so the flag must be set
    // around that call.
    byCheck_ = true;
    pages->setCurrentIndex(page);
    byCheck_ = false;
}

bool ApplicationEditor::execute(long long idCere, std::optional<Date> reference) {
    // The previous result is cleared, so a cancelled or failed run leaves nothing behind.
    result_ = {};
    // Each execute builds a new session and replaces any earlier one.
    session_ = std::make_unique<EditorSession>(env_.store(), env_.settings, env_.programDir);
    try {
        session_->open(form_, idCere, reference, context());
    } catch (const OpenError& e) {
        reportOpenFailure(prompts(), e.what());
        // With the session dropped, resume returns false and memoreaza does nothing.
        session_.reset();
        return false;
    }
    // Suggestions come from the opened session, so they can only be applied after open succeeds.
    for (const auto& [control, list] : session_->suggestions()) panel_->setSuggestions(control, list);
    return runModal();
}

bool ApplicationEditor::runModal() {
    // Every showing starts on page 0 and redisplays the fields and both member lists, which picks
    // up the state after open or undoClose.
    showPageByCheck(0);
    panel_->refresh();
    childrenPage->reload();
    adultsPage->reload();
    if (QWidget* nr = panel_->widget("NrC")) nr->setFocus();
    if (exec() != QDialog::Accepted) return false;
    // The session is closed as saved only on accept. On a cancel it is left open and result_ is
    // not replaced.
    result_ = session_->closeAsSaved(form_);
    return true;
}

bool ApplicationEditor::resume() {
    if (!session_) return false;
    session_->undoClose();
    return runModal();
}

void ApplicationEditor::memoreaza() {
    if (!session_) return;
    EditorScreenUi ui(*this);
    // When the checks fail the dialog stays open, and the checks may already have brought a page
    // forward or shown a balloon through ui.
    if (session_->runChecks(form_, env_.now().date, ui, prompts())) accept();
}

}  // namespace qor::ui
