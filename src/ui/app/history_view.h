#pragma once
// "Istoric modificari date": the change log, read-only, newest row current.
#include <QDialog>
#include <QList>

class QTableWidget;

namespace qor::ui {

struct HistoryRow {
    QString date, time, action, user;
};

class HistoryView : public QDialog {
    Q_OBJECT
public:
    explicit HistoryView(const QList<HistoryRow>& rows, QWidget* parent = nullptr);
    QTableWidget* grid() const { return grid_; }

    // ShowLog: reads the log of the data folder and shows it.
    static void showLog(QWidget* parent);

private:
    QTableWidget* grid_ = nullptr;
};

}  // namespace qor::ui
