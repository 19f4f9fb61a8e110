#pragma once
// The main window: the button bar from which every function is reached, the
// status bar, today's date, the once-a-day warning and the exit flow.
#include <QMainWindow>
#include <QPointer>

#include "app/exit_flow.h"

class QLabel;
class QMenu;
class QToolButton;
class QAction;
class QEventLoop;

namespace qor::ui {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // RunMainWindow: logs the start, shows the daily warning when due, runs
    // the window until it closes, logs the end and makes the backup the exit
    // flow asked for.
    void runModal();

    // Sets the working-mode text (status bar panel 2).
    void setModeText(const QString& text);
    // Unlock: reveals the work buttons and shows the unlocked picture.
    void unlock();
    bool workButtonsShown() const;
    // The exit flow asked for a backup.
    bool backupRequested() const { return backupRequested_; }
    // A restore took place: the window closes without questions.
    void closeAfterRestore();
    // The server path changed: the window closes without questions.
    void closeWithoutQuestions();

    // Parts of the window (tests, screenshots).
    QToolButton* button(const QString& caption) const;
    QMenu* reportsMenu() const { return reports_; }
    QMenu* utilitiesMenu() const { return utilities_; }
    QLabel* dateLabel() const { return date_; }
    // The menu action at a path such as "Rapoarte/AJPIS/Stat de plata".
    QAction* findMenuAction(const QString& path) const;

    // The window's exit decision, made by closeEvent.
    exitflow::Situation exitSituation() const;

    // Makes the automatic backup (or the save back into an opened archive);
    // false when it failed (the message has been shown).
    bool makeExitBackup();
    // Logs "Inchidere Program." once per run of the window.
    void logClosing();
    // The backup the exit flow asked for was not made.
    bool exitBackupFailed() const { return exitBackupFailed_; }

    // The hint panel of the status bar (after the two panels).
    QLabel* hintPanel() const { return hintPanel_; }
    QLabel* modePanel() const { return modePanel_; }
    QLabel* exitPanel() const { return exitPanel_; }

    // Disables, recursively, every submenu whose entries are all disabled;
    // its hint is the reason its entries give.
    static void disableEmptySubmenus(QMenu* menu);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void buildButtons();
    void buildReportsMenu();
    void buildUtilitiesMenu();
    void administrationClicked();
    void recordsClicked();
    void openBackupWindow();
    void showHistory();
    void checkData();
    void fitToScreenWidth();
    void equalButtons();
    void showHint(const QString& text);

    QToolButton* records_ = nullptr;
    QToolButton* reportsButton_ = nullptr;
    QToolButton* utilitiesButton_ = nullptr;
    QToolButton* admin_ = nullptr;
    QToolButton* exit_ = nullptr;
    QMenu* reports_ = nullptr;
    QMenu* utilities_ = nullptr;
    QLabel* date_ = nullptr;
    QLabel* exitPanel_ = nullptr;
    QLabel* modePanel_ = nullptr;
    QLabel* hintPanel_ = nullptr;
    bool backupRequested_ = false;
    bool exitBackupFailed_ = false;
    bool restored_ = false;
    bool closed_ = false;
    bool closeLogged_ = false;
    QEventLoop* loop_ = nullptr;
};

// Adds an entry to a menu: enabled with its function when `action` is set,
// otherwise disabled with the hint "Disponibil intr-o versiune urmatoare".
QAction* addEntry(QMenu* menu, const QString& text, std::function<void()> action);

}  // namespace qor::ui
