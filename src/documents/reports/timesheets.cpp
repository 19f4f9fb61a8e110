/*
 * Builds the monthly community-work timesheet spreadsheet. TimesheetForMonth reads the
 * dispositions in force on the month's first day from the old tables, and TimesheetCurrent reads
 * the current applications. Both turn each person into a row through addPerson and track the
 * largest monthly hours. fillTimesheet then copies the PONTAJ model, widens it to one column pair
 * per day, fills the rows and spreads each person's hours over the days. A month's timesheet is
 * kept in the data folder; once that file exists it is only reopened, never rebuilt, until
 * deleteTimesheet removes it.
 */
#include "documents/reports/timesheets.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <system_error>

#include "admin/admin_values.h"
#include "calc/parameters.h"
#include "core/files.h"
#include "core/messages.h"
#include "core/opener.h"
#include "core/progress.h"
#include "core/text.h"
#include "documents/reports/report_common.h"
#include "documents/xls/exp_xls_ole.h"
#include "register/codes.h"
#include "store/store.h"

namespace qor::reports {

namespace fs = std::filesystem;

namespace {

// The model's day pair K:L (0-based 10, 11), its marker row 6 and its last column M.
constexpr int kFirstDayCol = 10;
// The per-day hours are written from this sheet row down, one row per record in the rows' order,
// so it has to be the row where FillFromQuery puts the first record.
constexpr int kMarkerRow = 5;
constexpr int kModelLastCol = 12;
// The sheet's last 0-based column. With the model ending at 12 and each extra day adding two
// columns, at most 122 days fit (12 + 2*121 = 254).
constexpr int kLastSheetCol = 255;

// The address width differs by caller: 100 for a month's dispositions, 200 for the longer address
// of current applications.
ReportRows timesheetRows(int addressWidth) {
    return ReportRows({{"NUMES", FieldType::Text, 81},
                       {"NUMEP", FieldType::Text, 81},
                       {"ADRESA", FieldType::Text, addressWidth},
                       {"SCUTIT", FieldType::Text, 1},
                       {"MOTIV", FieldType::Text, 100},
                       {"OREM", FieldType::Number, 0}});
}

// Trimming keeps a missing first name or surname from leaving a stray space.
std::string joinName(const store::Row& r, const char* name, const char* first) {
    return trim(sqlText(r, name) + " " + sqlText(r, first));
}

// One person's row; returns the hours written.
std::int64_t addPerson(ReportRows& rows, const store::Row& r, const std::string& holder, const std::string& address,
                       std::int64_t hours, const Date& today) {
    // NUMES holds the applicant's name and NUMEP the working adult's. The hours are returned so
    // that callers can keep the largest value for sizing the day columns.
    const auto row = rows.add();
    rows.setText(row, "NUMES", holder);
    rows.setText(row, "NUMEP", joinName(r, "NUMEA", "PRENUMEA"));
    rows.setText(row, "ADRESA", address);
    if (exemptOnTimesheet(r.text("Scutit"), r.integer("StopScut"), today)) {
        rows.setText(row, "SCUTIT", std::string(codes::kChecked));
        rows.setText(row, "MOTIV", std::string(codes::decode(codes::motivScut(), static_cast<int>(r.integer("MotivScut")))));
    } else {
        rows.setText(row, "SCUTIT", std::string(codes::kUnchecked));
        rows.setText(row, "MOTIV", "");
    }
    rows.setNumber(row, "OREM", static_cast<double>(hours));
    return hours;
}

// Where a timesheet goes and how it is saved.
struct Target {
    // A non-empty kept path makes fillTimesheet save through saveNew, which refuses to overwrite.
    fs::path kept;  // the month's file in the data folder; empty: env.output or a temporary file
};

// Writes bytes as the new file `to`, never over an existing one and never
// half-written: a synced temporary file beside it, linked under the name.
void saveNew(const std::string& bytes, const fs::path& to) {
    // A stale .tmp from an earlier run is removed first. A failed link with the target present
    // means the month's file already exists, so the error is thrown. Any other link failure falls
    // back to renaming.
    fs::path tmp = to;
    tmp += ".tmp";
    std::error_code ec;
    fs::remove(tmp, ec);
    writeFileAtomic(tmp, bytes);
    fs::create_hard_link(tmp, to, ec);
    if (ec) {
        std::error_code ec2;
        if (fs::exists(to, ec2)) {
            fs::remove(tmp, ec2);
            throw std::runtime_error("Fisierul " + to.string() + " exista deja.");
        }
        fs::rename(tmp, to);  // a file system without links
        return;
    }
    // After a successful link, only the final name should remain.
    fs::remove(tmp, ec);
}

// The day count is checked before the model is copied, so an oversized timesheet fails without
// writing anything.
ReportOutcome fillTimesheet(const ReportEnv& env, ReportRows& rows, std::int64_t largest, int hoursPerDay,
                            const std::string& month, const Target& target) {
    ReportOutcome o;
    const int days = timesheetDays(largest, hoursPerDay);
    if (std::string why = timesheetDaysError(days); !why.empty()) {
        o.error = why;
        return o;
    }
    fs::path model = modelCopy(env, "PONTAJ", "Pontaj");
    // The guard deletes the model copy on every return, including thrown errors, once the workbook
    // no longer needs it.
    struct Remove {
        fs::path p;
        ~Remove() {
            std::error_code ec;
            if (!p.empty()) fs::remove(p, ec);
        }
    } remove{model};
    if (model.empty()) {
        o.error = "Modelul PONTAJ nu poate fi scris in folderul documentelor!";
        return o;
    }
    xls::TExpXLSOLE x;
    bool opened = false;
    if (!target.kept.empty()) opened = x.OpenModel(model, target.kept);
    else if (!env.output.empty()) opened = x.OpenModel(model, env.output);
    else opened = x.OpenReportModel(model, env.programDir);
    if (!opened) {
        o.error = "Modelul " + model.filename().string() + " nu poate fi deschis!";
        return o;
    }
    xls::Workbook& wb = x.workbook();
    x.ReplaceText("[NrOre]", static_cast<std::int64_t>(hoursPerDay));
    // The model holds one day as the column pair K:L. For example, three days insert two more
    // copies, and the headers go to columns 10, 12 and 14 of sheet row 4.
    if (days > 1) wb.insertColumnCopies(x.activeSheet(), kFirstDayCol, 2, days - 1);
    for (int d = 1; d <= days; ++d) wb.setText(x.activeSheet(), 3, kFirstDayCol + 2 * (d - 1), "Ziua " + std::to_string(d));
    Placeholders ph;
    commonPlaceholders(ph, *env.admin, month);
    for (const auto& [name, value] : ph.items) x.ReplaceText(name, value);
    // Set before FillFromQuery so that it applies to the filled rows.
    x.ZeroText = "";
    TableRowSource src = rows.source();
    x.FillFromQuery(src);
    // The hours, day by day, from the first day column on.
    const std::size_t orem = rows.col("OREM");
    // Each record's hours fill successive day pairs. For example, 20 hours at 8 per day give 8, 8
    // and 4 in columns 10, 12 and 14.
    int sheetRow = kMarkerRow;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto hours = static_cast<std::int64_t>(rows.number(rows.at(i), orem).value_or(0));
        int col = kFirstDayCol;
        for (std::int64_t h : spreadHours(hours, hoursPerDay)) {
            wb.setNumber(x.activeSheet(), sheetRow, col, static_cast<double>(h));
            col += 2;
        }
        ++sheetRow;
    }
    o.records = static_cast<long long>(src.recordCount());
    o.totals = {{"OREM", rows.sum("OREM")}};
    if (env.keepRows) rows.keep(o);
    // A month's kept file is saved and opened here. Otherwise the file goes to env.output or a
    // temporary name, and FinishReport opens it only when an opener exists.
    if (!target.kept.empty()) {
        saveNew(wb.save(), target.kept);
        o.document = target.kept;
        if (env.opener) env.opener->open(target.kept);
    } else {
        o.document = x.OutputFile;
        if (env.opener) {
            DocumentOpener* op = env.opener;
            x.openDocument = [op](const fs::path& p) { op->open(p); };
        }
        x.FinishReport(env.opener != nullptr);
    }
    o.ok = true;
    return o;
}

// The hours cannot be computed (a parameter that is not a number, NROREMEDIU 0).
std::optional<std::string> hoursError(const ReportEnv& env) {
    std::string why;
    // Aid 0 is used only to learn whether the parameters allow computing hours; the result itself
    // is dropped.
    if (!reportHours(0, env.admin->parameters, &why)) return why;
    return std::nullopt;
}

}  // namespace

