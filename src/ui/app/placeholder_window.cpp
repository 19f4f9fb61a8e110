/*
 * Creates an empty titled main window sized 800 by 600.
 */
#include "placeholder_window.h"

namespace qor::ui {

PlaceholderWindow::PlaceholderWindow(const QString& title, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(title);
    resize(800, 600);
}

}  // namespace qor::ui
