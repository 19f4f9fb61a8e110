#pragma once
// "Raport AJPIS Vrancea": one comma-separated file per application status,
// for the county payment agency, in a folder named after today.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "documents/reports/reports.h"

namespace qor::reports {

inline constexpr const char* kAjpisFolderTitle = "Alegeti unde punem Directorul";
inline constexpr const char* kAjpisFolderCaption = "Alegere Director";
inline constexpr const char* kAjpisFileCaption = "Raport AJPIS VN";

struct AjpisFile {
    int status = 0;                // STARE 1..7
    std::filesystem::path path;
    long long rows = 0;            // lines after the header
};

struct AjpisOutcome {
    bool ok = false;               // every file written
    std::filesystem::path folder;  // the day's folder
    std::vector<AjpisFile> files;  // in status order; none when the set could not be written
};

// The day's folder inside the chosen one: "Raport AJPIS_VN_" + ddMMyyyy.
std::filesystem::path ajpisFolder(const std::filesystem::path& chosen, const Date& today);
// "centralizator dosare aprobate " ... + dd.MM.yyyy + ".csv" for status 1..7.
std::string ajpisFileName(int status, const Date& today);
// A text field as the file carries it: commas, line breaks and every other
// control character become blanks.
std::string ajpisField(std::string_view text);

// Writes the seven files into the day's folder of chosen (the folder the
// person picked). An existing day folder is deleted only after the person
// answers Da; anything else stops with nothing changed. The seven files are
// written as a set: each to a temporary name, synced, and all renamed once
// every one is complete. The day's folder is opened at the end. Refusals and
// write errors are shown through env.messages.
AjpisOutcome AjpisFiles(store::Store& store, const ReportEnv& env, const std::filesystem::path& chosen);

}  // namespace qor::reports
