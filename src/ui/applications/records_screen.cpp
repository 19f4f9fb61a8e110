/*
 * Builds the "Evidenta" records dialog: a name and state filter bar, command buttons and menu
 * buttons, a table of applications backed by RecordsModel, and below it grids for family members,
 * verification sheets and dispositions, or a dispositions panel supplied by a registered factory.
 * Every button and menu item goes through runControl by caption. controlEnabled combines the state
 * rules with whether the caption is handled here or registered through registerRecordsAction.
 * Filter changes, saves and deletes call reload, which refills the model, restores a selection and
 * calls currentChanged; that refills the lower grids and re-enables controls. The opening_ flag
 * silences applyFilter and currentChanged during updates the code makes itself. Application
 * editing goes through ApplicationEditing, and saveLoop reopens the editor after each failed save.
 */
#include "ui/applications/records_screen.h"

#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "admin/admin_values.h"
#include "applications/application_form_print.h"
#include "documents/calculation_sheet.h"
#include "register/codes.h"
#include "store/store.h"
#include "ui/app/actions.h"
#include "ui/app/keyboard.h"
#include "ui/app/run_context.h"
#include "ui/app/ui_services.h"
#include "ui/applications/application_editor.h"

namespace qor::ui {

using namespace qor::applications;

namespace {

// A function-local static, so the table exists before the first registration; registering an
// existing caption again replaces its action.
std::map<std::string, RecordsAction>& actionTable() {
    static std::map<std::string, RecordsAction> t;
    return t;
}
// Empty until registerDispositionsPanel is called; the constructor reads it once to decide which
// bottom-right widgets to build.
RecordsPanelFactory& panelFactory() {
    static RecordsPanelFactory f;
    return f;
}
// The "Stare" choice is kept from one opening to the next.
int gKeptState = 0;

// Controls this screen runs itself; the others wait for their registration.
bool ownControl(const std::string& c) {
    // The first five captions have handlers in runControl, and the last two are menu-button
    // captions. Listing them counts the buttons as handled, so the state rules alone decide
    // whether they are enabled.
    return c == "Adauga Cerere" || c == "Modifica Cerere" || c == "Sterge Cerere" || c == "Fisa de calcul" ||
           c == "Listeaza Cerere" || c == "Referate" || c == "Alte formulare";
}

// Grid titles (band above in the first line), in listing order.
const std::vector<std::pair<const char*, const char*>> kTitles{
    {"", "Stare"},           {"", "Tip beneficiar"},   {"Cerere", "Numar"},         {"Cerere", "Din data"},
    {"Cerere", "Adulti"},    {"Cerere", "Copii"},      {"Dispozitie aprobare", "Numar"},
    {"Dispozitie aprobare", "Din data"},               {"Solicitant", "Nume"},      {"Solicitant", "Prenume"},
    {"Solicitant", "C.N.P."}, {"Adresa", "Localitatea"}, {"Adresa", "Strada"},      {"Adresa", "Nr."},
    {"Adresa", "Bloc"},      {"Telefon", "Fix"},       {"Telefon", "Mobil"},        {"Ajutoare", "QOR"},
    {"Ajutoare", "Incalz."}, {"Ajutoare", "Suplim."},  {"Ajutoare", "Stimulent"},   {"Ajutoare", "Venit total"},
    {"Ajutoare", "Venit lunar ajustat"},               {"V.M.G.", "Exclus de la VMG"},
    {"V.M.G.", "Despartita in fapt"},                  {"V.M.G.", "Nr. ore"},       {"V.M.G.", "Ajutor"},
    {"A.S.F.", "Copii fara studii"},                   {"A.S.F.", "Copii in calcul"}, {"A.S.F.", "Ajutor"},
    {"", "Total ajutor"},    {"", "Plata mandat"},     {"", "Incalzire"},
};

// Each row of g.rows must have at least as many cells as the header has columns.
void fillGrid(QTableWidget* t, const Grid& g) {
    t->clear();
    t->setColumnCount(static_cast<int>(g.header.size()));
    t->setRowCount(static_cast<int>(g.rows.size()));
    QStringList h;
    for (const std::string& s : g.header) h << qs(s);
    t->setHorizontalHeaderLabels(h);
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c)
            t->setItem(r, c, new QTableWidgetItem(qs(g.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])));
}

