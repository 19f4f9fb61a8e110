#pragma once
// Names of generated files: Disp0.rtf, Disp1.rtf, ... in the Temp folder of the
// program folder.
#include <filesystem>
#include <string_view>

namespace qor {

// The Temp folder of a program folder (the documents folder).
std::filesystem::path documentsFolder(const std::filesystem::path& programDir);

// programDir/Temp/<base><n><ext> for the smallest n from 0 to 999 whose file
// is absent or could be deleted (it is deleted here); the Temp folder is
// created when missing. A file that is open in the word processor (a
// LibreOffice lock file ".~lock.<name>#" lies beside it) or cannot be deleted
// keeps its number. An empty path when all 1000 names are taken.
std::filesystem::path TempFileName(const std::filesystem::path& programDir, std::string_view base,
                                   std::string_view ext);

// True when the desktop's office program holds the file open.
bool openInOfficeProgram(const std::filesystem::path& file);

}  // namespace qor
