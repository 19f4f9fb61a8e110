/*
 * Runs the two Annex 6 commands on the data folder's Anexa6.xls. ShowAnnex6 checks the period and
 * refuses while the office program holds the workbook. It then copies the workbook to a fresh Anx6
 * name, writes the computed cells into sheet 0 of the copy through xls::Workbook, and saves the
 * resulting bytes back over the original with writeFileAtomic. ResetAnnex6 moves the workbook
 * aside to Anexa6OLD.xls and writes the built-in model in its place. Every failure passes through
 * failed or refuseOpen, which show the box and return an outcome with error set and ok false.
 */
#include "documents/reports/annex6.h"

#include <system_error>

#include "core/files.h"
#include "core/messages.h"
#include "core/opener.h"
#include "documents/model_table.h"
#include "documents/temp_file_name.h"
#include "documents/xls/workbook.h"
#include "documents/xls/xls_error.h"

namespace qor::reports {

namespace fs = std::filesystem;

namespace {

// Shows a box with only an OK button; nothing is shown when there is no message sink.
void tell(const ReportEnv& env, const char* caption, const std::string& text, MessageKind kind) {
    if (env.messages) env.messages->ask(caption, text, kind, kButtonOk);
}

// The error box of a workbook held open by the office program.
Annex6Outcome refuseOpen(const ReportEnv& env) {
    tell(env, kAnnex6ErrorCaption, std::string("\n") + kAnnex6IsOpen + "\n" + kAnnex6CloseIt, MessageKind::Error);
    Annex6Outcome o;
    // The error text joins the two lines with a space where the box uses line breaks.
    o.error = std::string(kAnnex6IsOpen) + " " + kAnnex6CloseIt;
    return o;
}

Annex6Outcome failed(const ReportEnv& env, const std::string& why) {
    tell(env, kAnnex6ErrorCaption, "\n" + why, MessageKind::Error);
    Annex6Outcome o;
    o.error = why;
    return o;
}

// "C22" -> (21, 2).
std::pair<int, int> cellPosition(const std::string& ref) {
    // Capital letters are read as bijective base 26 (A=1 ... Z=26, AA=27), and the digits give the
    // 1-based row. Both are returned 0-based as (row, column), so "I39" gives (38, 8). Other
    // letters end the column part, and std::stoi throws when no digits follow.
    int col = 0;
    std::size_t i = 0;
    for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i) col = col * 26 + (ref[i] - 'A' + 1);
    return {std::stoi(ref.substr(i)) - 1, col - 1};
}

}  // namespace

Annex6Outcome ShowAnnex6(store::Store& store, const ReportEnv& env, const fs::path& dataDir, const ReportPeriod& period) {
    // An empty string from checkPeriod means the period is accepted.
    if (std::string why = checkPeriod(period); !why.empty()) return failed(env, why);
    const fs::path target = dataDir / kAnnex6File;
    // This check comes first, so an open workbook is never copied or overwritten.
    if (openInOfficeProgram(target)) return refuseOpen(env);
    std::error_code ec;
    if (!fs::is_regular_file(target, ec)) return failed(env, std::string("Modelul ") + kAnnex6File + " nu exista!");

    Annex6Outcome o;
    o.document = target;
    // TempFileName gives an empty path when it finds no free name.
    o.copy = TempFileName(env.programDir, "Anx6", ".xls");
    if (o.copy.empty()) return failed(env, "Nu gasesc un nume liber pentru copia Anexei 6!");
    try {
        // Work is done on the copy, so Anexa6.xls stays untouched until the new bytes are
        // complete.
        fs::copy_file(target, o.copy, fs::copy_options::overwrite_existing);
        xls::Workbook wb = xls::Workbook::open(o.copy);
        o.cells = annex6Cells(*env.admin, annex6Figures(store, period));
        // Each cell reference becomes sheet-0 coordinates. Numeric cells get their number and the
        // others get their text.
        for (const Annex6Cell& c : o.cells) {
            auto [row, col] = cellPosition(c.ref);
            if (c.numeric) wb.setNumber(0, row, col, static_cast<double>(c.number));
            else wb.setText(0, row, col, c.text);
        }
        const std::string bytes = wb.save();
        // The office may have opened it meanwhile.
        if (openInOfficeProgram(target)) return refuseOpen(env);
        // writeFileAtomic replaces Anexa6.xls with the complete byte string; the Anx6 copy stays
        // in programDir.
        writeFileAtomic(target, bytes);
    } catch (const xls::XlsError& e) {
        return failed(env, std::string(kAnnex6File) + ": " + e.what());
    } catch (const FileError& e) {
        return failed(env, e.what());
    } catch (const fs::filesystem_error& e) {
        return failed(env, std::string("Nu pot copia ") + kAnnex6File + ": " + e.code().message());
    }
    o.ok = true;
    if (env.opener) env.opener->open(target);
    return o;
}

Annex6Outcome ResetAnnex6(const ReportEnv& env, const fs::path& dataDir) {
    Annex6Outcome o;
    // With no message sink the answer counts as Nu, so the reset never runs without a question.
    const int answer = env.messages ? env.messages->ask(kAnnex6ResetCaption, std::string("\n") + kAnnex6ResetQuestion,
                                                        MessageKind::Warning, kButtonDa | kButtonNu)
                                    : kAnswerNu;
    if (answer != kAnswerDa) {
        o.cancelled = true;
        return o;
    }
    const fs::path target = dataDir / kAnnex6File, old = dataDir / kAnnex6OldFile;
    if (openInOfficeProgram(target)) return refuseOpen(env);
    // The model is looked up among the data built into the program, under the name ANEXA6.
    const std::string_view* model = builtinData(std::string_view(kAnnex6Model));
    if (!model) return failed(env, std::string("Modelul ") + kAnnex6Model + " lipseste din program!");
    std::error_code ec;
    // had records whether there is a workbook to move aside now and to move back if writing fails.
    const bool had = fs::exists(target, ec);
    if (had) {
        fs::rename(target, old, ec);  // replaces an earlier Anexa6OLD.xls in one step
        // A failed rename gets the same open-workbook box, and the data folder is left as it was.
        if (ec) return refuseOpen(env);
    }
    try {
        writeFileAtomic(target, *model);
    } catch (const FileError& e) {
        if (had) fs::rename(old, target, ec);  // the workbook goes back where it was
        return failed(env, e.what());
    }
    o.ok = true;
    o.document = target;
    tell(env, kAnnex6Caption, std::string("\n") + kAnnex6ResetDone, MessageKind::Information);
    return o;
}

}  // namespace qor::reports
