#pragma once
// Writing the built-in models out, and the menu "Modele de Listare".
#include <filesystem>
#include <string_view>

#include "documents/model_table.h"

namespace qor {

class DocumentOpener;
class Messages;

// Writes the built-in file of that name to path. False when there is no such
// built-in file or it cannot be written.
bool SaveModel(std::string_view name, const std::filesystem::path& path);

// Writes every model of the model table that is missing in dataDir, and the
// application icon ico1.ico into programDir when missing. Returns how many
// files were written. Throws FileError when a file cannot be written.
int ExtractModels(const std::filesystem::path& dataDir, const std::filesystem::path& programDir);

// "Modifica modelul": opens the model's file in the data folder.
void EditModel(const ModelEntry& model, const std::filesystem::path& dataDir, DocumentOpener& opener);

// "Refa modelul initial": asks "Initializare Model"; on Da writes the
// built-in copy over the model's file (a temporary file renamed over it, so
// the model is never lost), writes any other missing model and opens it.
// Returns true when it was restored; a Nu changes nothing. A failure is
// shown ("Initializare Model", Eroare) with its reason, the model file left
// as it was, and false returned; nothing is thrown.
bool RestoreModel(const ModelEntry& model, const std::filesystem::path& dataDir,
                  const std::filesystem::path& programDir, Messages& messages, DocumentOpener& opener);

// A built-in document ("Formulare", "Legislatie"): written to a new generated
// file <base><n><ext> and opened. The path written, or empty when there is no
// such built-in file or no free name.
std::filesystem::path OpenBuiltinDocument(std::string_view name, std::string_view base, std::string_view ext,
                                          const std::filesystem::path& programDir, DocumentOpener& opener);

}  // namespace qor
