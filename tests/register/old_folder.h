#pragma once
// Data folders as earlier versions of the program left them. The tables are
// written by python3-dbf (dBase III, Windows-1250), as offices' files are,
// never by our own writer.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/data_preparation.h"
#include "core/messages.h"
#include "core/opener.h"
#include "store/dbf_table.h"

namespace qor::test {

using FieldValues = std::map<std::string, store::Value>;

// The current layout of a table with edits: columns removed, replaced or
// put after another one.
class LayoutEdit {
public:
    explicit LayoutEdit(std::string_view table);
    LayoutEdit& remove(std::string_view name);
    LayoutEdit& replace(std::string_view name, store::FieldDef def);
    LayoutEdit& after(std::string_view name, store::FieldDef def);
    const store::FieldList& fields() const { return fields_; }

private:
    store::FieldList fields_;
};

// Writes table files with python3-dbf (one run for all); values missing
// from a row, or null, are left empty. An existing file is replaced.
struct TableFixture {
    std::filesystem::path file;
    store::FieldList fields;
    std::vector<FieldValues> rows;
};
void writeTables(const std::vector<TableFixture>& tables);
void writeTable(const std::filesystem::path& file, const store::FieldList& fields,
                const std::vector<FieldValues>& rows);

// The oldest layouts the upgrade knows, table by table (VenitAgr already
// has its cents, so that step 11 has some to add).
store::FieldList oldLayout(std::string_view table);

// A folder at the oldest layouts (no VER), with a small register: three
// applications, their adults and children, two dispositions with their
// snapshots, a sheet with long observations, a certificate, and the
// obsolete files Fise.dbf and MemoS.dbf.
void writeOldFolder(const std::filesystem::path& dataDir);

// Every table of a folder, layout and rows in file order, as text: what
// an upgrade must leave the same whether or not it was interrupted. The
// change log is left out.
std::string dumpTables(const std::filesystem::path& dataDir);

// Messages answered OK and remembered.
class RecordingMessages final : public Messages {
public:
    struct Shown {
        std::string caption, text;
        MessageKind kind;
    };
    int ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned) override {
        shown.push_back({std::string(caption), std::string(text), kind});
        return kAnswerOk;
    }
    std::vector<Shown> shown;
};

// Services for the tests: models, reloads and recalculations are counted;
// the recalculation writes amounts made from the application id (10 x id
// inclusion aid, 5 x id family aid, none for a separated holder), or, with
// realCalculation, is the program's own with the parameters it is given.
struct TestServices {
    int models = 0, reloads = 0, recalculations = 0;
    bool realCalculation = false;
    // The model files (any case) the program has a built-in copy of.
    std::set<std::string> builtinModels;
    RecordingMessages messages;
    RecordingOpener opener;
    DataPreparationServices services();
};

// A folder as an office's at a version without VER, whose applications are
// already numeric in STARE (1 approved, 2 rejected) but lack Despartita,
// RefuzaVMG and NrCopExcl: step 20's recalculation waits for steps 23 and
// 27, and step 25 recalculates after it. Three applications with their
// dispositions and snapshots (issued amounts 100/50/150 each), one pending
// and one terminated (see old_folder.cpp for the households).
// With nrCopExcl the applications have that column already: step 25's
// recalculation can then run in its place, after step 20's.
void writeAmountsFolder(const std::filesystem::path& dataDir);
void writeAmountsFolder(const std::filesystem::path& dataDir, bool nrCopExcl);

// "AjutIncl/AjutFam/TAJUT" (Cereri, CereriOld) or "AjutInc/AjutFam/QOR"
// (Dispozitii) of every row, ordered by idDisp then IDCERE.
std::vector<std::string> amounts(const std::filesystem::path& dataDir, std::string_view table);

// The settings of a data folder used by the tests.
SettingsPaths testPaths(const std::filesystem::path& dataDir);

}  // namespace qor::test