QTableWidget* makeGrid(const char* name, QWidget* parent) {
    auto* t = new QTableWidget(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->setVisible(false);
    return t;
}

QLabel* panelLabel(const char* text, QWidget* parent) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    // Draws the section label in the palette's highlight colours, as a band.
    l->setStyleSheet(QStringLiteral("background: palette(highlight); color: palette(highlighted-text);"));
    return l;
}

// The editor of the applications part, through its small entry.
class DesktopEditing final : public ApplicationEditing {
public:
    // A new ApplicationEditor replaces any earlier one on each call. A positive idCere loads that
    // application first, and a missing one yields nullopt. A cancelled dialog also yields nullopt.
    std::optional<ApplicationValues> run(QWidget* parent, long long idCere) override {
        editor_ = std::make_unique<ApplicationEditor>(ApplicationEditor::runEnvironment(), parent);
        std::optional<Date> reference;
        if (idCere > 0) {
            const LoadedApplication l = editor_->prepareExisting(idCere);
            if (!l.found) return std::nullopt;
            reference = l.reference;
        }
        if (!editor_->execute(idCere, reference)) return std::nullopt;
        return values();
    }
    std::optional<ApplicationValues> again() override {
        // Reopens the same editor after a failed save; yields nullopt when there is no editor or
        // it is closed without saving.
        if (!editor_ || !editor_->resume()) return std::nullopt;
        return values();
    }

private:
    ApplicationValues values() {
        const EditorResult& r = editor_->result();
        // The values come from the editor's result tables, read against the store that run()
        // returns at this moment.
        return applicationValuesOf(qor::ui::run().store(), r.cereri, r.adultsTable, r.childrenTable);
    }
    std::unique_ptr<ApplicationEditor> editor_;
};

}  // namespace

// Registering a caption that already exists overwrites its action.
void registerRecordsAction(const std::string& caption, RecordsAction a) { actionTable()[caption] = std::move(a); }
// A caption with no registration yields an empty action, which callers test as a bool.
RecordsAction findRecordsAction(const std::string& caption) {
    auto it = actionTable().find(caption);
    return it == actionTable().end() ? RecordsAction() : it->second;
}
void registerDispositionsPanel(RecordsPanelFactory f) { panelFactory() = std::move(f); }

// ---- the model

void RecordsModel::setRows(std::vector<RecordRow> rows) {
    // The reset brackets the swap, so attached views drop their old indexes before the rows
    // change.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// Linear search over the rows; returns -1 when no row has that id.
int RecordsModel::rowOf(long long idCere) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id() == idCere) return static_cast<int>(i);
    return -1;
}

const std::string& RecordsModel::columnName(int column) {
    // Uses at(), so a column beyond recordColumnNames() throws std::out_of_range.
    // recordColumnNames() therefore needs at least as many entries as kTitles.
    return recordColumnNames().at(static_cast<std::size_t>(column));
}

int RecordsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}
int RecordsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kTitles.size());
}

QVariant RecordsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const RecordRow& r = rows_.at(static_cast<std::size_t>(index.row()));
    const std::string& col = columnName(index.column());
    if (role == Qt::DisplayRole) return qs(recordCell(r, col));
    // The NRC and SUPLIM columns are drawn in bold; every other role gets an empty QVariant.
    if (role == Qt::FontRole && (col == "NRC" || col == "SUPLIM")) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return {};
}

QVariant RecordsModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= static_cast<int>(kTitles.size()))
        return {};
    const auto& [band, title] = kTitles[static_cast<std::size_t>(section)];
    // Headers take two lines, band then title: section 2 gives "Cerere\nNumar", and section 0
    // gives an empty first line, so every header has the same height.
    return QString::fromLatin1(band) + QStringLiteral("\n") + QString::fromLatin1(title);
}

