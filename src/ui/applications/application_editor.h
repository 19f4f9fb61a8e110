#pragma once
// The application editor TAddCerere ("Adaugare Cerere"): seven pages over
// the editor's core. Its entry point for the records screen is small:
//
//   ApplicationEditor ed(env);
//   ed.prepareExisting(id);                  // "Modifica Cerere" only
//   if (ed.execute(id, reference)) store(ed.result());
//   if the store fails: ed.resume() shows the editor again as it closed.
#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "applications/form.h"
#include "applications/session.h"
#include "core/settings.h"

class QPushButton;
class QTabWidget;

namespace qor::store {
class Store;
}

namespace qor::ui {

class FormPanel;
class MemberPage;

class ApplicationEditor : public QDialog {
    Q_OBJECT
public:
    struct Environment {
        std::function<store::Store&()> store;
        Settings settings{SettingsPaths{}};
        std::filesystem::path programDir;     // the temporary tables go to its Temp folder
        std::function<DateTime()> now;        // the clock
        std::string user;                     // author of change-log rows
        std::string localitate, judet;        // the administration's locality and county
    };
    // The environment of this run (the run-wide values).
    static Environment runEnvironment();

    explicit ApplicationEditor(Environment env, QWidget* parent = nullptr);
    ~ApplicationEditor() override;

    // "Modifica Cerere"'s preparation: every page reset, the stored Cereri
    // row loaded; gives the reference date its rule gives.
    applications::LoadedApplication prepareExisting(long long idCere);
    // Execute: opens (temporary tables, suggestions, members), shows the
    // editor modally and, when saved, closes as saved. False when cancelled
    // or when the opening failed (the message was shown).
    bool execute(long long idCere, std::optional<Date> reference);
    // After a store that failed: the editor comes back as it closed.
    bool resume();

    const applications::EditorResult& result() const { return result_; }
    applications::Form& form() { return form_; }
    applications::EditorSession* session() { return session_.get(); }
    FormPanel& panel() { return *panel_; }

    // "&Memoreaza": the save checks; closes as saved when they pass.
    void memoreaza();
    // A page brought forward by a check (no copy of the signer).
    void showPageByCheck(int page);

    QTabWidget* pages = nullptr;
    QPushButton* memoBut = nullptr;
    QPushButton* closeBut = nullptr;
    MemberPage* childrenPage = nullptr;
    MemberPage* adultsPage = nullptr;

private:
    applications::FormContext context() const;
    bool runModal();

    Environment env_;
    applications::Form form_;
    FormPanel* panel_ = nullptr;
    std::unique_ptr<applications::EditorSession> session_;
    applications::EditorResult result_;
    bool byCheck_ = false;
};

}  // namespace qor::ui
