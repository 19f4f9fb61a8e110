/*
 * Loads the program's icons from files built into the executable.
 */
#include "ui/app/app_icon.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixmap>

#include "embedded.h"

namespace qor::ui {

QIcon appIcon() {
    // Built once, on the first call, and shared afterwards; when the embedded file is missing, the
    // empty icon is what gets cached.
    static QIcon icon = [] {
        QIcon i;
        const embedded::File* f = embedded::find("ico1.ico");
        if (!f) return i;
        QByteArray bytes(f->data.data(), static_cast<qsizetype>(f->data.size()));
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        QImageReader r(&buf, "ico");
        // An .ico can hold several sizes; each frame that reads successfully is added, so QIcon
        // can pick the closest size, and the do-while reads the first frame before any jump.
        do {
            QImage img = r.read();
            if (!img.isNull()) i.addPixmap(QPixmap::fromImage(img));
        } while (r.jumpToNextImage());
        return i;
    }();
    return icon;
}

QByteArray appIconSvg() {
    const embedded::File* f = embedded::find("qor.svg");
    return f ? QByteArray(f->data.data(), static_cast<qsizetype>(f->data.size())) : QByteArray();
}

}  // namespace qor::ui
