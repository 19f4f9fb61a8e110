/*
 * Builds the updater's two windows. UpdateStatusWindow is a small tool window placed at the bottom
 * right of the available screen area. It grows one pixel per timer tick up to kStatusHeight and
 * holds a description, a progress bar and a hidden "Inchide." button that emits closeRequested.
 * UpdaterApp fills the label and bar through accessors. UpdateDialog shows the installed and
 * newest versions and the notes; its update button accepts and the other rejects.
 */
#include "ui/updater/updater_windows.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace qor::ui {

UpdateStatusWindow::UpdateStatusWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Actualizare"));
    setObjectName("TViewUp");
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(8, 4, 8, 4);
    lay->setSpacing(4);
    auto* row = new QHBoxLayout;
    descr_ = new QLabel(this);
    descr_->setObjectName("Descr");
    descr_->setTextFormat(Qt::PlainText);
    close_ = new QPushButton(QStringLiteral("Inchide."), this);
    close_->setObjectName("Inchide");
    close_->setVisible(false);
    row->addWidget(descr_, 1);
    row->addWidget(close_);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("Bar");
    bar_->setTextVisible(false);
    lay->addLayout(row);
    lay->addWidget(bar_);
    // The width is fixed at 46 average characters of the window's font, so place can align the
    // right edge.
    setFixedWidth(fontMetrics().averageCharWidth() * 46);
    connect(close_, &QPushButton::clicked, this, &UpdateStatusWindow::closeRequested);
    grow_ = new QTimer(this);
    // Each tick adds one pixel; at kStatusHeight the timer stops itself.
    connect(grow_, &QTimer::timeout, this, [this] {
        if (height_ >= kStatusHeight) {
            grow_->stop();
            return;
        }
        place(++height_);
    });
}

void UpdateStatusWindow::place(int height) {
    // The minimum is cleared first so a smaller fixed height, such as 1 at the start of growth, is
    // accepted.
    setMinimumHeight(0);
    setFixedHeight(height);
    // The right edge of the screen, just above the panel: the available area.
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect area = s->availableGeometry();
    // right() and bottom() are inclusive, so the +1 puts the window's last pixel on the area's
    // last one; for example, area right 1919 and width 300 give x 1620.
    move(area.right() - width() + 1, area.bottom() - height + 1);
}

void UpdateStatusWindow::appear(int stepMs) {
    // A step of zero or less shows the window at full height at once.
    if (stepMs <= 0) {
        height_ = kStatusHeight;
        place(height_);
        show();
        return;
    }
    // A window already shown at full height is left alone, so a second appear does not restart the
    // growth.
    if (isVisible() && height_ >= kStatusHeight) return;
    height_ = 1;
    place(height_);
    show();
    grow_->start(stepMs);
}

void UpdateStatusWindow::offerClose(bool on) { close_->setVisible(on); }

UpdateDialog::UpdateDialog(const QString& installed, const QString& newest, const QStringList& notes, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
    setWindowTitle(QStringLiteral("Actualizare"));
    setObjectName("TDownload");
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Versiunea dumneavoastra :"), this), 0, 0);
    verOld_ = new QLabel(installed, this);
    verOld_->setObjectName("VerOld");
    grid->addWidget(verOld_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("A aparut versiunea"), this), 1, 0);
    verNou_ = new QLabel(newest, this);
    verNou_->setObjectName("VerNou");
    QFont bold = verNou_->font();
    bold.setBold(true);
    verNou_->setFont(bold);
    grid->addWidget(verNou_, 1, 1);
    grid->setColumnStretch(1, 1);
    lay->addLayout(grid);
    lay->addWidget(new QLabel(QStringLiteral("Modificari aduse programului:"), this));
    modiList_ = new QPlainTextEdit(this);
    modiList_->setObjectName("ModiList");
    modiList_->setReadOnly(true);
    modiList_->setPlainText(notes.join('\n'));
    lay->addWidget(modiList_, 1);
    auto* buttons = new QHBoxLayout;
    accept_ = new QPushButton(QStringLiteral("&Actualizeaza programul"), this);
    accept_->setObjectName("Actualizeaza");
    decline_ = new QPushButton(QStringLiteral("&Data viitoare"), this);
    decline_->setObjectName("DataViitoare");
    // The update button is the default, so Enter accepts.
    accept_->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(accept_);
    buttons->addWidget(decline_);
    lay->addLayout(buttons);
    connect(accept_, &QPushButton::clicked, this, &QDialog::accept);
    connect(decline_, &QPushButton::clicked, this, &QDialog::reject);
    // Sized in font units: 60 average characters wide by 18 lines high.
    resize(fontMetrics().averageCharWidth() * 60, fontMetrics().height() * 18);
}

}  // namespace qor::ui
