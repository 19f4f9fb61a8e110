#pragma once
// The updater's two windows: the status window "Actualizare" (TViewUp) at
// the right edge of the screen, and the new-version dialog (TDownload).
#include <QDialog>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace qor::ui {

class UpdateStatusWindow : public QWidget {
    Q_OBJECT
public:
    explicit UpdateStatusWindow(QWidget* parent = nullptr);

    QLabel* descr() const { return descr_; }
    QProgressBar* bar() const { return bar_; }
    QPushButton* closeButton() const { return close_; }

    // Shows the window growing from 1 to 76 pixels, one every stepMs (0: at once).
    void appear(int stepMs);
    // "Inchide." on the window itself, for a desktop without a tray.
    void offerClose(bool on);

signals:
    void closeRequested();

private:
    void place(int height);

    QLabel* descr_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* close_ = nullptr;
    QTimer* grow_ = nullptr;
    int height_ = 1;
};

class UpdateDialog : public QDialog {
    Q_OBJECT
public:
    UpdateDialog(const QString& installed, const QString& newest, const QStringList& notes,
                 QWidget* parent = nullptr);

    QLabel* verOld() const { return verOld_; }
    QLabel* verNou() const { return verNou_; }
    QPlainTextEdit* modiList() const { return modiList_; }
    QPushButton* acceptButton() const { return accept_; }
    QPushButton* declineButton() const { return decline_; }

private:
    QLabel* verOld_ = nullptr;
    QLabel* verNou_ = nullptr;
    QPlainTextEdit* modiList_ = nullptr;
    QPushButton* accept_ = nullptr;
    QPushButton* decline_ = nullptr;
};

inline constexpr int kStatusHeight = 76;

}  // namespace qor::ui
