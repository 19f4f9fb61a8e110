#pragma once
// Printing a disposition from its snapshot: an individual one from the
// individual model of its kind, a common one from the common model whose
// table row is repeated once per application of the group.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qor {
struct AdminValues;
class DocumentOpener;
class Messages;
namespace store {
class Store;
}
}  // namespace qor

namespace qor::decisions {

// The model file of a kind: "DAprobi.rtf", "DAprobC.rtf", ...; empty for a
// kind outside 1-7.
std::string_view dispositionModelFile(int tipD, bool comuna);

// A file of a folder found without regard to the case of its name; empty
// when there is none.
std::filesystem::path findFileAnyCase(const std::filesystem::path& dir, std::string_view name);

struct PrintRequest {
    long long idDisp = 0;
    std::filesystem::path dataDir;     // where the models are
    std::filesystem::path model;       // a model to use instead (empty: the kind's model in dataDir)
    std::filesystem::path document;    // the document written
    std::filesystem::path commonCopy;  // the copy of a common model whose row is repeated
};

struct Printed {
    std::filesystem::path model;  // the model read (for a common one, before copying)
    int rows = 0;                 // applications listed (common)
    bool common = false;
};

// Writes the document. On failure ("Listare Dispozitie": a model that cannot
// be read, a common model without its [N*] row) shows the message and gives
// nothing; no document is left.
std::optional<Printed> printDisposition(store::Store& store, const AdminValues& admin, const PrintRequest& request,
                                        Messages& messages);

// A common model's text with its [N*] row repeated for `rows` rows and its
// body filled with the names (UTF-8 name, value), each line with the names it
// holds: read by the engine with no further names, it gives the same
// document as the engine filling every name at once. Nothing when the row
// or the body is not found, or when the document does not read its bytes as
// Windows-1250 (its values are then the engine's to write).
std::optional<std::string> fillCommonModel(std::string_view model, int rows,
                                           const std::vector<std::pair<std::string, std::string>>& names);

// What the "Listeaza Dispozitie" button does: the document as Disp<n>.rtf
// (and the common copy as DispC<n>.rtf) in programDir's documents folder,
// printed and opened. The path written, or empty.
std::filesystem::path listDisposition(store::Store& store, const AdminValues& admin, long long idDisp,
                                      const std::filesystem::path& dataDir, const std::filesystem::path& programDir,
                                      Messages& messages, DocumentOpener& opener);

}  // namespace qor::decisions