// ---- the screen

RecordsScreen::Environment RecordsScreen::runEnvironment() {
    // Store, clock and admin values are lambdas read each time they are used. Settings, program
    // folder and user are copied once, when the environment is built.
    Environment e;
    e.store = []() -> store::Store& { return run().store(); };
    e.settings = run().settings();
    e.programDir = run().values().programDir;
    e.now = [] { return localNow(); };
    e.user = run().values().workstationUser;
    e.admin = [] { return currentAdminValues(); };
    e.editor = [] { return std::make_unique<DesktopEditing>(); };
    return e;
}

RecordsScreen::RecordsScreen(Environment env, QWidget* parent) : QDialog(parent), env_(std::move(env)) {
    setWindowTitle(QStringLiteral("Evidenta"));
    setObjectName(QStringLiteral("TEvidenta"));
    auto* v = new QVBoxLayout(this);

    // Applications: filter bar, buttons, grid.
    v->addWidget(panelLabel("   CERERI", this));
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Filtrare Cereri dupa:"), this));
    bar->addWidget(new QLabel(QStringLiteral("Nume Solicitant"), this));
    NumeS = new QLineEdit(this);
    NumeS->setObjectName(QStringLiteral("NumeS"));
    NumeS->setMaxLength(40);
    bar->addWidget(NumeS);
    bar->addWidget(new QLabel(QStringLiteral("Stare"), this));
    Stare = new QComboBox(this);
    Stare->setObjectName(QStringLiteral("Stare"));
    // The list comes from codes::statusFilter(); the chosen index is kept in gKeptState between
    // openings.
    for (std::string_view s : codes::statusFilter()) Stare->addItem(qs(s));
    bar->addWidget(Stare);
    bar->addWidget(new QLabel(QStringLiteral("Cereri afisate :"), this));
    Count = new QLabel(this);
    Count->setObjectName(QStringLiteral("Count"));
    bar->addWidget(Count);
    bar->addStretch(1);
    v->addLayout(bar);

    auto* buttons = new QHBoxLayout;
    // Each button is indexed by caption in buttons_, and its click goes through runControl, so the
    // enable rules are checked again at click time.
    auto addButton = [&](const char* name, const std::string& caption, QLayout* into) {
        auto* b = new QPushButton(qs(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        into->addWidget(b);
        buttons_[caption] = b;
        connect(b, &QPushButton::clicked, this, [this, caption] { runControl(caption); });
        return b;
    };
    // An item "A/B/c" is the item "c" of the submenu "B" of the submenu "A";
    // it is known (and registered) by its whole path.
    auto addMenuButton = [&](const char* name, const std::string& caption, std::vector<std::string> itemsList) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(qs(caption));
        b->setPopupMode(QToolButton::InstantPopup);
        auto* m = new QMenu(b);
        m->setToolTipsVisible(true);
        std::map<std::string, QMenu*> submenus;
        for (const std::string& item : itemsList) {
            QMenu* into = m;
            std::size_t from = 0;
            for (std::size_t slash = item.find('/'); slash != std::string::npos; slash = item.find('/', from)) {
                // The key is the whole prefix, so submenus with the same label under different
                // parents stay separate.
                QMenu*& sub = submenus[item.substr(0, slash)];
                if (!sub) {
                    sub = into->addMenu(qs(item.substr(from, slash - from)));
                    sub->setToolTipsVisible(true);
                }
                into = sub;
                from = slash + 1;
            }
            QAction* a = into->addAction(qs(item.substr(from)));
            items_[item] = a;
            // itemMenu_ maps each item to its button's caption, which controlEnabled uses for
            // items that have no rule of their own.
            itemMenu_[item] = caption;
            connect(a, &QAction::triggered, this, [this, item] { runControl(item); });
        }
        b->setMenu(m);
        buttons->addWidget(b);
        buttons_[caption] = b;
    };
    addButton("AddCerereB", "Adauga Cerere", buttons);
    addButton("EditCereB", "Modifica Cerere", buttons);
    addButton("DelCereB", "Sterge Cerere", buttons);
    addButton("CalculB", "Fisa de calcul", buttons);
    addButton("ListCereB", "Listeaza Cerere", buttons);
    addButton("ExpXLSB", "Export in Excel", buttons);
    addButton("AdevB", "Adeverinte", buttons);
    addMenuButton("RefB", "Referate",
                  {"Referate de Aprobare", "Referat de Respingere", "Referat Modificare titular",
                   "Referat de Mentinere", "Referat de Suspendare", "Referat de Incetare", "Referat de Prelungire"});
    addButton("SpeedButton1", "Raport de Sinteza", buttons);
    addMenuButton("AlteF", "Alte formulare",
                  {"Notificari Ore de munca", "Anexa 3 - Declaratie pe proprie raspundere - Venit",
                   "Anexa 5 - Declaratie pe proprie raspundere - Modificari", "Anexa 12 - Cerere ajutor urgenta",
                   "Plan de interventie/Pentru Adulti/in format Word",
                   "Plan de interventie/Pentru Adulti/in format Excel",
                   "Plan de interventie/Pentru Familia cu copii/in format Word",
                   "Plan de interventie/Pentru Familia cu copii/in format Excel", "Plan de interventie/Modelul 2"});
    buttons->addStretch(1);
    v->addLayout(buttons);

    Model = new RecordsModel(this);
    Cereri = new QTableView(this);
    Cereri->setObjectName(QStringLiteral("Cereri"));
    Cereri->setModel(Model);
    Cereri->setSelectionBehavior(QAbstractItemView::SelectRows);
    Cereri->setSelectionMode(QAbstractItemView::SingleSelection);
    Cereri->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Cereri->verticalHeader()->setVisible(false);
    // Clickable header sections drive sortByColumn.
    Cereri->horizontalHeader()->setSectionsClickable(true);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(Cereri);

    // Members.
    auto* members = new QWidget(split);
    auto* mv = new QVBoxLayout(members);
    mv->setContentsMargins(0, 0, 0, 0);
    mv->addWidget(panelLabel("   MEMBRII FAMILIEI", members));
    Adulti = makeGrid("Adulti", members);
    Copii = makeGrid("Copii", members);
    mv->addWidget(Adulti);
    mv->addWidget(Copii);
    split->addWidget(members);

    // Sheets and dispositions.
    auto* bottom = new QWidget(split);
    auto* bh = new QHBoxLayout(bottom);
    bh->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->addWidget(panelLabel("   FISE DE VERIFICARE", bottom));
    FiseV = makeGrid("FiseV", bottom);
    left->addWidget(FiseV);
    auto* sheetButtons = new QHBoxLayout;
    addButton("AddFisaB", "Adauga Fisa", sheetButtons);
    addButton("EditFisaB", "Modifica Fisa", sheetButtons);
    addButton("DelFisaB", "Sterge Fisa", sheetButtons);
    addButton("ListFisaB", "Listeaza Fisa", sheetButtons);
    left->addLayout(sheetButtons);
    bh->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    // With a registered factory, its widget takes the bottom-right place and the dispositions grid
    // and buttons are not created.
    if (panelFactory()) {
        panel_ = panelFactory()(*this, bottom);
        right->addWidget(panel_.widget);
    } else {
        right->addWidget(panelLabel("   DISPOZITII EMISE", bottom));
        Dispozitii = makeGrid("Dispozitii", bottom);
        right->addWidget(Dispozitii);
        auto* dispButtons = new QHBoxLayout;
        addButton("AddDispB", "Adauga Dispozitie", dispButtons);
        addButton("DelDispB", "Sterge Dispozitie", dispButtons);
        addButton("ListDispB", "Listeaza Dispozitie", dispButtons);
        addButton("SchimbaNumarB", "Schimba Nr./Data", dispButtons);
        right->addLayout(dispButtons);
    }
    bh->addLayout(right, 1);
    split->addWidget(bottom);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setStretchFactor(2, 1);
    // Initial heights for the three splitter parts; the stretch factors share later resizes 3:2:1.
    split->setSizes({420, 260, 160});
    v->addWidget(split, 1);

    // textEdited fires only for user typing. setText does not emit it, so rewriting the box
    // through nameBoxText cannot recurse; the cursor position is put back after the rewrite.
    connect(NumeS, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString up = qs(nameBoxText(ss(t)));
        if (up != t) {
            const int pos = NumeS->cursorPosition();
            NumeS->setText(up);
            NumeS->setCursorPosition(pos);
        }
        applyFilter();
    });
    connect(Stare, &QComboBox::currentIndexChanged, this, [this](int) { applyFilter(); });
    // Moving the current row refills the member, sheet and disposition grids.
    connect(Cereri->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { currentChanged(); });
    connect(Cereri->horizontalHeader(), &QHeaderView::sectionClicked, this, &RecordsScreen::sortByColumn);
    connect(Cereri, &QTableView::doubleClicked, this, [this] {
        // A double-click edits only while "Modifica Cerere" is enabled.
        if (controlEnabled("Modifica Cerere")) EditCereBClick();
    });
    connect(FiseV, &QTableWidget::cellDoubleClicked, this, [this] {
        if (controlEnabled("Modifica Fisa")) runControl("Modifica Fisa");
    });
    EnterMovesOn::install(this);
    resize(1200, 800);
}

