#pragma once
// The member editors TAddAdult ("Date persoana adulta") and TAddCopil
// ("Date copil"), and the member page of the application editor: the grid,
// its three buttons and the count label, over the host interface.
#include <QDialog>
#include <functional>
#include <memory>

#include "applications/form.h"
#include "applications/members.h"
#include "applications/session.h"
#include "core/settings.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace qor::store {
class Store;
}

namespace qor::ui {

class FormPanel;

class MemberEditor : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Adult, Child };
    explicit MemberEditor(Kind kind, QWidget* parent = nullptr);
    ~MemberEditor() override;

    // Execute(id): the header, the visibility rules, the modal run; true when
    // "&Memoreaza" passed every check. The form was prepared by the caller.
    bool execute(long long id, store::Store& store, const applications::MemberHost& host, const Date& today);
    // "&Memoreaza": the checks; closes as saved when they pass.
    void memoreaza();

    applications::Form& form() { return form_; }
    FormPanel& panel() { return *panel_; }
    Kind kind() const { return kind_; }
    QLabel* header = nullptr;
    QPushButton* memoBut = nullptr;
    QPushButton* closeBut = nullptr;

private:
    Kind kind_;
    applications::Form form_;
    FormPanel* panel_ = nullptr;
    // the run in progress
    store::Store* store_ = nullptr;
    const applications::MemberHost* host_ = nullptr;
    Date today_;
    long long id_ = -1;
};

// Page "Cap.3 b)" or "Cap.3 c)".
class MemberPage : public QWidget {
    Q_OBJECT
public:
    struct Host {
        std::function<store::Store&()> store;
        std::function<applications::MemberHost()> host;  // the editor's values now
        std::function<DateTime()> now;  // the clock (today, log rows)
        Settings settings;
        std::string user;
    };
    MemberPage(MemberEditor::Kind kind, Host host, QWidget* parent = nullptr);

    void reload();  // reopens the grid on every row of the working copy
    void add();
    void change();
    void remove();

    MemberEditor& editor() { return *editor_; }
    QTableWidget* grid = nullptr;
    QPushButton* addBut = nullptr;
    QPushButton* editBut = nullptr;
    QPushButton* delBut = nullptr;
    QLabel* count = nullptr;

private:
    long long selectedId() const;
    void select(long long id);
    applications::MemberOps ops();
    Date today() const { return host_.now().date; }

    MemberEditor::Kind kind_;
    Host host_;
    MemberEditor* editor_ = nullptr;
    std::vector<long long> ids_;
};

}  // namespace qor::ui
