/*
 * Supplies the month, timesheet and period dialogs, and runReport, the shared runner that builds a
 * report environment and shows report errors. All dialogs share one process-wide Kept record. The
 * month, year and period accepted last are therefore preselected by the next dialog of any kind,
 * and a value is stored only after OK passes its checks. Each selectX function runs its dialog
 * modally and returns nullopt on cancel. reportToday uses a clock installed with setReportClock
 * when there is one, and the local date otherwise.
 */
#include "ui/documents/report_dialogs.h"

#include "documents/reports/timesheets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <memory>
#include <system_error>

#include "admin/admin_values.h"
#include "core/settings.h"
#include "store/store.h"
#include "ui/app/keyboard.h"
#include "ui/app/run_context.h"
#include "ui/app/ui_services.h"

namespace qor::ui {

namespace {

// The month and year chosen last (0: none yet) and the period chosen last.
struct Kept {
    // month stays 0 until a month is first accepted, and monthBox then selects January.
    int month = 0;
    int year = 0;
    // Empty until the first period dialog opens, which fills it with the default period for that
    // day.
    std::optional<reports::ReportPeriod> period;
};
Kept& kept() {
    static Kept k;
    return k;
}

std::function<Date()>& clock() {
    // Empty unless setReportClock installed a function; reportToday tests it before calling it.
    static std::function<Date()> c;
    return c;
}

// Field-by-field conversions between the core Date and QDate, used to fill the date editors and to
// read them back.
QDate toQDate(const Date& d) { return QDate(d.year, d.month, d.day); }
Date fromQDate(const QDate& d) { return Date{d.year(), d.month(), d.day()}; }

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so a button does not become the dialog's default just by taking focus.
    b->setAutoDefault(false);
    return b;
}

void buttonRow(QVBoxLayout* lay, QPushButton* a, QPushButton* b) {
    // A gap above, then equal stretches before, between and after the two buttons, so they are
    // spread evenly across the width.
    lay->addSpacing(8);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(a);
    row->addStretch(1);
    row->addWidget(b);
    row->addStretch(1);
    lay->addLayout(row);
}

// "01" ... "12", the kept month selected (the first at the first use).
QComboBox* monthBox(QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("Luna"));
    c->setMinimumContentsLength(6);
    // Each item carries its number as data; for example, the text "03" has data 3, and chosen()
    // reads the data rather than the text.
    for (int m = 1; m <= 12; ++m) c->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')), m);
    // A kept month of 5 selects index 4. A kept 0, or any value outside 1..12, selects January.
    c->setCurrentIndex(kept().month >= 1 && kept().month <= 12 ? kept().month - 1 : 0);
    return c;
}

// The years offered, the kept year selected when offered, else the first.
QComboBox* yearBox(const std::vector<int>& years, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("Anul"));
    c->setMinimumContentsLength(6);
    for (int y : years) c->addItem(QString::number(y), y);
    // findData returns -1 when the kept year is 0 or is not among the years offered. The first
    // year is then selected, or none (-1) when the list is empty.
    const int at = c->findData(kept().year);
    c->setCurrentIndex(at >= 0 ? at : (c->count() > 0 ? 0 : -1));
    return c;
}

reports::ReportMonth chosen(const QComboBox* luna, const QComboBox* anul) {
    reports::ReportMonth m;
    m.month = luna->currentData().toInt();
    // With no year selected, the year becomes 0. monthAccepted refuses that case before checkMonth
    // sees it.
    m.year = anul->currentIndex() >= 0 ? anul->currentData().toInt() : 0;
    return m;
}

void keep(const reports::ReportMonth& m) {
    kept().month = m.month;
    kept().year = m.year;
}

