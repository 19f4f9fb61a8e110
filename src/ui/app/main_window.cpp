/*
 * Builds and runs the program's main window: a full-width bar of five picture buttons and the
 * date, the Rapoarte and Utilitare menus, and a status bar of three panels. Menu entries are bound
 * by name through the action registry; an unregistered name leaves its entry disabled with the
 * not-yet hint, and a submenu with no enabled entry is disabled as well. The three work buttons
 * stay hidden until the administration gate is passed. runModal shows the window, logs the start,
 * runs the daily warning and spins a local event loop until closeEvent accepts; it then logs the
 * closing once and, when the exit decision asked for one, makes the automatic backup after closing
 * the store.
 */
#include "ui/app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>

#include "ui/admin/admin_gate.h"
#include "ui/admin/admin_screen.h"
#include "ui/app/actions.h"
#include "ui/app/app_icon.h"
#include "app/daily_warning.h"
#include "ui/app/fonts.h"
#include "ui/app/history_view.h"
#include "ui/app/icons.h"
#include "ui/app/run_context.h"
#include "ui/app/ui_services.h"
#include "backup/backup_flows.h"
#include "ui/backup/backup_window.h"
#include "ui/backup/screen_backup_ui.h"
#include "ui/documents/documents_menu.h"
#include "register/data_check.h"
#include "store/store.h"

namespace qor::ui {

namespace fs = std::filesystem;

// An entry without a function stays visible but disabled and carries the hint as both tool tip and
// status tip; the status tip is what eventFilter shows in the hint panel while the pointer is over
// the entry.
QAction* addEntry(QMenu* menu, const QString& text, std::function<void()> action) {
    QAction* a = menu->addAction(text);
    if (action) {
        // The menu is the connection's context object, so the connection is dropped when the menu
        // is destroyed.
        QObject::connect(a, &QAction::triggered, menu, [action] { action(); });
    } else {
        a->setEnabled(false);
        a->setToolTip(QString::fromUtf8(kNotYetHint));
        a->setStatusTip(QString::fromUtf8(kNotYetHint));
    }
    return a;
}

namespace {

constexpr int kButtonPicture = 32;

QToolButton* makeButton(QWidget* parent, const QString& caption, const QString& hint, Picture pic) {
    auto* b = new QToolButton(parent);
    b->setText(caption);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setIcon(pictureIcon(pic));
    b->setIconSize(QSize(kButtonPicture, kButtonPicture));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::StrongFocus);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    return b;
}

// A status bar panel.
QLabel* panel(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setContentsMargins(4, 0, 4, 0);
    return l;
}

// An entry reached through the registry of other parts' screens.
std::function<void()> registered(QWidget* parent, const QString& name) {
    // The lookup happens once, when the menus are built, so a function registered later does not
    // reach an entry made before it.
    Action a = findAction(name);
    if (!a) return {};
    // The found function is copied into the lambda together with the parent it will be called
    // with.
    return [a, parent] { a(parent); };
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(qs(startup::mainWindowCaption()));
    setWindowIcon(appIcon());
    // A bar across the screen: it is never maximised into an empty area.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    buildButtons();
    buildReportsMenu();
    buildUtilitiesMenu();
    // Runs after both menus are built, so every submenu already exists when it is disabled or
    // filtered; the filter is what lets eventFilter show hints for disabled entries.
    for (QMenu* m : {reports_, utilities_}) {
        disableEmptySubmenus(m);
        for (QMenu* sub : m->findChildren<QMenu*>()) sub->installEventFilter(this);
        m->installEventFilter(this);
    }

    exitPanel_ = panel(this, QStringLiteral("ESC - Iesire din program"));
    modePanel_ = panel(this, QStringLiteral("Lucru local."));
    modePanel_->setObjectName("modePanel");
    hintPanel_ = new QLabel(this);
    hintPanel_->setObjectName("hintPanel");
    hintPanel_->setContentsMargins(4, 0, 4, 0);
    statusBar()->addWidget(exitPanel_);
    statusBar()->addWidget(modePanel_);
    statusBar()->addWidget(hintPanel_, 1);
    statusBar()->setSizeGripEnabled(false);
    // Sizing comes after the status bar is filled, because the window's height includes it.
    fitToScreenWidth();
}

void MainWindow::buildButtons() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 12, 6);
    row->setSpacing(4);
    records_ = makeButton(bar, QStringLiteral("Evidenta"), QStringLiteral("Evidenta ajutoare."), Picture::Records);
    reportsButton_ = makeButton(bar, QStringLiteral("Rapoarte"), QStringLiteral("Rapoarte diverse."), Picture::Reports);
    utilitiesButton_ = makeButton(bar, QStringLiteral("Utilitare"),
                                  QStringLiteral("Operatii cu datele. Sugestii. Explicatii. Legislatie."),
                                  Picture::Utilities);
    admin_ = makeButton(bar, QStringLiteral("Administrare"), QStringLiteral("Administrare program."), Picture::Locked);
    exit_ = makeButton(bar, QStringLiteral("Iesire"), QStringLiteral("Inchide programul."), Picture::Exit);
    for (QToolButton* b : {records_, reportsButton_, utilitiesButton_, admin_, exit_}) row->addWidget(b);
    row->addStretch(1);
    date_ = new QLabel(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")), bar);
    date_->setObjectName("date");
    setLargeBold(date_, 2.2);
    date_->setStyleSheet("color: palette(highlight);");
    row->addWidget(date_);
    setCentralWidget(bar);

    // The three work buttons start hidden; unlock shows them once the administration gate has been
    // passed.
    records_->setVisible(false);
    reportsButton_->setVisible(false);
    utilitiesButton_->setVisible(false);
    // A button, unlike a menu entry, has to be disabled by hand when its registered screen is
    // missing.
    if (!findAction(names::kRecords)) {
        records_->setEnabled(false);
        records_->setToolTip(QString::fromUtf8(kNotYetHint));
        records_->setStatusTip(QString::fromUtf8(kNotYetHint));
    }
    connect(records_, &QToolButton::clicked, this, &MainWindow::recordsClicked);
    connect(admin_, &QToolButton::clicked, this, &MainWindow::administrationClicked);
    connect(exit_, &QToolButton::clicked, this, &MainWindow::close);
}

