#pragma once
// The program's own pictures for the main window's buttons, drawn at any
// size (the platform's icon set may lack them or give them other sizes).
#include <QIcon>

namespace qor::ui {

enum class Picture {
    Records,    // "Evidenta"
    Reports,    // "Rapoarte"
    Utilities,  // "Utilitare"
    Locked,     // "Administrare" before the gate
    Unlocked,   // "Administrare" after the gate
    Exit,       // "Iesire"
};

QIcon pictureIcon(Picture p);

}  // namespace qor::ui
