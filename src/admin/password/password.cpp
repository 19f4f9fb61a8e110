/*
 * Hashes, checks and stores the administration password in libsodium's Argon2 string format. It
 * also turns the password prompt and the change dialog into plain results for the screens.
 */
#include "admin/password/password.h"

#include <sodium.h>

#include <stdexcept>

namespace qor::password {

namespace {

void initSodium() {
    // sodium_init runs only once; a failure is remembered, and every later call throws again.
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("Biblioteca de criptare nu poate fi pornita.");
}

}  // namespace

std::string hashPassword(std::string_view password) {
    initSodium();
    char out[crypto_pwhash_STRBYTES];
    // Each call draws a new salt, so the same password gives a different stored text every time.
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        throw std::runtime_error("Nu am putut calcula parola (memorie insuficienta).");
    }
    return std::string(out);
}

bool isHash(std::string_view stored) {
    return stored.starts_with("$argon2id$") || stored.starts_with("$argon2i$");
}

bool verifyPassword(std::string_view stored, std::string_view typed) {
    // A value of another form, or one too long for libsodium's string buffer, is refused before
    // libsodium sees it.
    if (!isHash(stored) || stored.size() >= crypto_pwhash_STRBYTES) return false;
    initSodium();
    std::string s(stored);  // NUL-terminated copy
    return crypto_pwhash_str_verify(s.c_str(), typed.data(), typed.size()) == 0;
}

bool needsPrompt(std::string_view stored) { return !stored.empty(); }

GateResult gate(std::string_view stored, const std::optional<std::string>& typed) {
    // With no stored password the gate unlocks whatever was typed; cancel and empty input count
    // only after this check.
    if (stored.empty()) return GateResult::NoPassword;
    if (!typed) return GateResult::Cancelled;
    if (typed->empty()) return GateResult::EmptyTyped;
    return verifyPassword(stored, *typed) ? GateResult::Correct : GateResult::Wrong;
}

std::string storedPassword(const Settings& s) { return s.readSetting("INIT", "WIN"); }

void storePassword(const Settings& s, std::string_view password) {
    s.writeSetting("INIT", "WIN", password.empty() ? std::string() : hashPassword(password));
}

void clearPassword(const Settings& s) { s.writeSetting("INIT", "WIN", ""); }

ChangeResult change(std::string_view first, std::string_view second) {
    // The mismatch is checked first, so "abc" and "" give Different; only two empty boxes ask to
    // disable the password.
    if (first != second) return ChangeResult::Different;
    if (first.empty()) return ChangeResult::AskToDisable;
    return ChangeResult::Changed;
}

}  // namespace qor::password
