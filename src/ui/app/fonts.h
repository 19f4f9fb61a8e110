#pragma once
// Large bold type for titles (the splash window's name, the main window's
// date, the daily warning).
#include <QFont>
#include <QWidget>

namespace qor::ui {

inline void setLargeBold(QWidget* w, qreal scale) {
    QFont f = w->font();
    f.setPointSizeF(f.pointSizeF() * scale);
    f.setBold(true);
    w->setFont(f);
}

}  // namespace qor::ui