void MainWindow::buildReportsMenu() {
    reports_ = new QMenu(QStringLiteral("Rapoarte"), this);
    reports_->setToolTipsVisible(true);
    auto entry = [this](QMenu* m, const QString& text, const QString& key) {
        return addEntry(m, text, registered(this, key));
    };
    const QString R = QStringLiteral("Rapoarte/");
    QMenu* ore = reports_->addMenu(QStringLiteral("Ore de munca"));
    ore->setToolTipsVisible(true);
    QMenu* bord = ore->addMenu(QStringLiteral("Borderou Ore de munca"));
    QMenu* pont = ore->addMenu(QStringLiteral("Fisa de pontaj"));
    for (QMenu* m : {bord, pont}) {
        m->setToolTipsVisible(true);
        // Registry keys are menu paths built from the submenu's title, for example Rapoarte/Ore de
        // munca/Fisa de pontaj/Pentru Cererile aflate in plata.
        const QString base = R + "Ore de munca/" + m->title() + "/";
        entry(m, QStringLiteral("Pentru Cererile aflate in plata"), base + "Pentru Cererile aflate in plata");
        entry(m, QStringLiteral("Pentru situatia actualizata in Cereri"),
              base + "Pentru situatia actualizata in Cereri");
    }
    QMenu* ajpis = reports_->addMenu(QStringLiteral("AJPIS"));
    ajpis->setToolTipsVisible(true);
    for (const char* t : {"Borderou Ore de munca pentru AJPIS", "Anexa Acordari pe luni", "Raport AJPIS Vrancea"})
        entry(ajpis, QString::fromUtf8(t), R + "AJPIS/" + t);
    reports_->addSeparator();
    for (const char* t : {"Stat de plata", "Fise de calcul - toate cererile", "Lista persoanelor beneficiare de Q.O.R.",
                          "Lista Copiilor beneficiari de Tichete prescolari", "Scutiti de munca",
                          "Borderou acte care expira", "Formularul F 2201 ANAF - XML"})
        entry(reports_, QString::fromUtf8(t), R + t);
    reports_->addSeparator();
    QMenu* a6 = reports_->addMenu(QStringLiteral("Anexa 6 - Raport anual PAC"));
    a6->setToolTipsVisible(true);
    entry(a6, QStringLiteral("Arata Anexa 6"), R + "Anexa 6 - Raport anual PAC/Arata Anexa 6");
    entry(a6, QStringLiteral("Initializeaza Anexa 6"), R + "Anexa 6 - Raport anual PAC/Initializeaza Anexa 6");
    entry(reports_, QStringLiteral("Anexa 7 - Lista copiilor - unitati de invatamnt"),
          R + "Anexa 7 - Lista copiilor - unitati de invatamnt");
    QMenu* a9 = reports_->addMenu(QStringLiteral("Anexa 9 - Solicitare AJOFM"));
    a9->setToolTipsVisible(true);
    entry(a9, QStringLiteral("Solicitari noi"), R + "Anexa 9 - Solicitare AJOFM/Solicitari noi");
    entry(a9, QStringLiteral("Toate solicitarile"), R + "Anexa 9 - Solicitare AJOFM/Toate solicitarile");
    reports_->addSeparator();
    addReferenceMenus(reports_, this);

    // InstantPopup opens the menu on any click of the button, not only on its arrow.
    reportsButton_->setMenu(reports_);
    reportsButton_->setPopupMode(QToolButton::InstantPopup);
    // Attaching a menu can change a button's size hint, so the five sizes are equalised again.
    equalButtons();
}

