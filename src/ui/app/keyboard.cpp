/*
 * Applies the Enter-key convention by installing one event filter, owned by the screen, on the
 * input widgets found among its children. The filter acts only on Enter or Return presses with no
 * modifier other than the keypad flag. It then leaves the key to an open combo list, presses a
 * focused tool button, clicks the target named by the field, or moves the focus to the next
 * enabled, visible, tab-focusable widget.
 */
#include "ui/app/keyboard.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

namespace qor::ui {

void EnterMovesOn::install(QWidget* screen) {
    // The filter is parented to the screen, so it is deleted with it; widgets created after this
    // call are not filtered.
    auto* filter = new EnterMovesOn(screen);
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
            qobject_cast<QToolButton*>(w) || w->property("enterMovesOn").toBool())
            w->installEventFilter(filter);
    }
}

bool EnterMovesOn::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter) return false;
    // Keypad Enter carries KeypadModifier and still counts; Shift+Enter, Ctrl+Enter and similar
    // combinations pass through untouched.
    if (ke->modifiers() & ~Qt::KeypadModifier) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    // While the drop-down list is open, Enter is left to the list so that it picks the highlighted
    // item.
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->view() && combo->view()->isVisible()) return false;
    if (auto* tool = qobject_cast<QToolButton*>(w); tool && !w->property("enterMovesOn").toBool()) {
        // Enter on a focused tool button presses it, as on any button.
        if (tool->menu() && tool->popupMode() == QToolButton::InstantPopup)
            tool->showMenu();
        else
            tool->click();
        return true;
    }
    if (auto* target = w->property("enterPresses").value<QAbstractButton*>()) {
        target->click();
        return true;
    }
    QWidget* next = w->nextInFocusChain();
    // Walks the focus chain, skipping widgets that are disabled, hidden or not tab-focusable;
    // stopping on a return to w prevents an endless loop, and if no widget qualifies the focus
    // stays where it is.
    while (next && next != w && (!next->isEnabled() || !next->isVisible() || !(next->focusPolicy() & Qt::TabFocus)))
        next = next->nextInFocusChain();
    if (next && next != w) next->setFocus(Qt::TabFocusReason);
    // The key is consumed even when the focus does not move, so the field never receives Enter.
    return true;
}

}  // namespace qor::ui
