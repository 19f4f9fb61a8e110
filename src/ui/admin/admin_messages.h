#pragma once
// The administration checks' messages and questions through the message
// dialog.
#include "admin/admin_checks.h"
#include "ui/app/ui_services.h"

namespace qor::ui {

// A message with the single button OK.
inline void showMessage(const admin::Message& m) {
    prompts().message(qs(m.caption), qs(m.text), static_cast<MessageKind>(m.kind));
}

// A question with the buttons Da and Nu; true for Da.
inline bool confirmed(const admin::Message& m) {
    return prompts().ask(m.caption, m.text, static_cast<MessageKind>(m.kind), kButtonDa | kButtonNu) == kAnswerDa;
}

}  // namespace qor::ui