void MainWindow::buildUtilitiesMenu() {
    utilities_ = new QMenu(QStringLiteral("Utilitare"), this);
    utilities_->setToolTipsVisible(true);
    addEntry(utilities_, QStringLiteral("Salvare / Incarcare baza de date"), [this] { openBackupWindow(); });
    addEntry(utilities_, QStringLiteral("Condica de sugestii"), registered(this, names::kSuggestions));
    addEntry(utilities_, QStringLiteral("Istoricul modificarii datelor"), [this] { showHistory(); });
    addEntry(utilities_, QStringLiteral("Verificare baza"), [this] { checkData(); });
    utilities_->addSeparator();
    addModelsMenu(utilities_, this);
    utilitiesButton_->setMenu(utilities_);
    utilitiesButton_->setPopupMode(QToolButton::InstantPopup);
    equalButtons();
}

// Walks the slash-separated path from Rapoarte or Utilitare down through submenus by exact entry
// text; Rapoarte/AJPIS/Anexa Acordari pe luni finds that entry in the AJPIS submenu. Any other
// first part, a step that is not found, or a bare top name such as Rapoarte gives null.
QAction* MainWindow::findMenuAction(const QString& path) const {
    QStringList parts = path.split('/');
    if (parts.isEmpty()) return nullptr;
    const QString top = parts.takeFirst();
    QMenu* menu = top == QLatin1String("Rapoarte") ? reports_ : top == QLatin1String("Utilitare") ? utilities_ : nullptr;
    while (menu && !parts.isEmpty()) {
        const QString want = parts.takeFirst();
        QAction* found = nullptr;
        for (QAction* a : menu->actions()) {
            // There is no break, so when several entries share a text the last one wins.
            if (a->text() == want) found = a;
        }
        if (!found) return nullptr;
        if (parts.isEmpty()) return found;
        menu = found->menu();
    }
    return nullptr;
}

QToolButton* MainWindow::button(const QString& caption) const {
    for (QToolButton* b : {records_, reportsButton_, utilitiesButton_, admin_, exit_})
        if (b->text() == caption) return b;
    return nullptr;
}

void MainWindow::setModeText(const QString& text) { modePanel_->setText(text); }

// Records the unlocked state in the run context, so the next Administrare click opens the screen
// instead of the gate; the window is refitted because three newly shown buttons change its size
// hints.
void MainWindow::unlock() {
    run().setAdminUnlocked(true);
    admin_->setIcon(pictureIcon(Picture::Unlocked));
    admin_->setProperty("unlocked", true);
    records_->setVisible(true);
    reportsButton_->setVisible(true);
    utilitiesButton_->setVisible(true);
    fitToScreenWidth();
}

// isHidden reads the button's own flag, so the answer is right even while the window itself is
// hidden.
bool MainWindow::workButtonsShown() const { return !records_->isHidden(); }

void MainWindow::administrationClicked() {
    if (run().adminUnlocked()) {
        // When openAdministration returns true, the window closes with no exit question and no
        // exit backup.
        if (openAdministration(this)) closeWithoutQuestions();
        return;
    }
    if (passAdministrationGate(this)) unlock();
}

void MainWindow::recordsClicked() {
    // A true result from remindUnitName also ends the run without the exit question; otherwise the
    // registered records screen opens, if there is one.
    if (remindUnitName(this)) {
        closeWithoutQuestions();
        return;
    }
    if (Action a = findAction(names::kRecords)) a(this);
}

void MainWindow::openBackupWindow() {
    BackupWindow w(this);
    w.exec();
    // After a restore the window closes without the exit question, and the records button is
    // hidden so that workButtonsShown reports false.
    if (w.restored()) closeAfterRestore();
}

void MainWindow::showHistory() { HistoryView::showLog(this); }

