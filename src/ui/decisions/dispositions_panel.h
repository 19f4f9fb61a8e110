#pragma once
// The "   DISPOZITII EMISE" panel of the records screen: the current
// application's dispositions, newest first, and the four actions on them.
//
// The records screen hosts it: it hands over the data folder once
// (setContext), the current application whenever it changes
// (setApplication), and reopens its own lists when changed() is emitted.
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>

#include "decisions/dispositions.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace qor {
struct AdminValues;
class Settings;
namespace store {
class Store;
}
}  // namespace qor

namespace qor::ui {

class DispositionsPanel : public QWidget {
    Q_OBJECT
public:
    struct Context {
        store::Store* store = nullptr;
        const Settings* settings = nullptr;
        std::filesystem::path dataDir, programDir;
        std::function<std::shared_ptr<const AdminValues>()> admin;  // the current administration values
        std::function<decisions::Author()> author;                  // who and when, for the change log
        std::function<Date()> today;
    };

    explicit DispositionsPanel(QWidget* parent = nullptr);

    void setContext(Context c);
    // The current application (0: none) and whether the records list is
    // empty; refreshes the list and the buttons.
    void setApplication(long long idCere, bool listHasApplications = true);
    long long application() const { return idCere_; }
    // The selected disposition's id (0 when none).
    long long selectedDisposition() const;
    void reload();

    // The range dialog used for common dispositions (tests may replace it).
    void setRangeDialog(decisions::RangeDialog* d) { range_ = d; }

    QLabel* Caption = nullptr;
    QTableWidget* List = nullptr;
    QPushButton* AddDispB = nullptr;
    QPushButton* DelDispB = nullptr;
    QPushButton* SchimbaNumarB = nullptr;
    QPushButton* ListDispB = nullptr;

    void AddDispBClick();
    void DelDispBClick();
    void SchimbaNumarBClick();
    void ListDispBClick();

signals:
    // Dispositions were recorded, deleted or renumbered: the application's
    // state, number or date may have changed.
    void changed();

private:
    void updateButtons();
    Context ctx_;
    long long idCere_ = 0;
    bool listHasApplications_ = false;
    int stare_ = 0;
    decisions::RangeDialog* range_ = nullptr;
};

}  // namespace qor::ui
