#pragma once
// The functions the main window reaches, by name. A screen that belongs to
// another part of the program registers itself here; an entry whose function
// is not registered is shown disabled with the hint "Disponibil intr-o
// versiune urmatoare".
#include <QString>
#include <filesystem>
#include <functional>

class QWidget;

namespace qor::ui {

inline constexpr const char* kNotYetHint = "Disponibil intr-o versiune urmatoare";

using Action = std::function<void(QWidget* parent)>;

// Registers (or replaces) the function of a name.
void registerAction(const QString& name, Action a);
// The function of a name; empty when none is registered.
Action findAction(const QString& name);

// Sends an archive to the remote-copy service; empty until that service is
// registered (the question is then not asked).
using RemoteCopy = std::function<void(QWidget* parent, const std::filesystem::path& archive)>;
void registerRemoteCopy(RemoteCopy f);
RemoteCopy remoteCopy();

// Names used by the main window (each the menu path of its entry).
namespace names {
inline constexpr const char* kRecords = "Evidenta";
inline constexpr const char* kRecalculate = "Recalculare Cereri";
inline constexpr const char* kRemoteWindow = "Copie / Recupereaza date la Distanta";
inline constexpr const char* kSuggestions = "Utilitare/Condica de sugestii";
}  // namespace names

}  // namespace qor::ui
