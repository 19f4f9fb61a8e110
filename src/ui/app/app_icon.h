#pragma once
// The program's icon (the built-in ico1.ico, every size it holds) and the
// pictures of the main window's buttons.
#include <QIcon>

namespace qor::ui {

QIcon appIcon();
// The built-in SVG drawing of the icon (for the desktop entry); empty when absent.
QByteArray appIconSvg();

}  // namespace qor::ui
