/*
 * Draws the main window's button pictures in code through a custom QIconEngine, so they render at
 * any size and device pixel ratio. draw paints one picture on a 32-unit grid. The engine centres
 * the largest square that fits the requested rectangle, scales the painter so that 32 units fill
 * it, and draws. Pixmaps are made by painting into a transparent pixmap of the scaled size. In
 * disabled mode every colour, ink included, is replaced with one grey.
 */
#include "ui/app/icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qor::ui {

namespace {

// Every picture is drawn on a 32 x 32 grid and scaled to the size asked for.
void draw(QPainter& p, Picture pic, bool disabled) {
    // Every colour goes through c, so disabled mode turns the whole picture a single grey while
    // keeping its shapes.
    auto c = [disabled](QColor col) { return disabled ? QColor(160, 160, 160) : col; };
    const QColor ink = c(QColor(0x37, 0x47, 0x4f));
    p.setRenderHint(QPainter::Antialiasing);
    switch (pic) {
        case Picture::Records: {
            // A register: a bound book with ruled lines.
            p.setPen(QPen(ink, 1.5));
            p.setBrush(c(QColor(0x1f, 0x5f, 0xb4)));
            p.drawRoundedRect(QRectF(6, 3, 21, 26), 2, 2);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(10, 6, 14, 20));
            p.setPen(QPen(c(QColor(0x1f, 0x5f, 0xb4)), 1.5));
            // Four ruled lines, at y 10, 14, 18 and 22, across the white page.
            for (int y = 10; y <= 22; y += 4) p.drawLine(QPointF(12, y), QPointF(22, y));
            p.setPen(QPen(ink, 2));
            // The thick line drawn last, over the cover's left side, is the spine.
            p.drawLine(QPointF(8, 4), QPointF(8, 28));
            break;
        }
        case Picture::Reports: {
            // A sheet with a folded corner and a bar chart.
            QPainterPath sheet;
            sheet.moveTo(7, 3);
            sheet.lineTo(20, 3);
            sheet.lineTo(26, 9);
            sheet.lineTo(26, 29);
            sheet.lineTo(7, 29);
            sheet.closeSubpath();
            p.setPen(QPen(ink, 1.5));
            p.setBrush(Qt::white);
            p.drawPath(sheet);
            // These two lines outline the folded corner that the path cuts off between (20,3) and
            // (26,9).
            p.drawLine(QPointF(20, 3), QPointF(20, 9));
            p.drawLine(QPointF(20, 9), QPointF(26, 9));
            p.setPen(Qt::NoPen);
            p.setBrush(c(QColor(0x2e, 0x7d, 0x32)));
            p.drawRect(QRectF(10, 19, 3, 7));
            p.setBrush(c(QColor(0xf9, 0xa8, 0x25)));
            p.drawRect(QRectF(15, 14, 3, 12));
            p.setBrush(c(QColor(0xd3, 0x2f, 0x2f)));
            p.drawRect(QRectF(20, 16, 3, 10));
            break;
        }
        case Picture::Utilities: {
            // A tool box.
            p.setPen(QPen(ink, 2));
            p.setBrush(Qt::NoBrush);
            // The handle is drawn as an outline before the body, so the body's top edge at y 11
            // covers the lower part of the handle, which reaches y 13.
            p.drawRoundedRect(QRectF(11, 6, 10, 7), 2, 2);
            p.setPen(QPen(ink, 1.5));
            p.setBrush(c(QColor(0xd3, 0x2f, 0x2f)));
            p.drawRoundedRect(QRectF(3, 11, 26, 17), 2, 2);
            p.drawLine(QPointF(3, 18), QPointF(29, 18));
            p.setBrush(c(QColor(0xf9, 0xa8, 0x25)));
            p.drawRect(QRectF(13.5, 16, 5, 5));
            break;
        }
        case Picture::Locked:
        case Picture::Unlocked: {
            // A padlock, its shackle closed or lifted open.
            const bool open = pic == Picture::Unlocked;
            p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            QPainterPath shackle;
            // When open, the arc sits 3 units higher and the left leg stops at y 9, hanging free
            // above the body that starts at y 15; when closed, both legs reach y 15.
            if (open) {
                // Lifted, its left end free above the body.
                shackle.moveTo(10, 9);
                shackle.lineTo(10, 7);
                // Starting at 180 degrees with a sweep of -180 runs clockwise over the top, from
                // the left leg at x 10 to the right leg at x 22.
                shackle.arcTo(QRectF(10, 1, 12, 12), 180, -180);
                shackle.lineTo(22, 15);
            } else {
                shackle.moveTo(10, 15);
                shackle.lineTo(10, 10);
                shackle.arcTo(QRectF(10, 4, 12, 12), 180, -180);
                shackle.lineTo(22, 15);
            }
            p.drawPath(shackle);
            p.setPen(QPen(ink, 1.5));
            p.setBrush(c(open ? QColor(0x43, 0xa0, 0x47) : QColor(0xf9, 0xa8, 0x25)));
            p.drawRoundedRect(QRectF(6, 15, 20, 14), 2.5, 2.5);
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawEllipse(QPointF(16, 21), 2, 2);
            // The dot and the short bar below it make the keyhole.
            p.drawRect(QRectF(15.2, 21, 1.6, 4.5));
            break;
        }
        case Picture::Exit: {
            // A door with an arrow leading out.
            p.setPen(QPen(ink, 1.5));
            p.setBrush(c(QColor(0x8d, 0x6e, 0x63)));
            p.drawRect(QRectF(4, 3, 14, 26));
            p.setBrush(c(QColor(0xff, 0xe0, 0x82)));
            p.drawEllipse(QPointF(15, 17), 1.3, 1.3);
            p.setPen(QPen(c(QColor(0xd3, 0x2f, 0x2f)), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // The shaft and both heads meet at (28,16), so the arrow points right, out of the
            // door.
            p.drawLine(QPointF(14, 16), QPointF(28, 16));
            p.drawLine(QPointF(23, 11), QPointF(28, 16));
            p.drawLine(QPointF(23, 21), QPointF(28, 16));
            break;
        }
    }
}

class PictureEngine : public QIconEngine {
public:
    explicit PictureEngine(Picture p) : picture_(p) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // The shorter side keeps the picture square; a 48 x 32 rectangle gives side 32, a
        // horizontal offset of 8, no vertical offset and a scale of 1.0.
        const int side = std::min(rect.width(), rect.height());
        // save and restore keep the translation and scaling from leaking into the caller's
        // painter.
        painter->save();
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / 32.0, side / 32.0);
        draw(*painter, picture_, mode == QIcon::Disabled);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        // The pixel size is the logical size times the scale, and the device pixel ratio set
        // afterwards maps it back; 32 x 32 at scale 2 gives a 64 x 64 pixmap shown as 32 x 32.
        QPixmap pm(size * scale);
        pm.fill(Qt::transparent);
        {
            QPainter p(&pm);
            paint(&p, QRect(QPoint(0, 0), pm.size()), mode, state);
        }
        pm.setDevicePixelRatio(scale);
        return pm;
    }

    // Any size can be drawn, so the requested size is reported back as the actual size.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    // Each copy carries only the picture, which is all the engine needs to draw.
    QIconEngine* clone() const override { return new PictureEngine(picture_); }
    QString key() const override { return QStringLiteral("qor-picture"); }

private:
    Picture picture_;
};

}  // namespace

QIcon pictureIcon(Picture p) {
    return QIcon(new PictureEngine(p));
}

}  // namespace qor::ui
