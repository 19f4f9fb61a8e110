#pragma once
// Opening a file with the desktop's "open" action (the word processor for a
// document, the spreadsheet for a workbook). The screens use the desktop
// implementation; tests and qorctl use the recorder.
#include <filesystem>
#include <vector>

namespace qor {

class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    // Asks the desktop to open the file, no parameters, its own folder as the
    // working folder. Failures are the desktop's to report.
    virtual void open(const std::filesystem::path& path) = 0;
};

// Remembers what it was asked to open, and opens nothing.
class RecordingOpener : public DocumentOpener {
public:
    void open(const std::filesystem::path& path) override { opened.push_back(path); }
    std::vector<std::filesystem::path> opened;
};

}  // namespace qor