RecordsScreen::~RecordsScreen() = default;

// Prefers the admin values when the provider returns a non-null object; otherwise the parameters
// are loaded from the settings on every call.
CalcParameters RecordsScreen::parameters() const {
    if (env_.admin)
        if (auto a = env_.admin()) return a->parameters;
    CalcParameters p;
    p.load(env_.settings);
    return p;
}

void RecordsScreen::openLists() {
    // opening_ stops the clear and setCurrentIndex from each triggering applyFilter. Resetting
    // filter_ also drops any sort column, and the one applyFilter below loads the list.
    opening_ = true;
    NumeS->clear();
    Stare->setCurrentIndex(gKeptState);
    filter_ = {};
    opening_ = false;
    applyFilter();
}

void RecordsScreen::applyFilter() {
    if (opening_) return;
    filter_.name = ss(NumeS->text());
    // An index of -1, meaning no item, is treated as the first filter item.
    filter_.stateItem = Stare->currentIndex() < 0 ? 0 : Stare->currentIndex();
    gKeptState = filter_.stateItem;
    reload(currentId());
}

// A load failure is reported and the table is left empty. Selection prefers idCere, then
// otherwise, then the first row: after a save whose application the filter hides, the row selected
// before is reselected.
void RecordsScreen::reload(long long idCere, long long otherwise) {
    std::vector<RecordRow> rows;
    try {
        rows = recordRows(store(), parameters(), filter_);
    } catch (const std::exception& e) {
        prompts().message(QStringLiteral("Evidenta"), QStringLiteral("\n") + qs(e.what()), MessageKind::Error);
    }
    // The model reset can emit currentRowChanged, so opening_ silences currentChanged until the
    // single explicit call below.
    opening_ = true;
    Model->setRows(std::move(rows));
    opening_ = false;
    Count->setText(QString::number(Model->rowCount()));
    int row = Model->rowOf(idCere);
    if (row < 0) row = Model->rowOf(otherwise);
    if (row < 0 && Model->rowCount() > 0) row = 0;
    if (row >= 0) {
        Cereri->selectRow(row);
        Cereri->setCurrentIndex(Model->index(row, 0));
    }
    currentChanged();
}

