#pragma once
#include <QMainWindow>

namespace qor::ui {

// A plain window shown by a program whose screens are not built yet.
class PlaceholderWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit PlaceholderWindow(const QString& title, QWidget* parent = nullptr);
};

}  // namespace qor::ui