int timesheetDays(std::int64_t largestHours, int hoursPerDay) {
    if (hoursPerDay < 1 || largestHours <= 0) return 0;
    return static_cast<int>(std::floor(static_cast<double>(largestHours) / hoursPerDay + 0.99));
}

// Full days first, then the remainder. For example, 20 at 8 gives 8, 8, 4. Zero or negative hours
// give an empty list.
std::vector<std::int64_t> spreadHours(std::int64_t hours, int hoursPerDay) {
    std::vector<std::int64_t> out;
    if (hoursPerDay < 1) return out;
    for (std::int64_t h = hours; h > 0; h = std::max<std::int64_t>(0, h - hoursPerDay))
        out.push_back(std::min<std::int64_t>(h, hoursPerDay));
    return out;
}

// StopScut is compared as a day number, so an exemption ending today still shows as exempt.
bool exemptOnTimesheet(std::string_view scutit, std::int64_t stopScut, const Date& today) {
    return asciiUpper(trim(scutit)) == codes::kDa && stopScut >= toDayNumber(today);
}

// A count of 0 is checked as one day, the width of the unmodified model. For example, 123 days
// would need column 256 and are refused.
std::string timesheetDaysError(int days) {
    if (kModelLastCol + 2 * (std::max(days, 1) - 1) <= kLastSheetCol) return {};
    return "Fisa de pontaj nu are loc pentru " + std::to_string(days) + " zile!\nMariti numarul maxim de ore pe zi.";
}

