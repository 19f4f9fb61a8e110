#include "documents/model_files.h"

#include <system_error>

#include "core/messages.h"
#include "core/opener.h"
#include "core/files.h"
#include "documents/rtf_replace.h"
#include "documents/temp_file_name.h"

namespace qor {

bool SaveModel(std::string_view name, const std::filesystem::path& path) {
    const std::string_view* data = builtinData(name);
    if (!data) return false;
    try {
        writeFileAtomic(path, *data);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

int ExtractModels(const std::filesystem::path& dataDir, const std::filesystem::path& programDir) {
    int written = 0;
    std::error_code ec;
    auto writeMissing = [&](std::string_view name, const std::filesystem::path& p) {
        if (std::filesystem::exists(p, ec)) return;
        const std::string_view* data = builtinData(name);
        if (!data) return;
        writeFileAtomic(p, *data);
        ++written;
    };
    for (const ModelEntry& e : modelTable()) writeMissing(e.name, dataDir / std::string(e.file));
    writeMissing(kIconName, programDir / std::string(kIconName));
    return written;
}

void EditModel(const ModelEntry& model, const std::filesystem::path& dataDir, DocumentOpener& opener) {
    TRTFReplace rtf(&opener);
    rtf.RTFDest = dataDir / std::string(model.file);
    rtf.OpenDoc();
}

bool RestoreModel(const ModelEntry& model, const std::filesystem::path& dataDir,
                  const std::filesystem::path& programDir, Messages& messages, DocumentOpener& opener) {
    int answer = messages.ask("Initializare Model", "\n Doriti sa refaceti Modelul de listare?",
                              MessageKind::Confirmation, kButtonDa | kButtonNu);
    if (answer != kAnswerDa) return false;
    const std::filesystem::path file = dataDir / std::string(model.file);
    // The built-in copy is written beside the model and renamed over it, so
    // a write that fails (a read-only share, a full disk) leaves the office's
    // model as it was; the error is shown and the program goes on.
    try {
        const std::string_view* data = builtinData(model);
        if (!data) throw FileError("Modelul " + std::string(model.file) + " nu are o copie initiala.");
        writeFileAtomic(file, *data);
    } catch (const std::exception& e) {
        messages.ask("Initializare Model", std::string("\nNu am putut reface modelul de listare!\n") + e.what(),
                     MessageKind::Error, kButtonOk);
        return false;
    }
    // Other models found missing are written as at start-up; one that
    // cannot be written now is written at the next start.
    try {
        ExtractModels(dataDir, programDir);
    } catch (const std::exception&) {
    }
    EditModel(model, dataDir, opener);
    return true;
}

std::filesystem::path OpenBuiltinDocument(std::string_view name, std::string_view base, std::string_view ext,
                                          const std::filesystem::path& programDir, DocumentOpener& opener) {
    if (!builtinData(name)) return {};
    std::filesystem::path p = TempFileName(programDir, base, ext);
    if (p.empty() || !SaveModel(name, p)) return {};
    TRTFReplace rtf(&opener);
    rtf.RTFDest = p;
    rtf.OpenDoc();
    return p;
}

}  // namespace qor
