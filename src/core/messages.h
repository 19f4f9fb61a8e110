#pragma once
// The message dialog as the core sees it: every question and message of an
// operation goes through this interface. The screens supply the real dialog;
// tests and qorctl supply scripted or silent stand-ins.
#include <string_view>

namespace qor {

enum class MessageKind : int {
    Warning = 0,       // "Atentie !"
    Error = 1,         // "Eroare"
    Information = 2,   // "Informatie"
    Confirmation = 3,  // "Confirmare"
};

// The buttons of a dialog, a set.
enum MessageButton : unsigned {
    kButtonDa = 1u << 0,
    kButtonNu = 1u << 1,
    kButtonRenunt = 1u << 2,
    kButtonOk = 1u << 3,
};

// What the dialog returns: the code of the button pressed (Esc, or an empty
// button set, gives kAnswerRenunt).
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerRenunt = 2;
inline constexpr int kAnswerDa = 6;
inline constexpr int kAnswerNu = 7;

class Messages {
public:
    virtual ~Messages() = default;
    // Shows the message and returns the code of the button pressed.
    virtual int ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned buttons) = 0;
};

}  // namespace qor