// An existing file for the month is opened and returned as existing, with no query, hours or
// per-day check, and env.output is ignored. The query takes each application's highest disposition
// starting on or before the month's first day. It keeps adults marked DA, skips TipD 2 and adds
// TipD 5 with AjutIncOld only when suspended applications are included.
TimesheetOutcome TimesheetForMonth(store::Store& store, const ReportEnv& env, const fs::path& dataDir,
                                   const ReportMonth& month, int hoursPerDay) {
    TimesheetOutcome t;
    const fs::path kept = timesheetFile(dataDir, month);
    std::error_code ec;
    if (fs::exists(kept, ec)) {
        t.existing = true;
        t.report.ok = true;
        t.report.document = kept;
        if (env.opener) env.opener->open(kept);
        return t;
    }
    if (auto why = hoursError(env)) {
        t.report.error = *why;
        return t;
    }
    if (hoursPerDay < 1) {
        t.report.error = kBadHoursPerDay;
        return t;
    }
    const bool suspended = askIncludeSuspended(env, kScheduleCaption);
    store::Rows found = store.query(
        "SELECT D.NUMES, D.PRENUMES, A.NUMEA, A.PRENUMEA, A.CNPA, A.Scutit, A.MotivScut, A.StopScut, D.StrS, "
        "D.StrNrS, D.LocalitS, D.JudetS, D.BlocS, D.ScaraS, D.EtajS, D.AptS, B.AjutInc, B.TipD "
        "FROM AdultiOld A JOIN Dispozitii B ON A.idDisp = B.idDisp "
        "JOIN (SELECT idCere, MAX(idDisp) AS idDisp FROM Dispozitii WHERE DataStart IS NOT NULL AND "
        "DataStart <= ?1 GROUP BY idCere) C ON C.idDisp = B.idDisp "
        "JOIN CereriOld D ON D.idDisp = B.idDisp "
        "WHERE upper(trim(A.Presteaza)) = 'DA' AND B.TipD <> 2 AND "
        "((B.TipD < 5 AND B.AjutInc > 0) OR (?2 = 1 AND B.TipD = 5 AND B.AjutIncOld > 0)) "
        "ORDER BY A.NUMEA COLLATE RO, A.PRENUMEA COLLATE RO",
        {month.first(), suspended ? 1 : 0});
    ReportRows rows = timesheetRows(100);
    std::int64_t largest = 0;
    if (env.progress) env.progress->start("Fisa de pontaj...", static_cast<int>(found.size()));
    for (const auto& r : found) {
        std::int64_t hours = 0;
        // Suspended dispositions (TipD 5) are listed with 0 hours, as is any aid whose hours
        // cannot be computed.
        if (r.integer("TipD") != 5) hours = reportHours(r.fixed("AjutInc"), env.admin->parameters).value_or(0);
        const std::string address = joinAddress("loc." + sqlText(r, "LocalitS"),
                                                {{" str.", r.text("StrS")}, {" nr.", r.text("StrNrS")}});
        largest = std::max(largest, addPerson(rows, r, joinName(r, "NUMES", "PRENUMES"), address, hours, env.today));
        step(env);
    }
    if (env.progress) env.progress->finish();
    t.report = fillTimesheet(env, rows, largest, hoursPerDay, month.text(), Target{kept});
    return t;
}

