/*
 * Edit boxes whose typed characters go through a rule function instead of straight into the text.
 * A key event becomes a FieldKey, the box's current text and cursor or selection become an
 * EditState, and the subclass's applyKey returns a new state, a refusal or nothing. The CNP box
 * uses the cnp rules and the numeric box uses the numeric rules under its integer and decimal
 * digit mask. Keys that are not characters, and shortcuts, are passed to QLineEdit unchanged.
 */
#include "ui/app/rule_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include "checks/cnp.h"
#include "ui/app/ui_services.h"

namespace qor::ui {

RuleEdit::RuleEdit(QWidget* parent) : QLineEdit(parent) {
    // With no context menu, pasting and cutting through the mouse menu are also unavailable.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setDragEnabled(false);
}

EditState RuleEdit::editState() const {
    EditState s;
    s.text = text().toStdString();
    // With a selection, pos is where it starts and selLength is its length; otherwise only pos is
    // set and selLength keeps the value EditState gives it.
    if (hasSelectedText()) {
        s.pos = static_cast<std::size_t>(selectionStart());
        s.selLength = static_cast<std::size_t>(selectedText().size());
    } else {
        s.pos = static_cast<std::size_t>(cursorPosition());
    }
    return s;
}

void RuleEdit::setEditState(const EditState& s) {
    setText(QString::fromStdString(s.text));
    // A positive length selects that span from pos; otherwise only the cursor is placed at pos.
    if (s.selLength > 0) {
        setSelection(static_cast<int>(s.pos), static_cast<int>(s.selLength));
    } else {
        setCursorPosition(static_cast<int>(s.pos));
    }
}

std::optional<FieldKey> RuleEdit::fieldKeyOf(const QKeyEvent* e) {
    // Ctrl, Alt or Meta combinations go to QLineEdit, so copy and select-all keep their usual
    // behaviour.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
    switch (e->key()) {
        case Qt::Key_Backspace: return FieldKey::backspace();
        case Qt::Key_Delete: return FieldKey::del();
        case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Home: case Qt::Key_End:
        case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Return: case Qt::Key_Enter:
        case Qt::Key_Escape: case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Shift:
        case Qt::Key_PageUp: case Qt::Key_PageDown:
            return std::nullopt;
        default: break;
    }
    const QString t = e->text();
    // Checked before reading the first character, which would otherwise be out of range.
    if (t.isEmpty()) return std::nullopt;  // a key without a character (F1, Insert...)
    const char32_t c = t.at(0).unicode();
    // The keypad's decimal key is the separator whatever the keyboard layout says.
    if ((e->modifiers() & Qt::KeypadModifier) && (c == ',' || c == '.')) return FieldKey{KeyKind::Separator, 0};
    return FieldKey::fromChar(c);
}

void RuleEdit::keyPressEvent(QKeyEvent* e) {
    // Tested before fieldKeyOf because Ctrl+V and the other Ctrl shortcuts would otherwise be
    // handed to QLineEdit, and Shift+Insert would reach the rules as a character. Accepting
    // without acting swallows them, so no text can arrive outside the rules.
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo) ||
        e->matches(QKeySequence::Redo)) {
        e->accept();
        return;
    }
    const auto k = fieldKeyOf(e);
    if (!k) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // Accepted in every outcome, so QLineEdit never inserts the character itself, not even when
    // the rule ignores it.
    e->accept();
    const KeyResult r = applyKey(editState(), *k);
    switch (r.outcome) {
        case KeyOutcome::Accepted:
            setEditState(r.state);
            // setText does not emit textEdited, so it is emitted by hand to make a rule-approved
            // keystroke look like user typing to listeners.
            emit textEdited(text());
            break;
        case KeyOutcome::Refused:
            prompts().beep();
            break;
        case KeyOutcome::Ignored:
            break;
    }
}

void RuleEdit::dragEnterEvent(QDragEnterEvent* e) { e->ignore(); }
void RuleEdit::dropEvent(QDropEvent* e) { e->ignore(); }

// The length limit also caps text set through setText.
CnpEdit::CnpEdit(QWidget* parent) : RuleEdit(parent) {
    setMaxLength(static_cast<int>(cnp::kLength));
    setPlaceholderText(QStringLiteral("CNP"));
}

KeyResult CnpEdit::applyKey(const EditState& s, FieldKey k) const { return cnp::key(s, k); }
// The acceptGol_ flag is handed to the check, so the same text can be valid in one box and invalid
// in another.
bool CnpEdit::Corect() const { return cnp::Corect(text().toStdString(), acceptGol_); }
Date CnpEdit::NascutLa() const { return cnp::NascutLa(text().toStdString()); }
QString CnpEdit::Sex() const { return QString::fromStdString(cnp::Sex(text().toStdString())); }

// The mask is stored before any key arrives; with the defaults a value has up to 9 integer digits
// and no decimal part.
NumericEdit::NumericEdit(QWidget* parent, int maskInt, int maskZec) : RuleEdit(parent) {
    mask_.MaskInt = maskInt;
    mask_.MaskZec = maskZec;
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMaxLength(static_cast<int>(numeric::kMaxLength));
    setText(QStringLiteral("0"));
}

KeyResult NumericEdit::applyKey(const EditState& s, FieldKey k) const { return numeric::key(s, k, mask_); }

Fixed NumericEdit::value() const { return numeric::value(text().toStdString()); }

void NumericEdit::setValue(Fixed v) { setText(QString::fromStdString(formatFixed(v))); }

void NumericEdit::focusInEvent(QFocusEvent* e) {
    RuleEdit::focusInEvent(e);
    // Entering the field selects its whole text (after Qt placed the cursor).
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

}  // namespace qor::ui
