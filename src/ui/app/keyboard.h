#pragma once
// The keyboard convention of every screen: Enter in an input field moves to
// the next field in tab order (Enter on a button presses it); Esc closes the
// screen as cancelled (QDialog does that by itself).
#include <QObject>

class QWidget;

namespace qor::ui {

class EnterMovesOn : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Installs the convention on every input field of a screen (call after
    // the fields are made). A field may name its own Enter target with the
    // property "enterPresses" (a QAbstractButton*). Enter on a focused tool
    // button presses it; a widget with the property "enterMovesOn" set (a
    // button that Enter must never start) passes the focus on like a field.
    static void install(QWidget* screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace qor::ui
