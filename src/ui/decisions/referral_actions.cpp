/*
 * Builds one menu item per referral kind and sends each one to one of two print flows. items_
 * keeps the actions in referralKinds() order, and item() finds a kind by walking that same order.
 * referat1Click asks for a number range, then parameters, then prints a list; referat5Click needs
 * an application and prints just its referral. Both dialogs and kept_ belong to this object, so
 * their values last only as long as it does.
 */
#include "ui/decisions/referral_actions.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "ui/decisions/referral_context.h"
#include "ui/decisions/referral_dialogs.h"

namespace qor::ui {

using namespace qor::decisions;

ReferralActions::ReferralActions(QWidget* owner)
    : QObject(owner),
      owner_(owner),
      menu_(new QMenu(owner)),
      selReferat_(new SelReferatDialog(owner)),
      selNrR_(new SelNrRDialog(owner)) {
    std::size_t i = 0;
    for (const ReferralKindInfo& k : referralKinds()) {
        QAction* a = menu_->addAction(qs(k.caption));
        a->setObjectName(qs(k.item));
        const ReferralKind kind = k.kind;
        connect(a, &QAction::triggered, this, [this, kind] {
            if (referralKind(kind).isList()) referat1Click(kind);
            else referat5Click(kind);
        });
        // Slot i holds the item for the kind at place i in referralKinds(), the order item()
        // relies on.
        items_[i++] = a;
    }
    // Every item starts disabled, since there is no application yet.
    setApplication(0, 0, 0);
}

void ReferralActions::setApplication(long long idCere, int stare, long long tajut) {
    idCere_ = idCere;
    for (const ReferralKindInfo& k : referralKinds())
        item(k.kind)->setEnabled(idCere != 0 && referralEnabled(k.kind, stare, tajut));
}

QAction* ReferralActions::item(ReferralKind kind) const {
    std::size_t i = 0;
    for (const ReferralKindInfo& k : referralKinds()) {
        if (k.kind == kind) return items_[i];
        ++i;
    }
    return nullptr;
}

void ReferralActions::showMenu(QWidget* button) {
    menu_->popup(button->mapToGlobal(QPoint(0, button->height())));
}

bool ReferralActions::referat1Click(ReferralKind kind) {
    const ReferralKindInfo& k = referralKind(kind);
    // Cancelling either dialog stops the flow with false before anything is printed.
    if (!selNrR_->choose()) return false;
    if (!selReferat_->choose(k, kept_)) return false;
    try {
        ReferralUiContext ui;
        // The result is the printed flag; a std::exception becomes an error message under
        // "Referate" and a false result.
        return printReferralList(ui.ctx, kind, selNrR_->range(), selReferat_->params()).printed;
    } catch (const std::exception& e) {
        prompts().message(QStringLiteral("Referate"), qs(e.what()), MessageKind::Error);
        return false;
    }
}

bool ReferralActions::referat5Click(ReferralKind kind) {
    // Unlike the list flow, this needs a current application.
    if (idCere_ == 0) return false;
    if (!selReferat_->choose(referralKind(kind), kept_)) return false;
    try {
        ReferralUiContext ui;
        return printSingleReferral(ui.ctx, kind, idCere_, selReferat_->params()).printed;
    } catch (const std::exception& e) {
        prompts().message(QStringLiteral("Referate"), qs(e.what()), MessageKind::Error);
        return false;
    }
}

}  // namespace qor::ui