const RecordRow* RecordsScreen::current() const {
    const QModelIndex i = Cereri->currentIndex();
    // A current index past the model's rows counts as no selection.
    if (!i.isValid() || i.row() >= static_cast<int>(Model->rows().size())) return nullptr;
    return &Model->rows()[static_cast<std::size_t>(i.row())];
}

long long RecordsScreen::currentId() const {
    const RecordRow* r = current();
    return r ? r->id() : -1;
}

void RecordsScreen::currentChanged() {
    if (opening_) return;
    const long long id = currentId();
    const Date today = env_.now ? env_.now().date : localNow().date;
    try {
        // With no current row the grids are queried with id -1.
        fillGrid(Adulti, recordAdultsGrid(store(), id, today));
        fillGrid(Copii, recordChildrenGrid(store(), id, today));
        const Grid sheets = recordSheetsGrid(store(), id);
        fillGrid(FiseV, sheets);
        // These flags feed recordsStateOf; when a query throws, they keep their earlier values.
        sheets_ = !sheets.rows.empty();
        const Grid disp = recordDispositionsGrid(store(), id);
        dispositions_ = !disp.rows.empty();
        if (Dispozitii) fillGrid(Dispozitii, disp);
    } catch (const std::exception& e) {
        prompts().message(QStringLiteral("Evidenta"), QStringLiteral("\n") + qs(e.what()), MessageKind::Error);
    }
    // The panel gets 0 for no application, plus whether the list has any rows.
    if (panel_.setApplication) panel_.setApplication(id < 0 ? 0 : id, Model->rowCount() > 0);
    updateControls();
}

