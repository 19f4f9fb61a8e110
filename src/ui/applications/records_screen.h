#pragma once
// The records screen TEvidenta ("Evidenta"): the applications with their
// filter bar and buttons, the current application's members, verification
// sheets and dispositions.
//
// The buttons of other parts of the program run the actions those parts
// register here by caption; until then they are disabled with the hint
// "Disponibil intr-o versiune urmatoare". The dispositions part may also
// register its panel, which then replaces the read-only dispositions grid.
#include <QAbstractTableModel>
#include <QDialog>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "applications/application_save.h"
#include "applications/records_list.h"
#include "core/settings.h"

class QAbstractButton;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QToolButton;

namespace qor {
struct AdminValues;
namespace store {
class Store;
}
}  // namespace qor

namespace qor::ui {

class RecordsScreen;

// ---- what other parts register

using RecordsAction = std::function<void(RecordsScreen& screen)>;
// Registers (or replaces) the action of a control by its caption ("Adeverinte",
// "Referate de Aprobare", "Export in Excel", "Adauga Fisa", ...).
void registerRecordsAction(const std::string& caption, RecordsAction a);
RecordsAction findRecordsAction(const std::string& caption);

// A panel hosted by the screen: told the current application (0 when none)
// and whether the list has applications whenever they change. The factory
// may call screen.reload() after its own writes.
struct RecordsPanel {
    QWidget* widget = nullptr;
    std::function<void(long long idCere, bool listHasApplications)> setApplication;
};
using RecordsPanelFactory = std::function<RecordsPanel(RecordsScreen& screen, QWidget* parent)>;
void registerDispositionsPanel(RecordsPanelFactory f);

// The application editor as the screen runs it (tests script it).
class ApplicationEditing {
public:
    virtual ~ApplicationEditing() = default;
    // Runs the editor for a new (idCere < 0) or a stored application; the
    // values to store, nothing when cancelled.
    virtual std::optional<applications::ApplicationValues> run(QWidget* parent, long long idCere) = 0;
    // After a store that failed: the editor again, as it closed.
    virtual std::optional<applications::ApplicationValues> again() = 0;
};

// The grid of applications: a view over the core rows.
class RecordsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(std::vector<applications::RecordRow> rows);
    const std::vector<applications::RecordRow>& rows() const { return rows_; }
    int rowOf(long long idCere) const;  // -1 when not shown
    // The listing column of a grid column ("Stare", "NRC", ...).
    static const std::string& columnName(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    std::vector<applications::RecordRow> rows_;
};

class RecordsScreen : public QDialog {
    Q_OBJECT
public:
    struct Environment {
        std::function<store::Store&()> store;
        Settings settings{SettingsPaths{}};
        std::filesystem::path programDir;
        std::function<DateTime()> now;
        std::string user;
        std::function<std::shared_ptr<const AdminValues>()> admin;
        std::function<std::unique_ptr<ApplicationEditing>()> editor;
    };
    static Environment runEnvironment();

    explicit RecordsScreen(Environment env, QWidget* parent = nullptr);
    ~RecordsScreen() override;

    // The opening: the name box emptied without filtering, the lists read,
    // the filter applied once (the Stare choice kept from the last opening).
    void openLists();
    // Re-reads the lists; idCere becomes current when shown, else
    // `otherwise` when shown, else the first.
    void reload(long long idCere = 0, long long otherwise = 0);

    store::Store& store() { return env_.store(); }
    const Environment& environment() const { return env_; }
    const applications::RecordRow* current() const;
    long long currentId() const;  // -1 when the list is empty

    // Whether a control is enabled (by caption), as the buttons show it.
    bool controlEnabled(const std::string& caption) const;
    QAbstractButton* button(const std::string& caption) const;
    // A menu item by caption; in a submenu by its path ("Plan de interventie/Modelul 2").
    QAction* menuItem(const std::string& caption) const;

    void AddCerereBClick();
    void EditCereBClick();
    void DelCereBClick();
    void CalculBClick();
    void ListCereBClick();
    void sortByColumn(int column);

    QLineEdit* NumeS = nullptr;
    QComboBox* Stare = nullptr;
    QLabel* Count = nullptr;
    QTableView* Cereri = nullptr;
    RecordsModel* Model = nullptr;
    QTableWidget* Adulti = nullptr;
    QTableWidget* Copii = nullptr;
    QTableWidget* FiseV = nullptr;
    QTableWidget* Dispozitii = nullptr;

private:
    void applyFilter();
    void currentChanged();
    void updateControls();
    void runControl(const std::string& caption);
    void saveLoop(ApplicationEditing& editor, std::optional<applications::ApplicationValues> values, long long id);
    CalcParameters parameters() const;

    Environment env_;
    applications::RecordsFilter filter_;
    bool opening_ = false;
    bool sheets_ = false, dispositions_ = false;
    std::map<std::string, QAbstractButton*> buttons_;
    std::map<std::string, QAction*> items_;     // menu items by caption ("A/b" for "b" in submenu "A")
    std::map<std::string, std::string> itemMenu_;  // menu item -> caption of its menu's button
    RecordsPanel panel_;
};

// Registers "Evidenta" in the main window's actions.
void registerRecordsScreen();

}  // namespace qor::ui
