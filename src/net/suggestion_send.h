#pragma once
// Sends a suggestion to the maker's server: one HTTPS GET, the answer kept
// in a "Rez" file while it is read; delivered when it holds "SUCCES".
#include <QString>
#include <filesystem>

#include "backup/remote/suggestion.h"

namespace qor::net {

// base: https://host[:port]; an empty or plain address contacts nothing.
bool sendSuggestion(const qor::remote::SuggestionFields& fields, const QString& base, const QString& caFile,
                    int timeoutMs, const std::filesystem::path& scratchDir);

// ADRESA_PRODUCATOR of the machine, else the build's default.
QString makerAddress(const std::filesystem::path& machineFile);

}  // namespace qor::net