bool RecordsScreen::controlEnabled(const std::string& caption) const {
    // A menu item that has no rule of its own takes its menu button's rule; for example "Plan de
    // interventie/Modelul 2" is judged by the rule for "Alte formulare". It is then enabled only
    // if this screen handles it or an action is registered for it.
    const RecordsState s = recordsStateOf(Model->rows(), current(), sheets_, dispositions_);
    // A menu item without a rule of its own is enabled with its menu.
    const std::vector<std::string>& ruled = recordControlCaptions();
    auto menu = itemMenu_.find(caption);
    const bool inherits = menu != itemMenu_.end() && std::find(ruled.begin(), ruled.end(), caption) == ruled.end();
    if (!recordControlEnabled(inherits ? menu->second : caption, s)) return false;
    return ownControl(caption) || static_cast<bool>(findRecordsAction(caption));
}

void RecordsScreen::updateControls() {
    // Controls that are neither handled here nor registered get the hint as a tooltip; the rest
    // have their tooltip cleared.
    const QString hint = QString::fromUtf8(kNotYetHint);
    auto apply = [&](const std::string& caption, auto* w) {
        const bool registered = ownControl(caption) || findRecordsAction(caption);
        w->setEnabled(controlEnabled(caption));
        w->setToolTip(registered ? QString() : hint);
    };
    for (auto& [c, b] : buttons_) apply(c, b);
    for (auto& [c, a] : items_) apply(c, a);
}

QAbstractButton* RecordsScreen::button(const std::string& caption) const {
    auto it = buttons_.find(caption);
    return it == buttons_.end() ? nullptr : it->second;
}
QAction* RecordsScreen::menuItem(const std::string& caption) const {
    auto it = items_.find(caption);
    return it == items_.end() ? nullptr : it->second;
}

void RecordsScreen::runControl(const std::string& caption) {
    // Enablement is checked again, because menu actions and double-clicks reach here too.
    if (!controlEnabled(caption)) return;
    if (caption == "Adauga Cerere") return AddCerereBClick();
    if (caption == "Modifica Cerere") return EditCereBClick();
    if (caption == "Sterge Cerere") return DelCereBClick();
    if (caption == "Fisa de calcul") return CalculBClick();
    if (caption == "Listeaza Cerere") return ListCereBClick();
    if (RecordsAction a = findRecordsAction(caption)) {
        a(*this);
        // After a registered action, the list is reloaded with the current application kept
        // selected.
        reload(currentId());
    }
}

void RecordsScreen::sortByColumn(int column) {
    // Sorting is skipped for one row or fewer, for columns with no sort field, and for
    // "Presteaza"; otherwise the sort is stored in the filter and the list reloaded.
    if (Model->rowCount() <= 1) return;
    const std::string& name = RecordsModel::columnName(column);
    if (recordSortField(name).empty() || name == "Presteaza") return;
    filter_.orderBy = name;
    reload(currentId());
}

