#pragma once
// The dialogs the reports ask through: the month (TSelLuna), the month
// timesheet's month and hours per day (TSelPontaj) and the period
// (TPerSelect); and runReport, which runs a report of the core from a menu
// entry with the program's store, administration values and services.
//
// The month and year chosen last, and the period chosen last, are kept for
// the whole run.
#include <QDialog>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "core/dates.h"
#include "documents/reports/reports.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qor {
class Settings;
namespace store {
class Store;
}
}  // namespace qor

namespace qor::ui {

// The month of a report. Nothing when cancelled ("&Renunt", Esc).
std::optional<reports::ReportMonth> selectMonth(QWidget* parent, const QString& caption,
                                                const std::vector<int>& years, const Date& today);

// The month timesheet: its month and the hours of work per day (written back
// to the settings on "&Arata"). Nothing when closed ("&Inchide", Esc).
struct TimesheetChoice {
    reports::ReportMonth month;
    int hoursPerDay = 8;
};
std::optional<TimesheetChoice> selectTimesheet(QWidget* parent, const Settings& settings,
                                               const std::filesystem::path& dataDir, const std::vector<int>& years,
                                               const Date& today);

// A period of days; header empty: "Pentru Cereri inregistrate in perioada".
// Nothing when cancelled.
std::optional<reports::ReportPeriod> selectPeriod(QWidget* parent, const QString& caption, const QString& header,
                                                  const Date& today);

// Today for the reports started from the menus (the workstation's clock;
// tests may set another day, an empty function restores the clock).
Date reportToday();
void setReportClock(std::function<Date()> clock);

// Runs a report of the core with the running program: the store of the data
// folder, the current administration values, today, the program folder, and
// prompts(), progress() and opener(). A report that fails (or throws) is
// shown as an error message titled caption. Returns what the report gave
// (ok false when it failed or could not start).
using CoreReport = std::function<reports::ReportOutcome(store::Store&, const reports::ReportEnv&)>;
reports::ReportOutcome runReport(QWidget* parent, const QString& caption, const CoreReport& report);

// The dialogs themselves (the functions above show them).

// "Alege luna" with a caption set by the caller.
class TSelLuna : public QDialog {
    Q_OBJECT
public:
    TSelLuna(const QString& caption, const std::vector<int>& years, const Date& today, QWidget* parent = nullptr);
    reports::ReportMonth month() const;

    QComboBox* Luna = nullptr;
    QComboBox* Anul = nullptr;
    QPushButton* OKBut = nullptr;
    QPushButton* CloseBut = nullptr;

private:
    void OKButClick();
    Date today_;
};

// "Fise de Pontaj".
class TSelPontaj : public QDialog {
    Q_OBJECT
public:
    TSelPontaj(const Settings& settings, const std::filesystem::path& dataDir, const std::vector<int>& years,
               const Date& today, QWidget* parent = nullptr);
    TimesheetChoice choice() const;
    // The month's kept timesheet, as the chosen month names it (empty
    // without a year).
    std::filesystem::path existingFile() const;

    QLabel* Header = nullptr;
    QComboBox* Luna = nullptr;
    QComboBox* Anul = nullptr;
    QLineEdit* NrOre = nullptr;
    QPushButton* DelPontajB = nullptr;
    QPushButton* OKBut = nullptr;
    QPushButton* CloseBut = nullptr;

private:
    void monthChanged();
    void DelPontajBClick();
    void OKButClick();
    const Settings& settings_;
    std::filesystem::path dataDir_;
    Date today_;
};

// The period dialog.
class TPerSelect : public QDialog {
    Q_OBJECT
public:
    TPerSelect(const QString& caption, const QString& header, const Date& today, QWidget* parent = nullptr);
    reports::ReportPeriod period() const;

    QLabel* Header = nullptr;
    QDateEdit* Data0 = nullptr;
    QDateEdit* Data1 = nullptr;
    QPushButton* OKBut = nullptr;
    QPushButton* CloseBut = nullptr;

private:
    void OKButClick();
};

}  // namespace qor::ui
