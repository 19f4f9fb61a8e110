#pragma once
// Repeating a table row inside an RTF file, for documents that list many
// people in one table (common dispositions).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

// Repeats the table row that holds marker (for example "[N*]"): the row starts
// at the nearest "\irowN" tag before the marker and ends before the tag
// "\irowN+1" of the next row. A table without row tags (LibreOffice writes
// none) has its row from the "\trowd" before the marker to the first "\row"
// after it. extra copies are inserted after it; in the row
// every "*" becomes "1", in the copies 2, 3, ... extra+1, so [Nume*] becomes
// [Nume1], [Nume2], ... The "\*" of RTF destinations is left alone.
// False when the file, the marker, the row tag or the next row is not found;
// the file is then left as it was.
bool RepeatRow(const std::filesystem::path& file, std::string_view marker, int extra);

// The same on a text in memory; nothing when the row cannot be found.
std::optional<std::string> repeatRowText(std::string_view text, std::string_view marker, int extra);

}  // namespace qor
