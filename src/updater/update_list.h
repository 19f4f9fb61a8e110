#pragma once
// The update list served by the maker, the versions it names, the package's
// local name, and the result codes of a check or a download.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fixed.h"

namespace qor::updater {

inline constexpr int kProduct = 101;

// Result codes of a check or a download.
enum Code : int {
    kCodeOk = 0,         // an update is available / the download succeeded
    kCodeUpToDate = 1,   // nothing newer
    kCodeConnect = 2,    // the server could not be reached, or answered wrongly
    kCodeWrite = 3,      // the local file could not be written (or has no usable name)
    kCodeStopped = 4,    // stopped by the user
    kCodeRejected = 5,   // the package failed its verification
};

// The status text shown for a code.
std::string_view statusText(int code);
// "Pachetul de actualizare nu a trecut verificarea."
inline constexpr std::string_view kRejectedText = "Pachetul de actualizare nu a trecut verificarea.";

// Versions are four-decimal fixed-point numbers; an invalid text is 0.
Fixed parseVersion(std::string_view text);
// "1.0200": always four decimals.
std::string formatVersion(Fixed v);

// What the list says for one product and installed version.
struct UpdateList {
    int code = kCodeUpToDate;       // 0 when a newer entry was read and a package is named
    bool hasSection = false;        // the product's section was found
    Fixed installed = 0;
    Fixed newest = 0;               // the first VER= of the section (0 without one)
    std::vector<std::string> notes; // "//" lines, trimmed, in order
    std::string file;               // the last FILE= read
    int sizeKb = 10000;             // SIZE=, the progress bar's maximum (10000 when not whole)
};

// Reads the list: the section is the line beginning "[<product>]" up to the
// next line beginning "["; reading stops at the first VER= not newer than the
// installed version. Without a package address the code is 1.
UpdateList parseUpdateList(std::string_view text, Fixed installed, int product = kProduct);

// The part of the address after its last "/", searched only from the 10th
// character to the 4th from the end. Empty when there is none.
std::string localNameOf(std::string_view url);
// True for a plain file name: not empty, not "." or "..", no "/" or "\",
// no control characters.
bool plainFileName(std::string_view name);
// The name the package is kept under: a trailing ".exe" (any case) dropped.
std::string installedNameOf(std::string_view localName);

// Update request: "/demo/UpList.php?pr=..&nj=..&lc=..&ver=..&obs=..", each
// value percent-encoded.
inline constexpr std::string_view kListPath = "/demo/UpList.php";
std::string listRequest(std::string_view product, std::string_view version, std::string_view county,
                        std::string_view locality, std::string_view obs);

// Size caps of what the maker's server sends.
inline constexpr long long kListCap = 1 << 20;       // the list
inline constexpr long long kStatementCap = 4096;     // a signed statement

}  // namespace qor::updater