// The store of an edited application; on failure the reason is shown and
// the editor comes back as it closed.
void RecordsScreen::saveLoop(ApplicationEditing& editor, std::optional<ApplicationValues> values, long long id) {
    const char* caption = id > 0 ? "Modificare Cerere" : "Adaugare Cerere";
    // The row selected before the save serves as the fallback selection.
    const long long before = currentId();
    // A nullopt means the editor was cancelled, which ends the loop.
    while (values) {
        const SaveOutcome r = saveApplication(store(), env_.settings, parameters(), id, *values, env_.user,
                                              env_.now ? env_.now() : localNow());
        if (r.ok) {
            reload(r.idCere, before);  // an application outside the filter stays out of view
            return;
        }
        prompts().message(QString::fromLatin1(caption), QStringLiteral("\nCererea nu s-a memorat: ") + qs(r.error),
                          MessageKind::Error);
        // When the edited application no longer exists, retrying cannot succeed, so the loop
        // stops.
        if (id > 0 && r.error.find("nu mai exista") != std::string::npos) break;
        // Reopens the editor as it was closed, so the user can correct the values and save again.
        values = editor.again();
    }
    // After a cancel or give-up, an edit reselects its own id and an add reselects the earlier
    // row.
    reload(id > 0 ? id : before);
}

void RecordsScreen::AddCerereBClick() {
    if (!env_.editor) return;
    std::unique_ptr<ApplicationEditing> ed = env_.editor();
    // The editor runs with -1 for a new application, and saveLoop gets 0 so it takes the add path.
    saveLoop(*ed, ed->run(this, -1), 0);
}

void RecordsScreen::EditCereBClick() {
    const long long id = currentId();
    if (id < 0 || !env_.editor) return;
    std::unique_ptr<ApplicationEditing> ed = env_.editor();
    saveLoop(*ed, ed->run(this, id), id);
}

void RecordsScreen::DelCereBClick() {
    const long long id = currentId();
    if (id < 0) return;
    const DeleteOutcome r =
        deleteApplication(store(), env_.settings, id, prompts(), env_.user, env_.now ? env_.now() : localNow());
    // After a delete the list reloads with id 0, which normally falls back to the first row. After
    // a confirmed but failed delete the same application stays selected. A declined prompt reloads
    // nothing.
    if (r.ok) reload(0);
    else if (r.confirmed) reload(id);
}

void RecordsScreen::CalculBClick() {
    const long long id = currentId();
    if (id < 0) return;
    // Without an admin provider, or when it returns null, the sheet uses values loaded from the
    // settings into a local copy that lives for this call.
    std::shared_ptr<const AdminValues> admin = env_.admin ? env_.admin() : nullptr;
    AdminValues fallback;
    if (!admin) {
        loadAdminValues(fallback, env_.settings);
    }
    SheetEnvironment se;
    se.programDir = env_.programDir;
    se.admin = admin ? admin.get() : &fallback;
    se.messages = &prompts();
    se.opener = &opener();
    if (env_.now) se.clock = env_.now;
    const SheetOutcome r = PrintCalculationSheet(store(), id, se);
    // A failure with an empty error text is not shown.
    if (!r.ok && !r.error.empty())
        prompts().message(QStringLiteral("Fisa de calcul"), QStringLiteral("\n") + qs(r.error), MessageKind::Error);
}

void RecordsScreen::ListCereBClick() {
    const long long id = currentId();
    if (id < 0) return;
    const FormOutcome r = PrintApplicationForm(store(), env_.settings, env_.programDir, id, &opener());
    if (!r.ok)
        prompts().message(QStringLiteral("Listeaza Cerere"), QStringLiteral("\n") + qs(r.error), MessageKind::Error);
}

void registerRecordsScreen() {
    // Each use of the action builds a new screen on the stack, opens its lists, then runs it
    // modally.
    registerAction(QString::fromLatin1(names::kRecords), [](QWidget* parent) {
        RecordsScreen screen(RecordsScreen::runEnvironment(), parent);
        screen.openLists();
        screen.exec();
    });
}

}  // namespace qor::ui
