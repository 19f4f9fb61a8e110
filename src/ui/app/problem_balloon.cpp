/*
 * Shows a transient yellow "Problema !" balloon under a control, with an arrow pointing at it. The
 * static current_ keeps at most one balloon from showAt open: a new one closes the old, and
 * WA_DeleteOnClose clears the guarded pointer. shape gives the rounded body plus arrow, which both
 * the window mask and the painting use.
 */
#include "ui/app/problem_balloon.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace qor::ui {

QPointer<ProblemBalloon> ProblemBalloon::current_;

namespace {
// Height of the arrow above the body; the layout's top margin and the body outline both start
// below it.
constexpr int kArrow = 10;
}

ProblemBalloon::ProblemBalloon(QWidget* control)
    : QWidget(control ? control->window() : nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    // The balloon's shape is a mask, not a translucent window: without a
    // compositor translucent corners would show black.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(12, 8 + kArrow, 12, 10);
    auto* title = new QLabel(QStringLiteral("Problema !"), this);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    title->setStyleSheet("color: #b71c1c;");
    message_ = new QLabel(this);
    message_->setWordWrap(true);
    message_->setStyleSheet("color: black;");
    lay->addWidget(title);
    lay->addWidget(message_);
    setFixedWidth(300);
}

void ProblemBalloon::showAt(const QString& text, QWidget* control) {
    // Closing the previous balloon deletes it, so the guarded pointer becomes null.
    if (current_) current_->close();
    auto* b = new ProblemBalloon(control);
    b->message_->setText(text);
    b->adjustSize();
    // The anchor is the control's bottom edge, 20 pixels in or at its middle if narrower; moving
    // left by 16 puts the arrow tip (x 16 in shape) on that point. Without a control the balloon
    // appears at 100,100.
    QPoint at = control ? control->mapToGlobal(QPoint(std::min(20, control->width() / 2), control->height()))
                        : QPoint(100, 100);
    b->move(at - QPoint(16, 0));
    b->show();
    current_ = b;
    // The timer is bound to the balloon, so it is dropped if the balloon was closed and deleted
    // earlier.
    QTimer::singleShot(kShowMs, b, &QWidget::close);
}

ProblemBalloon* ProblemBalloon::current() { return current_.data(); }

QString ProblemBalloon::text() const { return message_->text(); }

QPainterPath ProblemBalloon::shape(const QSize& size) {
    QRectF body = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, kArrow + 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(body, 6, 6);
    QPolygonF arrow;
    // The triangle rises from the body's top edge at x 12 and 24 to the tip at x 16.
    arrow << QPointF(12, kArrow + 1) << QPointF(16, 0.5) << QPointF(24, kArrow + 1);
    path.addPolygon(arrow);
    return path.simplified();
}

void ProblemBalloon::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The mask follows the outline, one pixel out so that the border stays.
    QPainterPath outline = shape(size());
    QPainterPathStroker stroker;
    stroker.setWidth(2);
    // The 2-pixel stroke widens the mask so the 1-pixel border drawn on the outline is not clipped
    // away.
    outline = outline.united(stroker.createStroke(outline));
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void ProblemBalloon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The grey fill reaches only the pixels just outside the outline left visible by the widened
    // mask.
    p.fillRect(rect(), QColor(0x9e, 0x9e, 0x9e));
    const QPainterPath path = shape(size());
    p.setPen(QPen(QColor(0x9e, 0x9e, 0x9e), 1));
    p.setBrush(QColor(0xff, 0xfd, 0xe7));
    p.drawPath(path);
}

// Any click dismisses the balloon, which then deletes itself.
void ProblemBalloon::mousePressEvent(QMouseEvent*) { close(); }

}  // namespace qor::ui