// The month checks of both month dialogs; false (the warning shown at its
// field) when the month cannot be chosen.
bool monthAccepted(QComboBox* luna, QComboBox* anul, const Date& today) {
    // A missing year is reported first, at the year box. Only then is the month checked against
    // today, and a non-empty text from checkMonth is the refusal shown at the month box.
    if (anul->currentIndex() < 0) {
        prompts().showProblem(QString::fromUtf8(reports::kNoYear), anul);
        anul->setFocus();
        return false;
    }
    const std::string why = reports::checkMonth(chosen(luna, anul), today);
    if (!why.empty()) {
        prompts().showProblem(qs(why), luna);
        luna->setFocus();
        return false;
    }
    return true;
}

void enterPresses(QWidget* field, QPushButton* b) {
    // Stores the button, as a QAbstractButton*, in the field's dynamic property "enterPresses" for
    // code that reads the property by that name.
    field->setProperty("enterPresses", QVariant::fromValue(static_cast<QAbstractButton*>(b)));
}

}  // namespace

// ---------------------------------------------------------------- TSelLuna

TSelLuna::TSelLuna(const QString& caption, const std::vector<int>& years, const Date& today, QWidget* parent)
    : QDialog(parent), today_(today) {
    setWindowTitle(caption);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 12, 16, 12);
    lay->addWidget(boldLabel(QStringLiteral("Alege luna"), this));
    auto* g = new QGridLayout;
    Luna = monthBox(this);
    Anul = yearBox(years, this);
    g->addWidget(new QLabel(QStringLiteral("Luna"), this), 0, 0);
    g->addWidget(Luna, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Anul"), this), 1, 0);
    g->addWidget(Anul, 1, 1);
    lay->addLayout(g);
    OKBut = button(QStringLiteral("&Am ales"), "OKBut", this);
    CloseBut = button(QStringLiteral("&Renunt"), "CloseBut", this);
    buttonRow(lay, OKBut, CloseBut);
    enterPresses(Anul, OKBut);
    connect(OKBut, &QPushButton::clicked, this, &TSelLuna::OKButClick);
    connect(CloseBut, &QPushButton::clicked, this, &QDialog::reject);
    EnterMovesOn::install(this);
    Luna->setFocus();
}

// Read live from the combos. selectMonth calls it only after acceptance, when the month has passed
// the checks.
reports::ReportMonth TSelLuna::month() const { return chosen(Luna, Anul); }

void TSelLuna::OKButClick() {
    if (!monthAccepted(Luna, Anul, today_)) return;
    // Kept only on acceptance, so a cancel leaves the next dialog's preselection unchanged.
    keep(month());
    accept();
}

std::optional<reports::ReportMonth> selectMonth(QWidget* parent, const QString& caption,
                                                const std::vector<int>& years, const Date& today) {
    TSelLuna dlg(caption, years, today, parent);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.month();
}

// ---------------------------------------------------------------- TSelPontaj

