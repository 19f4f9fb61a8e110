#pragma once
// The once-a-day warning window: a large "Atentie!", the lines of the
// warning and one button "&OK"; Esc closes it.
#include <QDialog>
#include <QStringList>

namespace qor::ui {

class DailyWarningDialog : public QDialog {
    Q_OBJECT
public:
    explicit DailyWarningDialog(const QStringList& lines, QWidget* parent = nullptr);
};

}  // namespace qor::ui
