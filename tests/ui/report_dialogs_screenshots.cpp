// The month dialog of the reports, for the documentation:
// qor_ui_report_dialogs_screenshots OUTDIR (under xvfb-run or offscreen).
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTest>

#include "ui/documents/report_dialogs.h"

using namespace qor;
using namespace qor::ui;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    TSelLuna d(QStringLiteral("Stat de plata"), {2026, 2025, 2024}, Date{2026, 12, 13});
    d.Luna->setCurrentIndex(10);
    d.show();
    if (!QTest::qWaitForWindowExposed(&d)) return 1;
    QTest::qWait(300);
    return d.grab().save(out + "/report-month-dialog.png") ? 0 : 1;
}