void MainWindow::checkData() {
    // The check repairs without asking and reports through the message dialog.
    try {
        store::runDataCheck(run().store(), run().settings(), run().values().workstationUser, prompts());
    } catch (const std::exception& e) {
        prompts().message(QStringLiteral("Verificare date"), QStringLiteral("\n") + qs(e.what()), MessageKind::Error);
    }
}

void MainWindow::closeAfterRestore() {
    restored_ = true;
    records_->setVisible(false);
    close();
}

void MainWindow::closeWithoutQuestions() {
    // restored_ makes closeEvent accept at once, with no question asked and no backup requested.
    restored_ = true;
    close();
}

exitflow::Situation MainWindow::exitSituation() const {
    exitflow::Situation s;
    const auto& v = run().values();
    s.workButtonsShown = workButtonsShown();
    s.backupMode = v.mode() == startup::Mode::Backup;
    s.networkMode = v.mode() == startup::Mode::Network;
    std::string stored;
    // An unreadable setting leaves the path empty, and that empty path is passed to
    // autoBackupFolderExists like any other value.
    try {
        stored = run().settings().readMachineSetting("CALESALVARI");
    } catch (const std::exception&) {
    }
    s.autoBackupFolderExists = exitflow::autoBackupFolderExists(stored);
    return s;
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // Reset on every close attempt, so a refused close or a question-free close never keeps a
    // backup request from an earlier attempt.
    backupRequested_ = false;
    if (!restored_) {
        const exitflow::Question q = exitflow::questionFor(exitSituation());
        // When there is no question to ask, the decision is taken as if Da had been answered.
        int answer = kAnswerDa;
        if (q != exitflow::Question::None) {
            const exitflow::Prompt p = exitflow::promptFor(q);
            answer = prompts().ask(p.caption, p.text, MessageKind::Confirmation, kButtonDa | kButtonNu);
        }
        const exitflow::Decision d = exitflow::decide(q, answer);
        if (!d.close) {
            // Ignoring the event keeps the window open and the local loop of runModal running.
            e->ignore();
            return;
        }
        backupRequested_ = d.makeBackup;
    }
    closed_ = true;
    e->accept();
    // Ends the loop of runModal, which then hides the window, logs the closing and makes the
    // backup; if no loop is running yet, closed_ keeps runModal from entering one.
    if (loop_) loop_->quit();
}

void MainWindow::keyPressEvent(QKeyEvent* e) {
    // Esc goes through close, so it meets the same exit question as the window's close button.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void MainWindow::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // The refit is deferred to the event loop so it follows the state change instead of running
    // inside its handling; a maximise attempt or a restore from minimised puts the bar back to
    // full width.
    if (e->type() == QEvent::WindowStateChange && !isMinimized()) QTimer::singleShot(0, this, [this] { fitToScreenWidth(); });
}

void MainWindow::fitToScreenWidth() {
    if (isMaximized() || isFullScreen()) {
        // Maximised and full-screen states are cleared before the geometry is set by hand.
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    }
    QScreen* s = screen() ? screen() : QApplication::primaryScreen();
    if (!s) return;
    const QRect g = s->availableGeometry();
    // Full width, as high as the buttons and the status bar.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (centralWidget()) centralWidget()->adjustSize();
    const int h = sizeHint().height();
    setFixedHeight(h);
    // The minimum width is capped at the screen's width, so a narrow screen can still hold the
    // window.
    setMinimumWidth(std::min(g.width(), minimumSizeHint().width()));
    resize(g.width(), h);
    move(g.left(), g.top());
}

void MainWindow::equalButtons() {
    QSize most;
    const QList<QToolButton*> all = {records_, reportsButton_, utilitiesButton_, admin_, exit_};
    for (QToolButton* b : all) {
        // Earlier fixed sizes are released so that each sizeHint reflects the button itself.
        b->setMinimumSize(0, 0);
        b->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        most = most.expandedTo(b->sizeHint());
    }
    // The widest and tallest hints among the five buttons give one size, at least 14 average
    // characters wide, and every button is fixed to that size.
    most.setWidth(std::max(most.width(), fontMetrics().averageCharWidth() * 14));
    for (QToolButton* b : all) b->setFixedSize(most);
}

