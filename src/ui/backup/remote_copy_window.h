#pragma once
// "Copie / Recupereaza date la Distanta" (TNetF): the office's account on
// the maker's backup server: log in, confirm the e-mail, send a backup, list
// the kept ones, load one back, delete one.
#include <QDialog>
#include <filesystem>
#include <memory>

#include "net/remote_session.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QWidget;

namespace qor::ui {

class RemoteCopyWindow : public QDialog {
    Q_OBJECT
public:
    // archive: sent at once after login, then the window closes (empty: none).
    RemoteCopyWindow(net::SessionSetup setup, std::filesystem::path archive = {}, QWidget* parent = nullptr);
    ~RemoteCopyWindow() override;

    // The controls, for tests.
    QLineEdit* email() const { return email_; }
    QLineEdit* password() const { return password_; }
    QCheckBox* remember() const { return remember_; }
    QPushButton* loginButton() const { return loginB_; }
    QPushButton* reminderButton() const { return reminderB_; }
    QLineEdit* code() const { return code_; }
    QPushButton* codeButton() const { return codeB_; }
    QPushButton* sendButton() const { return sendB_; }
    QPushButton* listButton() const { return listB_; }
    QPushButton* loadButton() const { return loadB_; }
    QPushButton* deleteButton() const { return deleteB_; }
    QPushButton* backButton() const { return backB_; }
    QTableWidget* list() const { return list_; }
    QWidget* panel(const char* name) const;
    QLabel* progressText() const { return progressText_; }

    bool restored() const { return restored_; }
    QLabel* accountEmail() const { return accountEmail_; }
    QLabel* createdOn() const { return created_; }
    net::RemoteSession& session() { return *session_; }

    // Opens the window for the run (settings, documents folder, administration values).
    static void open(QWidget* parent, const std::filesystem::path& archive = {});
    // The setup of this run.
    static net::SessionSetup setupOfRun();

    void login();
    void checkCode();
    void remind();
    void changePassword();
    void sendBackup();
    void loadList();
    void loadSelected();
    void deleteSelected();
    void back();

    // Esc and closing: mid-exchange they set the stop mark.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void showPanels(std::initializer_list<QWidget*> panels);
    void busy(bool on);
    std::optional<qor::remote::Answer> exchange(const std::vector<std::string>& commands,
                                                const std::vector<std::filesystem::path>& attachments = {});
    void openList(int row = -1);

    std::unique_ptr<net::RemoteSession> session_;
    std::filesystem::path archive_;
    QWidget *loginP_, *codeP_, *accountP_, *buttonsP_, *listP_, *progressP_;
    QLineEdit *email_, *password_, *code_;
    QCheckBox* remember_;
    QPushButton *loginB_, *reminderB_, *codeB_, *passB_, *sendB_, *listB_, *loadB_, *deleteB_, *backB_;
    QLabel *accountEmail_, *created_, *progressText_;
    QProgressBar* bar_;
    QTableWidget* list_;
    bool confirmed_ = false, restored_ = false, running_ = false;
};

// Registers the window (names::kRemoteWindow) and the sending of an archive
// after a backup (registerRemoteCopy).
void registerRemoteScreens();

// True once after the window restored the data from a kept backup: the
// program then ends as after a local restore.
bool takeRemoteRestore();

}  // namespace qor::ui
