#pragma once
// Where the remote copy's password may be remembered: the desktop keyring
// (QtKeychain) or nowhere. Never a file.
#include <QString>
#include <optional>

namespace qor::ui {

class PasswordKeeper {
public:
    virtual ~PasswordKeeper() = default;
    // True when stored; false when no keyring answers.
    virtual bool store(const QString& password) = 0;
    // The remembered password; nothing when none or no keyring.
    virtual std::optional<QString> read() = 0;
    virtual void erase() = 0;
};

// The keeper in use: the desktop keyring unless a test installs another.
PasswordKeeper& passwordKeeper();
void setPasswordKeeper(PasswordKeeper* k);  // nullptr: back to the desktop keyring

}  // namespace qor::ui
