// qorctl raport ajpis and f2201: the files for the county payment agency and
// the tax authority's F2201 form, written into FOLDER (the folder the person
// would pick).
#include <filesystem>
#include <ostream>
#include <system_error>

#include "cli/raport_kinds.h"
#include "documents/reports/ajpis_files.h"
#include "documents/reports/f2201.h"

namespace qor::cli {

namespace fs = std::filesystem;

namespace {

// FOLDER must exist, as a picked folder does.
bool folderArgument(const RaportArgs& args, fs::path& folder, Io& io) {
    // positional[1] exists because both callers first require exactly two positionals. The
    // absolute path checked here is the one handed to the reports.
    folder = fs::absolute(args.positional[1]);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        io.err << "Dosarul " << folder.string() << " nu exista.\n";
        return false;
    }
    return true;
}

int runAjpis(RaportArgs& args, Io& io) {
    if (args.positional.size() != 2) return raportUsage(io);
    fs::path folder;
    // A missing folder exits with kFailed, not kUsage. There is no existence check like
    // checkNewOutput, since the files go inside an existing folder.
    if (!folderArgument(args, folder, io)) return kFailed;
    RaportSession s(args, io);
    if (!s.ok()) return s.failureCode();
    const reports::AjpisOutcome o = reports::AjpisFiles(s.store(), s.env(), folder);
    // Prints one Document line per written file with its row count. The exit code follows o.ok
    // even when some files were listed.
    for (const reports::AjpisFile& f : o.files) io.out << "Document\t" << f.path.string() << '\t' << f.rows << '\n';
    return o.ok ? kOk : kFailed;
}

int runF2201(RaportArgs& args, Io& io) {
    if (args.positional.size() != 2) return raportUsage(io);
    fs::path folder;
    if (!folderArgument(args, folder, io)) return kFailed;
    RaportSession s(args, io);
    if (!s.ok()) return s.failureCode();
    // The folder-choosing callback ignores its prompt text and always answers with FOLDER. The
    // second callback prints each file as it is reported, with its person count and reqId.
    const reports::F2201Outcome o = reports::F2201Form(
        s.store(), s.env(), s.now(), [&](const char*) { return std::optional<fs::path>(folder); },
        [&](const reports::F2201File& f) {
            io.out << "Document\t" << f.path.string() << '\t' << f.persons << '\t' << f.reqId << '\n';
        });
    return o.ok ? kOk : kFailed;
}

QORCTL_RAPORT_KIND({"ajpis", "ajpis DATADIR DOSAR   Raport AJPIS Vrancea: fisierele CSV in DOSAR/Raport AJPIS_VN_zzllaaaa",
                    nullptr, nullptr, runAjpis});
QORCTL_RAPORT_KIND({"f2201", "f2201 DATADIR DOSAR   Formularul F 2201 ANAF - XML: DOSAR/F2201_1.xml, F2201_2.xml, ...",
                    nullptr, nullptr, runF2201});

}  // namespace

}  // namespace qor::cli
