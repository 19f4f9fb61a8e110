/*
 * Shows the change log as a read-only four-column table. showLog reads every log row from the
 * store and turns date, time, action and user into strings before any window is built, so a read
 * failure shows an error message and no window at all. The constructor fills the grid row by row,
 * then makes the last row current and scrolls it into view.
 */
#include "ui/app/history_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/app/fonts.h"
#include "ui/app/run_context.h"
#include "ui/app/ui_services.h"
#include "store/change_log.h"
#include "store/store.h"

namespace qor::ui {

HistoryView::HistoryView(const QList<HistoryRow>& rows, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Istoric modificari date"));
    auto* lay = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Ultimele actiuni facute in program"), this);
    setLargeBold(heading, 1.2);
    heading->setAlignment(Qt::AlignCenter);
    lay->addWidget(heading);

    grid_ = new QTableWidget(static_cast<int>(rows.size()), 4, this);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Ora"), QStringLiteral("Actiune"),
                                      QStringLiteral("Utilizator")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->setVisible(false);
    grid_->setAlternatingRowColors(true);
    // The action column takes the spare width; the date, time and user columns are shrunk to their
    // contents once the rows are filled.
    grid_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    for (int r = 0; r < rows.size(); ++r) {
        const HistoryRow& h = rows[r];
        int c = 0;
        // The brace list fixes the cell order date, time, action, user to match the header labels.
        for (const QString& t : {h.date, h.time, h.action, h.user}) grid_->setItem(r, c++, new QTableWidgetItem(t));
    }
    grid_->resizeColumnToContents(0);
    grid_->resizeColumnToContents(1);
    grid_->resizeColumnToContents(3);
    if (!rows.isEmpty()) {
        // The guard keeps an empty log from selecting row -1.
        grid_->setCurrentCell(static_cast<int>(rows.size()) - 1, 0);
        grid_->scrollToBottom();
    }
    lay->addWidget(grid_, 1);

    auto* row = new QHBoxLayout;
    auto* close = new QPushButton(QStringLiteral("&Inchide"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    row->addStretch(1);
    row->addWidget(close);
    row->addStretch(1);
    lay->addLayout(row);
    // The starting size is in font units, about 130 average characters wide and 32 lines high, so
    // it scales with the font.
    resize(fontMetrics().averageCharWidth() * 130, fontMetrics().height() * 32);
    grid_->setFocus();
}

void HistoryView::showLog(QWidget* parent) {
    QList<HistoryRow> rows;
    try {
        for (const store::Row& r : store::historyRows(run().store())) {
            HistoryRow h;
            const auto d = r["DATAL"].toDate();
            // A row whose DATAL does not convert to a date gets an empty date cell rather than
            // being dropped.
            h.date = d ? qs(formatDate(*d)) : QString();
            h.time = qs(r["ORA"].toText());
            h.action = qs(r["ACTIUNE"].toText());
            h.user = qs(r["UTILIZATOR"].toText());
            rows.append(h);
        }
    } catch (const std::exception& e) {
        prompts().message(QStringLiteral("Istoric modificari date"),
                          QStringLiteral("\nNu pot citi istoricul:\n") + QString::fromStdString(e.what()),
                          MessageKind::Error);
        return;
    }
    HistoryView v(rows, parent);
    v.exec();
}

}  // namespace qor::ui
