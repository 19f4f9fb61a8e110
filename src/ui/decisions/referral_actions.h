#pragma once
// The referral actions of the records screen: the menu under "Referate"
// (RefB) and the two flows behind its items. The records screen owns one
// ReferralActions, tells it the current application and calls showMenu()
// from RefBClick; the dialogs keep their values between openings.
#include <QObject>
#include <array>

#include "decisions/referral.h"

class QAction;
class QMenu;
class QWidget;

namespace qor::ui {

class SelNrRDialog;
class SelReferatDialog;

class ReferralActions : public QObject {
    Q_OBJECT
public:
    explicit ReferralActions(QWidget* owner);

    // The current application of the records screen (idCere 0: none).
    void setApplication(long long idCere, int stare, long long tajut);

    // RefBClick: the menu under the button.
    void showMenu(QWidget* button);
    QMenu* menu() const { return menu_; }
    // Referat1 ... Referat7, in menu order.
    QAction* item(decisions::ReferralKind kind) const;

    // Referat1Click: the range, then the parameters, then the list. True when
    // a document was written.
    bool referat1Click(decisions::ReferralKind kind);
    // Referat5Click: the parameters, then the current application's referral.
    bool referat5Click(decisions::ReferralKind kind);

    SelReferatDialog* selReferat() const { return selReferat_; }
    SelNrRDialog* selNrR() const { return selNrR_; }

private:
    QWidget* owner_;
    QMenu* menu_;
    std::array<QAction*, 7> items_{};
    SelReferatDialog* selReferat_;
    SelNrRDialog* selNrR_;
    decisions::ReferralDates kept_;
    long long idCere_ = 0;
};

}  // namespace qor::ui
