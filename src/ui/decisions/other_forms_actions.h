#pragma once
// The records screen's "Alte formulare" menu (PopupMenu2), the chapter
// dialog TSelPlan, the synthesis report dialog TSelCereri and the actions the
// records screen runs by name: "AdevB", "AlteF", "SpeedButton1",
// "Notificarioredemunca1", "Anexa3", "Anexa5", "Anexa12", "PlanIntAdB",
// "PlanIntAdXB", "PlanIntFamB", "PlanIntFamXB", "PlanInt2B".
#include <QDialog>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/dates.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QWidget;

namespace qor::ui {

class CertificateListDialog;

// TSelPlan: one check box per chapter; "Educatie" for family plans only.
class PlanChaptersDialog : public QDialog {
    Q_OBJECT
public:
    explicit PlanChaptersDialog(bool family, QWidget* parent = nullptr);
    const std::vector<QCheckBox*>& chapters() const { return boxes_; }
    // The letters chosen; set by a save that passed.
    const std::optional<std::string>& choice() const { return choice_; }
    void save();

private:
    std::vector<QCheckBox*> boxes_;
    std::optional<std::string> choice_;
};

// TSelCereri. Data0 keeps its value between openings of one program run.
class SynthesisDialog : public QDialog {
    Q_OBJECT
public:
    explicit SynthesisDialog(QWidget* parent = nullptr);
    QDateEdit* data0() const { return data0_; }
    QLineEdit* perioada() const { return perioada_; }
    QLineEdit* nrC0() const { return nrC0_; }
    QLineEdit* nrC1() const { return nrC1_; }
    void save();

private:
    QDateEdit* data0_;
    QLineEdit *perioada_, *nrC0_, *nrC1_;
};

class OtherFormsActions : public QObject {
    Q_OBJECT
public:
    explicit OtherFormsActions(QWidget* owner);

    // The current application of the records screen (idCere 0: none).
    void setApplication(long long idCere, int stare, int tipPers);

    // The actions by name, as the records screen's buttons and items run them.
    const QHash<QString, std::function<void()>>& actions() const { return actions_; }
    bool run(const QString& name);

    QMenu* menu() const { return menu_; }
    QAction* item(const QString& name) const { return items_.value(name); }
    // AlteFClick: the menu under the button.
    void showMenu(QWidget* button);

    // How the modal dialogs are shown; true when confirmed. Tests replace them.
    std::function<bool(QDialog&)> runDialog;
    // The list window of the last AdevB / notifications click (tests).
    std::function<void(CertificateListDialog&)> runList;

private:
    void certificates(int tip);
    void wordForm(int form);
    void workbookPlan(bool family);
    void synthesis();

    QWidget* owner_;
    QMenu* menu_;
    QHash<QString, QAction*> items_;
    QHash<QString, std::function<void()>> actions_;
    long long idCere_ = 0;
    int stare_ = 0, tipPers_ = 0;
};

}  // namespace qor::ui