TSelPontaj::TSelPontaj(const Settings& settings, const std::filesystem::path& dataDir, const std::vector<int>& years,
                       const Date& today, QWidget* parent)
    : QDialog(parent), settings_(settings), dataDir_(dataDir), today_(today) {
    setWindowTitle(QStringLiteral("Fise de Pontaj"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 12, 16, 12);
    Header = boldLabel(QStringLiteral("Alege luna"), this);
    lay->addWidget(Header);
    auto* g = new QGridLayout;
    Luna = monthBox(this);
    Anul = yearBox(years, this);
    NrOre = new QLineEdit(this);
    NrOre->setObjectName(QStringLiteral("NrOre"));
    // Two digits at most, so the value read ranges from 0 to 99. Empty text and 0 are refused in
    // OKButClick.
    NrOre->setMaxLength(2);
    NrOre->setAlignment(Qt::AlignRight);
    NrOre->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), NrOre));
    // Wide enough for four zeros plus a margin.
    NrOre->setMaximumWidth(NrOre->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
    g->addWidget(new QLabel(QStringLiteral("Luna"), this), 0, 0);
    g->addWidget(Luna, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Anul"), this), 1, 0);
    g->addWidget(Anul, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Numar maxim de ore de munca/zi"), this), 2, 0);
    g->addWidget(NrOre, 2, 1, Qt::AlignLeft);
    lay->addLayout(g);
    DelPontajB = button(QStringLiteral("Sterge Fisa existenta"), "DelPontajB", this);
    DelPontajB->setToolTip(QStringLiteral("Exista deja o fisa de Pontaj anterioara."));
    lay->addWidget(DelPontajB, 0, Qt::AlignLeft);
    OKBut = button(QStringLiteral("&Arata"), "OKBut", this);
    CloseBut = button(QStringLiteral("&Inchide"), "CloseBut", this);
    buttonRow(lay, OKBut, CloseBut);
    enterPresses(NrOre, OKBut);
    // Prefilled from the saved hours per day; OKButClick writes the accepted value back.
    NrOre->setText(QString::number(reports::timesheetHoursPerDay(settings_)));
    // Changing either combo rechecks whether a timesheet file exists for the new month.
    connect(Luna, &QComboBox::currentIndexChanged, this, &TSelPontaj::monthChanged);
    connect(Anul, &QComboBox::currentIndexChanged, this, &TSelPontaj::monthChanged);
    connect(DelPontajB, &QPushButton::clicked, this, &TSelPontaj::DelPontajBClick);
    connect(OKBut, &QPushButton::clicked, this, &TSelPontaj::OKButClick);
    connect(CloseBut, &QPushButton::clicked, this, &QDialog::reject);
    EnterMovesOn::install(this);
    // Run once here so the delete button starts in the right state for the preselected month.
    monthChanged();
    Luna->setFocus();
}

TimesheetChoice TSelPontaj::choice() const {
    TimesheetChoice c;
    c.month = chosen(Luna, Anul);
    // Empty text gives 0 hours.
    c.hoursPerDay = NrOre->text().toInt();
    return c;
}

std::filesystem::path TSelPontaj::existingFile() const {
    // An empty path when no year is selected, which makes monthChanged disable the delete button.
    if (Anul->currentIndex() < 0) return {};
    return reports::timesheetFile(dataDir_, chosen(Luna, Anul));
}

void TSelPontaj::monthChanged() {
    const std::filesystem::path f = existingFile();
    std::error_code ec;
    // The error-code overload returns false instead of throwing, so an unreadable path just
    // disables the button.
    DelPontajB->setEnabled(!f.empty() && std::filesystem::is_regular_file(f, ec));
}

void TSelPontaj::DelPontajBClick() {
    if (!reports::deleteTimesheet(&prompts(), existingFile())) {
        monthChanged();  // answered Nu, or the file could not be deleted: as the folder is now
        return;
    }
    // On success the file is gone, so the button is disabled directly without looking at the
    // folder again.
    DelPontajB->setEnabled(false);
    Luna->setFocus();
}

void TSelPontaj::OKButClick() {
    if (!monthAccepted(Luna, Anul, today_)) return;
    // Checked after the month: an empty field or 0 reads as below 1 and is refused, with the text
    // selected for retyping.
    if (NrOre->text().toInt() < 1) {
        prompts().showProblem(QString::fromUtf8(reports::kBadHoursPerDay), NrOre);
        NrOre->setFocus();
        NrOre->selectAll();
        return;
    }
    const TimesheetChoice c = choice();
    // The month is kept and the hours are saved only here, after every check has passed.
    keep(c.month);
    reports::saveTimesheetHoursPerDay(settings_, c.hoursPerDay);
    accept();
}

std::optional<TimesheetChoice> selectTimesheet(QWidget* parent, const Settings& settings,
                                               const std::filesystem::path& dataDir, const std::vector<int>& years,
                                               const Date& today) {
    TSelPontaj dlg(settings, dataDir, years, today, parent);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.choice();
}

// ---------------------------------------------------------------- TPerSelect

TPerSelect::TPerSelect(const QString& caption, const QString& header, const Date& today, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(caption);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 12, 16, 12);
    // An empty header falls back to the wording for registration periods.
    Header = boldLabel(header.isEmpty() ? QStringLiteral("Pentru Cereri inregistrate in perioada") : header, this);
    lay->addWidget(Header);
    auto dateEdit = [this](const char* name) {
        auto* e = new QDateEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setCalendarPopup(true);
        // Dates before 1 January 1900 cannot be entered in either field.
        e->setMinimumDate(QDate(1900, 1, 1));
        return e;
    };
    Data0 = dateEdit("Data0");
    Data1 = dateEdit("Data1");
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("de la"), this));
    row->addWidget(Data0);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("pana la"), this));
    row->addWidget(Data1);
    row->addStretch(1);
    lay->addLayout(row);
    OKBut = button(QStringLiteral("&Am ales"), "OKBut", this);
    CloseBut = button(QStringLiteral("&Renunt"), "CloseBut", this);
    buttonRow(lay, OKBut, CloseBut);
    // The default period is stored on the first opening even if that dialog is cancelled. Later
    // dialogs show the last accepted period, or this default.
    if (!kept().period) kept().period = reports::defaultReportPeriod(today);
    Data0->setDate(toQDate(kept().period->from));
    Data1->setDate(toQDate(kept().period->to));
    // Enter in the end date is tied to OK, since it is the last field.
    enterPresses(Data1, OKBut);
    connect(OKBut, &QPushButton::clicked, this, &TPerSelect::OKButClick);
    connect(CloseBut, &QPushButton::clicked, this, &QDialog::reject);
    EnterMovesOn::install(this);
    Data0->setFocus();
}

