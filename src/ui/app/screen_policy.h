#pragma once
// What every window of the program shares: the application's names and
// formats, the hint colours and hide pause, dialogs that open centred on the
// screen and wide enough for their caption, a visible focus on every button
// and drop-down list.
#include <QObject>
#include <QString>

class QApplication;
class QWidget;

namespace qor::ui {

// A hint (tool tip) disappears after this many milliseconds.
inline constexpr int kHintHidePauseMs = 6000;

// Names, locale, icon, hint colours and the policy below, once per run.
// The application has no display name: captions are shown as given.
void configureApplication(QApplication& app);

// Installs the policy on the application (configureApplication does it;
// tests of single screens call it alone).
void installScreenPolicy(QApplication& app);

// The narrowest width at which a window's title bar shows `caption` whole
// (the caption in bold, plus the window icon and the title bar buttons).
int captionMinWidth(const QString& caption, const QWidget* window);

// Moves a window so that its centre is the centre of its screen's free area.
void centreOnScreen(QWidget* window);

// Widens a dialog to captionMinWidth when it is narrower.
void fitCaption(QWidget* window);

class ScreenPolicy : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace qor::ui
