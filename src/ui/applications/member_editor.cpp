/*
 * Shows one family member, adult or child, in a modal dialog and manages the page that lists those
 * members. MemberEditor lays the kind's Form out through a FormPanel and sends each user edit and
 * each visibility query to the adult or child rule set. A modal run works in three steps:
 * execute() binds the store, host, date and id, refreshes the panel and its suggestion lists, and
 * clears those bindings when the run ends; memoreaza() runs the kind's checks in between and
 * accepts only when they pass. MemberPage owns one editor that it reuses. Each add or change
 * resets or loads the editor's form first, then saves through a new MemberOps, reloads the grid
 * and reselects a row.
 */
#include "ui/applications/member_editor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "applications/member_checks.h"
#include "applications/member_grids.h"
#include "applications/members.h"
#include "store/store.h"
#include "ui/app/keyboard.h"
#include "ui/app/ui_services.h"
#include "ui/applications/form_panel.h"

namespace qor::ui {

using namespace qor::applications;

namespace {

// Balloons at the editor's boxes; the member editors have no pages.
class PanelUi final : public EditorUi {
public:
    // Holds a reference to the panel; memoreaza() creates it on the stack for one check run, so
    // the panel always outlives it.
    explicit PanelUi(FormPanel& p) : panel_(p) {}
    void showPage(int) override {}
    void balloon(std::string_view control, std::string_view text) override {
        // Anchors the problem text at the widget the panel returns for the named control.
        prompts().showProblem(qs(text), panel_.widget(control));
    }

private:
    FormPanel& panel_;
};

}  // namespace

MemberEditor::MemberEditor(Kind kind, QWidget* parent)
    : QDialog(parent), kind_(kind), form_(kind == Kind::Adult ? adultFields() : childFields()) {
    setWindowTitle(kind == Kind::Adult ? QStringLiteral("Date persoana adulta") : QStringLiteral("Date copil"));
    setObjectName(kind == Kind::Adult ? QStringLiteral("TAddAdult") : QStringLiteral("TAddCopil"));
    auto* v = new QVBoxLayout(this);
    header = new QLabel(this);
    header->setObjectName(QStringLiteral("Header"));
    QFont f = header->font();
    f.setBold(true);
    header->setFont(f);
    v->addWidget(header);
    auto* body = new QWidget(this);
    auto* grid = new QGridLayout(body);
    // The edit callback and the hidden callback both choose the adult or child rules by kind_, so
    // one FormPanel type serves both dialogs.
    panel_ = new FormPanel(
        form_,
        [this](std::string_view c, std::string value) {
            if (kind_ == Kind::Adult) adultUserEdit(form_, c, std::move(value));
            else childUserEdit(form_, c, std::move(value));
        },
        [this](const Form& fm) { return kind_ == Kind::Adult ? adultHidden(fm) : childHidden(fm); }, this);
    // Fields are placed two per grid row, in table order: field 0 goes to row 0 column 0, field 1
    // to row 0 column 2, field 2 to row 1 column 0.
    int n = 0;
    for (const FieldSpec& s : form_.table().fields()) {
        panel_->add(grid, n / 2, (n % 2) * 2, s.control);
        ++n;
    }
    v->addWidget(body);
    auto* buttons = new QHBoxLayout;
    memoBut = new QPushButton(QStringLiteral("&Memoreaza"), this);
    closeBut = new QPushButton(QStringLiteral("&Renunt"), this);
    memoBut->setObjectName(QStringLiteral("MemoBut"));
    closeBut->setObjectName(QStringLiteral("CloseBut"));
    // With auto-default off, Enter in the dialog does not press these buttons through Qt's
    // default-button handling.
    memoBut->setAutoDefault(false);
    closeBut->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(memoBut);
    buttons->addWidget(closeBut);
    v->addLayout(buttons);
    connect(memoBut, &QPushButton::clicked, this, &MemberEditor::memoreaza);
    // "&Renunt" rejects, so execute() returns false and the caller saves nothing.
    connect(closeBut, &QPushButton::clicked, this, &QDialog::reject);
    EnterMovesOn::install(this);
}

MemberEditor::~MemberEditor() = default;

bool MemberEditor::execute(long long id, store::Store& store, const MemberHost& host, const Date& today) {
    // These bindings exist only for this modal run; memoreaza() does nothing while they are null.
    store_ = &store;
    host_ = &host;
    today_ = today;
    id_ = id;
    // A negative id means adding a new member, and the header text follows that choice.
    if (kind_ == Kind::Adult)
        header->setText(id < 0 ? QStringLiteral("Adaugare Persoana adulta") : QStringLiteral("Modificare date Persoana adulta"));
    else
        header->setText(id < 0 ? QStringLiteral("Adaugare date copil") : QStringLiteral("Modificare date copil"));
    panel_->refresh();
    if (kind_ == Kind::Adult) panel_->setSuggestions("SitProfA8", host.sitProf8List);
    for (const FieldSpec& s : form_.table().fields())
        if (!s.suggestFrom.empty()) panel_->setSuggestions(s.control, suggestionList(store, s.suggestFrom));
    // Focus starts on the name box when the panel has one.
    if (QWidget* first = panel_->widget(kind_ == Kind::Adult ? "NumeA" : "NumeC")) first->setFocus();
    const bool saved = exec() == QDialog::Accepted;
    // The pointers refer to the caller's objects, so they are cleared once the modal loop returns.
    store_ = nullptr;
    host_ = nullptr;
    return saved;
}

void MemberEditor::memoreaza() {
    if (!store_ || !host_) return;
    PanelUi ui(*panel_);
    // The context carries id_, which is -1 when adding, so the checks run against the row being
    // edited.
    MemberCheckContext ctx{store_, host_, today_, id_};
    const bool ok = kind_ == Kind::Adult ? runAdultChecks(form_, ctx, ui, prompts(), progress())
                                         : runChildChecks(form_, ctx, ui, prompts(), progress());
    // When a check fails the dialog stays open, and the balloon marks the offending box.
    if (ok) accept();
}

MemberPage::MemberPage(MemberEditor::Kind kind, Host host, QWidget* parent)
    : QWidget(parent), kind_(kind), host_(std::move(host)) {
    const bool adult = kind == MemberEditor::Kind::Adult;
    auto* v = new QVBoxLayout(this);
    auto* title = new QLabel(adult ? QStringLiteral("Date despre celelalte persoane majore din familia persoanei îndreptatite")
                                   : QStringLiteral("Date despre copiii persoanei îndreptatite"),
                             this);
    v->addWidget(title);
    grid = new QTableWidget(this);
    grid->setObjectName(adult ? QStringLiteral("AdultiGrid") : QStringLiteral("CopiiGrid"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(grid, 1);
    auto* row = new QHBoxLayout;
    addBut = new QPushButton(adult ? QStringLiteral("Adauga adult") : QStringLiteral("Adauga copil"), this);
    editBut = new QPushButton(adult ? QStringLiteral("Modifica adult") : QStringLiteral("Modifica copil"), this);
    delBut = new QPushButton(adult ? QStringLiteral("Sterge adult") : QStringLiteral("Sterge copil"), this);
    addBut->setObjectName(adult ? QStringLiteral("AddAdB") : QStringLiteral("AddCopilB"));
    editBut->setObjectName(adult ? QStringLiteral("EditAdB") : QStringLiteral("EditCopilB"));
    delBut->setObjectName(adult ? QStringLiteral("DelAdB") : QStringLiteral("DelCopilB"));
    count = new QLabel(this);
    row->addWidget(addBut);
    row->addWidget(editBut);
    row->addWidget(delBut);
    row->addStretch();
    row->addWidget(count);
    v->addLayout(row);
    // This single editor is reused by every add and change on this page.
    editor_ = new MemberEditor(kind, this);
    connect(addBut, &QPushButton::clicked, this, &MemberPage::add);
    connect(editBut, &QPushButton::clicked, this, &MemberPage::change);
    connect(delBut, &QPushButton::clicked, this, &MemberPage::remove);
    // A double-click on a row does the same as "Modifica".
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { change(); });
}

// Each call builds a new MemberOps from the host's current store, host values and clock.
MemberOps MemberPage::ops() {
    return MemberOps(host_.store(), host_.settings, host_.host(), host_.user, host_.now());
}

// Rebuilds the grid from the kind's table in the current host values. ids_ runs parallel to the
// rows, edit and delete follow g.canEdit(), and the first row is selected when there is any.
void MemberPage::reload() {
    const MemberHost h = host_.host();
    const bool adult = kind_ == MemberEditor::Kind::Adult;
    const Grid g = adult ? adultsGrid(host_.store(), h.adultsTable, today())
                         : childrenGrid(host_.store(), h.childrenTable, today());
    grid->clear();
    grid->setColumnCount(static_cast<int>(g.header.size()));
    grid->setRowCount(static_cast<int>(g.rows.size()));
    QStringList header;
    for (const auto& s : g.header) header << qs(s);
    grid->setHorizontalHeaderLabels(header);
    // Each row of g.rows must have at least as many cells as the header has columns.
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(qs(g.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])));
    ids_ = g.ids;
    count->setText(qs(g.countLabel));
    editBut->setEnabled(g.canEdit());
    delBut->setEnabled(g.canEdit());
    if (!ids_.empty()) grid->selectRow(0);
}