reports::ReportPeriod TPerSelect::period() const { return {fromQDate(Data0->date()), fromQDate(Data1->date())}; }

void TPerSelect::OKButClick() {
    const reports::ReportPeriod p = period();
    // checkPeriod returns the refusal text, empty when the period is acceptable. The warning is
    // shown at the end date.
    const std::string why = reports::checkPeriod(p);
    if (!why.empty()) {
        prompts().showProblem(qs(why), Data1);
        Data1->setFocus();
        return;
    }
    // Kept only on acceptance, so the next period dialog starts from this period.
    kept().period = p;
    accept();
}

std::optional<reports::ReportPeriod> selectPeriod(QWidget* parent, const QString& caption, const QString& header,
                                                  const Date& today) {
    TPerSelect dlg(caption, header, today, parent);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.period();
}

// ---------------------------------------------------------------- runReport

Date reportToday() { return clock() ? clock()() : localNow().date; }

// Passing an empty function makes reportToday fall back to the local date again.
void setReportClock(std::function<Date()> c) { clock() = std::move(c); }

reports::ReportOutcome runReport(QWidget* parent, const QString& caption, const CoreReport& report) {
    (void)parent;
    reports::ReportOutcome o;
    try {
        // admin is held for the whole call because env.admin is only a raw pointer into it.
        std::shared_ptr<const AdminValues> admin = currentAdminValues();
        reports::ReportEnv env;
        env.programDir = run().values().programDir;
        env.admin = admin.get();
        env.today = reportToday();
        env.messages = &prompts();
        env.progress = &progress();
        env.opener = &opener();
        // The report runs synchronously on the run's store; any std::exception it throws becomes
        // the outcome's error text.
        o = report(run().store(), env);
    } catch (const std::exception& e) {
        o = {};
        o.error = e.what();
    }
    // Called after both a normal return and a caught exception.
    progress().finish();
    // Only a failed outcome that has error text gets a message. A report that showed its own
    // messages returns ok false with an empty error, and nothing more is shown.
    if (!o.ok && !o.error.empty()) prompts().message(caption, QStringLiteral("\n") + qs(o.error), MessageKind::Error);
    return o;
}

}  // namespace qor::ui
