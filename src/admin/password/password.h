#pragma once
// The administration password, kept in INIT/WIN of DataDir/QOR.set as a
// salted, slow hash (libsodium crypto_pwhash_str, Argon2id). An empty value
// means that no password is set.
//
// A value of any other form (the scramble of earlier installations, which
// cannot be turned back into the password) matches no typed password: the
// gate stays locked until an administrator removes the key INIT/WIN from
// QOR.set (or runs "qorctl parola sterge"), after which the program starts
// without a password and a new one can be set.
#include <optional>
#include <string>
#include <string_view>

#include "core/settings.h"

namespace qor::password {

// The stored form of a password (a new random salt every time). Throws
// std::runtime_error when the hash cannot be computed (out of memory).
std::string hashPassword(std::string_view password);

// True when the typed password matches the stored form.
bool verifyPassword(std::string_view stored, std::string_view typed);

// True when the stored value is one of our hashes (and not an older scramble).
bool isHash(std::string_view stored);

enum class GateResult {
    NoPassword,   // nothing stored: warn "Nu aveti nici o parola!" and unlock
    Cancelled,    // the prompt was cancelled: nothing changes
    EmptyTyped,   // confirmed empty: warn "Nu aveti dreptul sa modificati datele!"; stays locked
    Wrong,        // "PAROLA INCORECTA !": stays locked
    Correct,      // unlock
};

// The gate's decision. `typed` is nothing when the prompt was cancelled; it
// is not asked for at all when no password is stored (askPassword false).
bool needsPrompt(std::string_view stored);
GateResult gate(std::string_view stored, const std::optional<std::string>& typed);

// Reads and writes INIT/WIN.
std::string storedPassword(const Settings& s);
void storePassword(const Settings& s, std::string_view password);  // empty: no password
void clearPassword(const Settings& s);

// "Schimba parola" on the administration screen.
enum class ChangeResult {
    Different,      // "Nu ati scris parola noua la fel in cele doua casute !" (with a beep)
    Changed,        // stored; "Parola a fost schimbata cu succes!"
    AskToDisable,   // both empty: ask "Doriti sa dezactivati parola de administrator?"
};
ChangeResult change(std::string_view first, std::string_view second);

}  // namespace qor::password
