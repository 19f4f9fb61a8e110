/*
 * Builds the daily warning window from the lines it is given, one centred label per line, under a
 * large red heading and above a single OK button.
 */
#include "ui/app/daily_warning_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/app/app_icon.h"
#include "ui/app/fonts.h"

namespace qor::ui {

DailyWarningDialog::DailyWarningDialog(const QStringList& lines, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Q.O.R."));
    setWindowIcon(appIcon());
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(28, 20, 28, 20);
    auto* big = new QLabel(QStringLiteral("Atentie!"), this);
    setLargeBold(big, 2.4);
    big->setStyleSheet("color: #b71c1c;");
    big->setAlignment(Qt::AlignCenter);
    lay->addWidget(big);
    lay->addSpacing(10);
    for (const QString& l : lines) {
        auto* label = new QLabel(l, this);
        label->setAlignment(Qt::AlignCenter);
        // The closing line is recognised by its exact text; only that line is set in bold and gets
        // extra space separating it from the lines above.
        if (l == QLatin1String("Va multumim!")) {
            QFont bf = label->font();
            bf.setBold(true);
            label->setFont(bf);
            lay->addSpacing(8);
        }
        lay->addWidget(label);
    }
    lay->addSpacing(12);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(ok, 0, Qt::AlignHCenter);
    // The fixed size makes the window exactly as tall as the number of lines passed in, and the
    // user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace qor::ui
