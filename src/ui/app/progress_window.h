#pragma once
// The progress counter: a small borderless window on top, with a
// description and a bar. Start disables the active window and shows the busy
// cursor; Finish gives both back. Events are processed after each call so
// the display stays current.
#include <QPointer>
#include <QWidget>

#include "core/progress.h"

class QLabel;
class QProgressBar;

namespace qor::ui {

class ProgressWindow : public QWidget, public qor::Progress {
    Q_OBJECT
public:
    static ProgressWindow& instance();

    // ProgressStart / ProgressStep / ProgressFinish
    void start(std::string_view description, int maximum) override;
    void step() override;
    void finish() override;

    int position() const;
    int maximum() const;
    QString description() const;

private:
    ProgressWindow();
    QLabel* text_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPointer<QWidget> disabled_;
    bool cursorSet_ = false;
};

}  // namespace qor::ui
