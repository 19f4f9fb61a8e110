/*
 * A single always-on-top progress window that other code drives through start, step and finish.
 * Start fills the label and the bar, and on the first call of a run it disables the active window,
 * sets the busy cursor and shows itself centred. Finish hides it and gives back the cursor and the
 * disabled window. Each call processes pending events so the window repaints even while the caller
 * keeps the event loop busy.
 */
#include "ui/app/progress_window.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace qor::ui {

ProgressWindow& ProgressWindow::instance() {
    static ProgressWindow* w = new ProgressWindow();  // lives as long as the application
    return *w;
}

ProgressWindow::ProgressWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    // The object name lets the style sheet below match this window by "#progress" as well as by
    // its class name.
    setObjectName("progress");
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 14, 16, 14);
    text_ = new QLabel(this);
    text_->setAlignment(Qt::AlignCenter);
    QFont f = text_->font();
    f.setBold(true);
    text_->setFont(f);
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(true);
    lay->addWidget(text_);
    lay->addWidget(bar_);
    // Fixed width of 50 average characters of the window's font, so a long description wraps
    // inside the label instead of widening the window.
    setFixedWidth(fontMetrics().averageCharWidth() * 50);
    setAutoFillBackground(true);
    // Qt style sheets write a namespaced class with "--" in place of "::".
    setStyleSheet("qor--ui--ProgressWindow, #progress { border: 1px solid palette(mid); }");
}

void ProgressWindow::start(std::string_view description, int maximum) {
    text_->setText(QString::fromUtf8(description.data(), static_cast<qsizetype>(description.size())));
    // A negative maximum becomes 0; a range of 0 to 0 makes QProgressBar show a busy indicator
    // instead of a percentage.
    bar_->setRange(0, std::max(0, maximum));
    bar_->setValue(0);
    // Only the first start while hidden takes the active window and the cursor, so a second start
    // during a run only relabels the bar.
    if (!isVisible()) {
        QWidget* active = QApplication::activeWindow();
        if (active && active != this) {
            disabled_ = active;
            active->setEnabled(false);
        }
        // The flag makes sure the override cursor is pushed once, so the single restore in finish
        // balances it.
        if (!cursorSet_) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            cursorSet_ = true;
        }
        adjustSize();
        // Centres on the primary screen's free area, using the size that adjustSize has just set.
        if (QScreen* s = QApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
        show();
        raise();
    }
    QApplication::processEvents();
}

void ProgressWindow::step() {
    // Advances the bar by one position.
    bar_->setValue(std::min(bar_->value() + 1, std::max(bar_->maximum(), bar_->value() + 1)));
    QApplication::processEvents();
}

void ProgressWindow::finish() {
    hide();
    if (cursorSet_) {
        QApplication::restoreOverrideCursor();
        cursorSet_ = false;
    }
    // disabled_ is a QPointer, so a window deleted during the run reads as null here and is
    // skipped.
    if (disabled_) {
        disabled_->setEnabled(true);
        // Focus goes back only to a window that is still visible; clearing the pointer lets the
        // next start pick up whichever window is active then.
        if (disabled_->isVisible()) {
            disabled_->activateWindow();
            disabled_->setFocus();
        }
        disabled_.clear();
    }
    QApplication::processEvents();
}

int ProgressWindow::position() const { return bar_->value(); }
int ProgressWindow::maximum() const { return bar_->maximum(); }
QString ProgressWindow::description() const { return text_->text(); }

}  // namespace qor::ui