long long MemberPage::selectedId() const {
    const int r = grid->currentRow();
    // Returns -1 when no row is current, which add, change and remove treat as "nothing selected".
    return r >= 0 && r < static_cast<int>(ids_.size()) ? ids_[static_cast<std::size_t>(r)] : -1;
}

// When the id matches several rows, the last one ends up selected; when it matches none, the
// selection is left unchanged.
void MemberPage::select(long long id) {
    for (std::size_t i = 0; i < ids_.size(); ++i)
        if (ids_[i] == id) grid->selectRow(static_cast<int>(i));
}

void MemberPage::add() {
    const MemberHost h = host_.host();
    const bool adult = kind_ == MemberEditor::Kind::Adult;
    if (adult) resetAdult(editor_->form(), today(), h);
    else editor_->panel().setSuggestions("NumeC", resetChild(editor_->form(), today(), h));
    if (!editor_->execute(-1, host_.store(), h, today())) return;
    auto o = ops();
    // Saving with id -1 returns the new row's id, which is selected after the reload.
    const long long id = adult ? o.saveAdult(editor_->form(), -1) : o.saveChild(editor_->form(), -1);
    reload();
    select(id);
}

void MemberPage::change() {
    const long long id = selectedId();
    if (id < 0) return;
    const MemberHost h = host_.host();
    const bool adult = kind_ == MemberEditor::Kind::Adult;
    auto o = ops();
    auto row = adult ? o.adultRow(id) : o.childRow(id);
    // When no row is found for the id, no dialog opens.
    if (!row) return;
    if (adult) {
        // The adult form is reset with a default MemberHost before the row's values are loaded;
        // the child form is reset with the current host values.
        resetAdult(editor_->form(), today(), MemberHost{});
        loadAdult(editor_->form(), *row);
    } else {
        resetChild(editor_->form(), today(), h);
        loadChild(editor_->form(), *row);
    }
    // On cancel the form keeps the loaded values, but the store is not written.
    if (!editor_->execute(id, host_.store(), h, today())) return;
    if (adult) o.saveAdult(editor_->form(), id);
    else o.saveChild(editor_->form(), id);
    reload();
    // After saving an adult the first row is selected; after saving a child the edited row is
    // reselected.
    if (adult) grid->selectRow(0);
    else select(id);
}

void MemberPage::remove() {
    const long long id = selectedId();
    if (id < 0) return;
    auto o = ops();
    // The grid is reloaded only when the delete reports that the row is gone.
    const bool gone = kind_ == MemberEditor::Kind::Adult ? o.deleteAdult(id, prompts()) : o.deleteChild(id, prompts());
    if (gone) reload();
}

}  // namespace qor::ui