// Works from the current applications in states 1, 3 and 4 with a positive included aid, for
// today's month. Nothing is kept in the data folder, so each call builds a new file.
ReportOutcome TimesheetCurrent(store::Store& store, const ReportEnv& env, int hoursPerDay) {
    if (auto why = hoursError(env)) {
        ReportOutcome o;
        o.error = *why;
        return o;
    }
    if (hoursPerDay < 1) {
        ReportOutcome o;
        o.error = kBadHoursPerDay;
        return o;
    }
    store::Rows found = store.query(
        "SELECT A.NUMEA, A.PRENUMEA, C.NUMES, C.PRENUMES, C.StrS, C.StrNrS, C.BlocS, C.LocalitS, C.JudetS, "
        "C.ScaraS, C.EtajS, C.AptS, A.CNPA, A.Scutit, A.MotivScut, A.StopScut, C.AjutIncl "
        "FROM Adulti A JOIN Cereri C ON A.IDCERE = C.IDCERE "
        "WHERE upper(trim(A.Presteaza)) = 'DA' AND C.STARE IN (1, 3, 4) AND C.AjutIncl > 0 "
        "ORDER BY A.NUMEA COLLATE RO, A.PRENUMEA COLLATE RO");
    ReportRows rows = timesheetRows(200);
    std::int64_t largest = 0;
    if (env.progress) env.progress->start("Fisa de pontaj...", static_cast<int>(found.size()));
    for (const auto& r : found) {
        const std::int64_t hours = reportHours(r.fixed("AjutIncl"), env.admin->parameters).value_or(0);
        const std::string address =
            joinAddress("loc." + sqlText(r, "LocalitS"), {{" str.", r.text("StrS")},
                                                          {" nr.", r.text("StrNrS")},
                                                          {" bl.", r.text("BlocS")},
                                                          {" sc.", r.text("ScaraS")},
                                                          {" et.", r.text("EtajS")},
                                                          {" ap.", r.text("AptS")}});
        largest = std::max(largest, addPerson(rows, r, joinName(r, "NUMES", "PRENUMES"), address, hours, env.today));
        step(env);
    }
    if (env.progress) env.progress->finish();
    return fillTimesheet(env, rows, largest, hoursPerDay, ReportMonth{env.today.month, env.today.year}.text(), {});
}

// Without messages nothing is deleted. A file that is already gone removes without error and so
// counts as deleted. Only a failed removal shows the system message and returns false.
bool deleteTimesheet(Messages* messages, const fs::path& file) {
    if (!messages) return false;
    if (messages->ask(kDeleteTimesheetCaption, kDeleteTimesheetQuestion, MessageKind::Confirmation,
                      kButtonDa | kButtonNu) != kAnswerDa)
        return false;
    std::error_code ec;
    fs::remove(file, ec);
    if (ec) {
        messages->ask(kDeleteTimesheetCaption, "Nu pot sterge fisierul " + file.string() + " !\n" + ec.message(),
                      MessageKind::Error, kButtonOk);
        return false;
    }
    messages->ask(kDeleteTimesheetCaption, kTimesheetDeleted, MessageKind::Confirmation, kButtonDa | kButtonNu);
    return true;
}

}  // namespace qor::reports