// Depth-first: submenus are handled before their parent, so a submenu disabled here counts as a
// disabled entry of the menu above it.
void MainWindow::disableEmptySubmenus(QMenu* menu) {
    for (QAction* a : menu->actions()) {
        QMenu* sub = a->menu();
        if (!sub) continue;
        disableEmptySubmenus(sub);
        QStringList hints;
        bool anyEnabled = false;
        for (QAction* e : sub->actions()) {
            if (e->isSeparator()) continue;
            if (e->isEnabled()) anyEnabled = true;
            // Separators are skipped, and each distinct tool tip is collected once to tell whether
            // all the entries share one reason.
            if (!hints.contains(e->toolTip())) hints << e->toolTip();
        }
        if (anyEnabled) continue;
        a->setEnabled(false);
        // The reason of its entries when they share one.
        const QString why = hints.size() == 1 ? hints.first() : QStringLiteral("Nicio optiune din acest meniu nu este disponibila.");
        a->setToolTip(why);
        a->setStatusTip(why);
    }
}

void MainWindow::showHint(const QString& text) { hintPanel_->setText(text); }

bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        // Hints have their own place; the two panels stay.
        showHint(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    // A menu entry's hint, disabled entries included (the menu itself gives
    // none for them).
    if (auto* menu = qobject_cast<QMenu*>(watched)) {
        if (e->type() == QEvent::MouseMove) {
            // Takes the entry under the pointer; separators and empty space give an empty hint.
            QAction* a = menu->actionAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            const QString hint = a && !a->isSeparator() ? a->statusTip() : QString();
            // After the menu's own handling, which clears the hint of an entry it cannot select.
            QMetaObject::invokeMethod(this, [this, hint] { showHint(hint); }, Qt::QueuedConnection);
        } else if (e->type() == QEvent::Hide) {
            // The hint is cleared when the menu closes.
            showHint(QString());
        }
    }
    // Events always continue to normal handling; the filter only watches them.
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::logClosing() {
    // Every way out is logged once: the exit flow, a restore, a new or
    // cleared server path, an error that ends the run.
    if (closeLogged_) return;
    closeLogged_ = true;
    // Guarded by closeLogged_, which runModal resets, so each run logs its closing once however
    // many paths call this.
    run().logAction(QString::fromUtf8(exitflow::kCloseLogText));
}

bool MainWindow::makeExitBackup() {
    const auto& v = run().values();
    backup::AutomaticBackupRequest req;
    req.dataDir = v.dataDir;
    req.documentsDir = v.documentsDir;
    // The opened archive is passed only in Backup mode; in any other mode the path is empty.
    req.openedArchive = v.mode() == startup::Mode::Backup ? v.openedBackupFile : fs::path();
    try {
        req.backupFolder = run().settings().readMachineSetting("CALESALVARI");
    } catch (const std::exception&) {
    }
    const QDate t = QDate::currentDate();
    req.today = Date{t.year(), t.month(), t.day()};
    ScreenBackupUi ui(this);
    // The store is closed before the backup starts.
    run().closeStore();
    // Only the ok flag is returned; runModal stores a failure in exitBackupFailed_.
    return backup::AutomaticBackup(req, &ui).ok;
}

void MainWindow::runModal() {
    // The date label is rewritten on each run, so a later run shows the current day rather than
    // the day of construction.
    date_->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    fitToScreenWidth();
    // Reset so that this run's closing gets logged.
    closeLogged_ = false;
    run().logAction(QString::fromUtf8(exitflow::kStartLogText));
    try {
        // A failure to load the administration values is ignored, and the window still opens.
        reloadAdministration();
    } catch (const std::exception&) {
    }
    show();
    raise();
    activateWindow();
    try {
        const Settings settings = run().settings();
        const QDate t = QDate::currentDate();
        const DayNumber today = toDayNumber(Date{t.year(), t.month(), t.day()});
        // The lambda is only a callback: it reads the warning lines from the phones setting and
        // shows the warning when runOnce calls it.
        dailywarning::runOnce(settings, today, [&] {
            QStringList lines;
            for (const std::string& l :
                 dailywarning::warningLines(settings.readSetting("CONST", dailywarning::kPhonesKey)))
                lines << qs(l);
            prompts().dailyWarning(this, lines);
        });
    } catch (const std::exception&) {
    }
    // closed_ is set when a close was accepted before this point, and in that case no loop is
    // entered, since nothing would be left to quit it.
    if (!closed_) {
        QEventLoop loop;
        // loop_ lets closeEvent quit this loop; it is cleared afterwards, so a later close event
        // does not reach a loop that no longer exists.
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
    }
    hide();
    logClosing();
    // The backup runs only when the exit decision asked for it, and its failure is kept in
    // exitBackupFailed_.
    exitBackupFailed_ = backupRequested_ && !makeExitBackup();
}

}  // namespace qor::ui
