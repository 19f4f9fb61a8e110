#include "ui/admin/admin_screen.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/admin_checks.h"
#include "ui/admin/admin_messages.h"
#include "admin/admin_values.h"
#include "admin/password/password.h"
#include "ui/app/actions.h"
#include "ui/app/app_icon.h"
#include "ui/app/keyboard.h"
#include "checks/numeric_mask.h"
#include "ui/app/rule_edit.h"
#include "ui/app/run_context.h"
#include "ui/app/ui_services.h"
#include "calc/recalculation.h"
#include "register/codes.h"

namespace qor::ui {

namespace fs = std::filesystem;

namespace {

QToolButton* smallButton(QWidget* parent, QStyle::StandardPixmap pic, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(pic));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

QLabel* pathLabel(QWidget* parent) {
    auto* l = new QLabel(QStringLiteral("-"), parent);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setMinimumWidth(l->fontMetrics().averageCharWidth() * 40);
    return l;
}

std::string machineSetting(const char* key) {
    try {
        return run().settings().readMachineSetting(key);
    } catch (const std::exception&) {
        return {};
    }
}

void writeMachineSetting(const char* key, const std::string& value) {
    try {
        run().settings().writeMachineSetting(key, value);
    } catch (const std::exception& e) {
        prompts().message(QStringLiteral("Administrare"), QString::fromStdString(e.what()), MessageKind::Error);
    }
}

// The folder picked for a workstation key, without a trailing separator;
// empty when cancelled.
std::string pickedFolder(QWidget* parent, const QString& title) {
    const QString picked = prompts().pickFolder(parent, title, QDir::homePath());
    return picked.isEmpty() ? std::string() : admin::normalisePickedFolder(ss(picked));
}

// Stergere cale: after the question, the key gets `stored` and the label
// `shown`. False when there was nothing to clear or the answer was not Da.
bool clearPath(QLabel* label, const char* key, const std::string& stored, const QString& shown,
               const char* nothingToClear, const admin::Message& question, const admin::Message& done) {
    if (auto p = admin::nothingToClear(ss(label->text()), nothingToClear)) {
        prompts().showProblem(qs(*p), label);
        return false;
    }
    if (!confirmed(question)) return false;
    label->setText(shown);
    writeMachineSetting(key, stored);
    showMessage(done);
    return true;
}

}  // namespace

AdminScreen::AdminScreen(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Administrare program"));
    setWindowIcon(appIcon());
    auto* root = new QVBoxLayout(this);

    // The office.
    auto* unit = new QGroupBox(QStringLiteral("Unitatea"), this);
    auto* form = new QFormLayout(unit);
    UnitateE = new QLineEdit(unit);
    Localit = new QLineEdit(unit);
    JudetC = new QComboBox(unit);
    for (std::string_view j : codes::judete()) JudetC->addItem(qs(j));
    JudetC->setCurrentIndex(-1);
    PrimarE = new QLineEdit(unit);
    SecretarE = new QLineEdit(unit);
    CodFiscalE = new NumericEdit(unit, 9, 0);
    CodFiscalE->setMaximumWidth(CodFiscalE->fontMetrics().averageCharWidth() * 16);
    OperatorE = new QLineEdit(unit);
    for (QLineEdit* e : {UnitateE, Localit, PrimarE, SecretarE, OperatorE})
        e->setMinimumWidth(e->fontMetrics().averageCharWidth() * 34);
    form->addRow(QStringLiteral("Denumirea unitatii"), UnitateE);
    form->addRow(QStringLiteral("Localitatea"), Localit);
    form->addRow(QStringLiteral("Judetul"), JudetC);
    form->addRow(QStringLiteral("Primar"), PrimarE);
    form->addRow(QStringLiteral("Secretar"), SecretarE);
    form->addRow(QStringLiteral("Cod Fiscal"), CodFiscalE);
    form->addRow(QStringLiteral("Operator"), OperatorE);

    // The calculation parameters, three columns.
    auto* calc = new QGroupBox(QStringLiteral("Parametri de calcul"), this);
    auto* grid = new QGridLayout(calc);
    const auto& info = calcParamInfo();
    for (std::size_t i = 0; i < info.size(); ++i) {
        params[i] = new NumericEdit(calc, info[i].maxDigits, info[i].maxDecimals);
        params[i]->setObjectName(qs(info[i].key));
        params[i]->setFixedWidth(params[i]->fontMetrics().averageCharWidth() * 12);
        auto* label = new QLabel(qs(info[i].label), calc);
        label->setBuddy(params[i]);
        const int row = static_cast<int>(i % 11), col = static_cast<int>(i / 11) * 2;
        grid->addWidget(label, row, col);
        grid->addWidget(params[i], row, col + 1);
    }
    RecalcBut = new QPushButton(QStringLiteral("Recalculare Cereri"), calc);
    connect(RecalcBut, &QPushButton::clicked, this, [this] {
        // The parameters as shown now (saved or not) drive the calculation.
        CalcParameters p;
        for (std::size_t i = 0; i < params.size(); ++i) p.texts[i] = ss(params[i]->text());
        RecalcOptions o;
        o.interactive = true;
        o.messages = &prompts();
        o.user = run().values().workstationUser;
        try {
            recalculateAll(run().store(), run().settings(), p, o);
        } catch (const std::exception& e) {
            prompts().message(QStringLiteral("Recalculare Cereri"), QString::fromStdString(e.what()),
                              MessageKind::Error);
        }
    });
    grid->addWidget(RecalcBut, 10, 2, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    // The paths of this workstation.
    auto* paths = new QGroupBox(QStringLiteral("Statia de lucru"), this);
    auto* pg = new QGridLayout(paths);
    CaleServer = pathLabel(paths);
    CaleSalvari = pathLabel(paths);
    ServerSetB = smallButton(paths, QStyle::SP_DirOpenIcon, QStringLiteral("Modificare cale server."));
    ServerClearB = smallButton(paths, QStyle::SP_DialogDiscardButton, QStringLiteral("Stergere cale server. Lucru local."));
    BackupSetB = smallButton(paths, QStyle::SP_DirOpenIcon, QStringLiteral("Modificare cale salvari automate."));
    BackupClearB = smallButton(paths, QStyle::SP_DialogDiscardButton, QStringLiteral("Stergere cale salvari automate."));
    pg->addWidget(new QLabel(QStringLiteral("Cale Server :"), paths), 0, 0);
    pg->addWidget(CaleServer, 0, 1);
    pg->addWidget(ServerSetB, 0, 2);
    pg->addWidget(ServerClearB, 0, 3);
    pg->addWidget(new QLabel(QStringLiteral("Cale Salvari :"), paths), 1, 0);
    pg->addWidget(CaleSalvari, 1, 1);
    pg->addWidget(BackupSetB, 1, 2);
    pg->addWidget(BackupClearB, 1, 3);
    pg->setColumnStretch(1, 1);
    connect(ServerSetB, &QToolButton::clicked, this, &AdminScreen::changeServerPath);
    connect(ServerClearB, &QToolButton::clicked, this, &AdminScreen::clearServerPath);
    connect(BackupSetB, &QToolButton::clicked, this, &AdminScreen::changeBackupPath);
    connect(BackupClearB, &QToolButton::clicked, this, &AdminScreen::clearBackupPath);

    // The administration password.
    auto* pass = new QGroupBox(QStringLiteral("Parola de administrator"), this);
    auto* pf = new QGridLayout(pass);
    Edit1 = new QLineEdit(pass);
    Edit2 = new QLineEdit(pass);
    for (QLineEdit* e : {Edit1, Edit2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(32);
    }
    PassBut = new QPushButton(QStringLiteral("&Schimba parola"), pass);
    PassBut->setAutoDefault(false);
    pf->addWidget(new QLabel(QStringLiteral("Parola noua"), pass), 0, 0);
    pf->addWidget(Edit1, 0, 1);
    pf->addWidget(new QLabel(QStringLiteral("Inca odata"), pass), 1, 0);
    pf->addWidget(Edit2, 1, 1);
    pf->addWidget(PassBut, 0, 2, 2, 1);
    connect(PassBut, &QPushButton::clicked, this, &AdminScreen::schimbaParola);
    Edit2->setProperty("enterPresses", QVariant::fromValue(static_cast<QAbstractButton*>(PassBut)));

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(unit);
    left->addWidget(pass);
    top->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(calc);
    right->addWidget(paths);
    top->addLayout(right, 1);
    root->addLayout(top);

    auto* buttons = new QHBoxLayout;
    SaveBut = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("&Memoreaza"), this);
    CancelBut = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("&Renunt"), this);
    for (QPushButton* b : {SaveBut, CancelBut}) b->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(SaveBut);
    buttons->addSpacing(24);
    buttons->addWidget(CancelBut);
    buttons->addStretch(1);
    root->addLayout(buttons);
    connect(SaveBut, &QPushButton::clicked, this, [this] {
        if (memoreaza()) accept();
    });
    connect(CancelBut, &QPushButton::clicked, this, &QDialog::reject);

    EnterMovesOn::install(this);
    load();
}

void AdminScreen::load() {
    // The automatic backup folder: the stored one, or a default one found now.
    std::string backupPath = machineSetting("CALESALVARI");
    if (backupPath.empty()) {
        const fs::path home = QDir::homePath().toStdString();
        if (auto found = admin::findDefaultBackupFolder(admin::defaultBackupCandidates(home))) {
            backupPath = found->string();
            writeMachineSetting("CALESALVARI", backupPath);
        }
    }
    CaleSalvari->setText(backupPath.empty() ? QStringLiteral("-") : qs(backupPath));
    const std::string server = machineSetting("SERVER");
    CaleServer->setText(server.empty() ? QStringLiteral("-") : qs(server));
    if (run().values().mode() == startup::Mode::Network) CaleServer->setText(qs(run().values().dataDir));

    AdminValues v;
    if (auto cur = currentAdminValues()) v = *cur;
    try {
        loadAdminValues(v, run().settings());
    } catch (const std::exception&) {
    }
    UnitateE->setText(qs(v.unitate));
    Localit->setText(qs(v.localitate));
    JudetC->setCurrentIndex(v.judet >= 0 && v.judet < JudetC->count() ? v.judet : -1);
    PrimarE->setText(qs(v.primar));
    SecretarE->setText(qs(v.secretar));
    CodFiscalE->setText(v.codFiscal.empty() ? QStringLiteral("0") : qs(v.codFiscal));
    OperatorE->setText(qs(v.operatorName));
    for (std::size_t i = 0; i < params.size(); ++i) params[i]->setText(qs(v.parameters.texts[i]));
}

bool AdminScreen::memoreaza() {
    admin::IdentityFields f;
    f.unitate = ss(UnitateE->text());
    f.localit = ss(Localit->text());
    f.primar = ss(PrimarE->text());
    f.secretar = ss(SecretarE->text());
    f.operatorName = ss(OperatorE->text());
    f.codFiscal = ss(CodFiscalE->text());
    f.judet = JudetC->currentIndex();
    const admin::SaveProblem problem = admin::checkSave(f);
    UnitateE->setText(qs(f.unitate));
    Localit->setText(qs(f.localit));
    PrimarE->setText(qs(f.primar));
    SecretarE->setText(qs(f.secretar));
    OperatorE->setText(qs(f.operatorName));
    QWidget* at = nullptr;
    switch (problem.field) {
        case admin::Field::CodFiscal: at = CodFiscalE; break;
        case admin::Field::Unitate: at = UnitateE; break;
        case admin::Field::Localit: at = Localit; break;
        case admin::Field::None: break;
    }
    if (at) {
        at->setFocus();
        prompts().showProblem(qs(problem.text), at);
        return false;
    }
    for (NumericEdit* p : params) p->setText(qs(formatFixed(p->value())));
    CodFiscalE->setText(qs(formatFixed(CodFiscalE->value())));
    return true;
}

void AdminScreen::save() {
    AdminValues v;
    if (auto cur = currentAdminValues()) v = *cur;
    v.unitate = ss(UnitateE->text());
    v.localitate = ss(Localit->text());
    v.judet = JudetC->currentIndex();
    v.primar = ss(PrimarE->text());
    v.secretar = ss(SecretarE->text());
    v.codFiscal = ss(CodFiscalE->text());
    v.operatorName = ss(OperatorE->text());
    for (std::size_t i = 0; i < params.size(); ++i) v.parameters.texts[i] = ss(params[i]->text());
    try {
        saveAdminValues(v, run().settings());
        setCurrentAdminValues(v);
    } catch (const std::exception& e) {
        prompts().message(QStringLiteral("Administrare"),
                          QStringLiteral("\nNu am putut memora datele:\n") + QString::fromStdString(e.what()),
                          MessageKind::Error);
    }
}

void AdminScreen::done(int r) {
    if (r == QDialog::Accepted) {
        save();
    } else {
        try {
            reloadCurrentAdminValues(run().settings());
        } catch (const std::exception&) {
        }
    }
    QDialog::done(r);
}

void AdminScreen::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Edit1->clear();
    Edit2->clear();
    UnitateE->setFocus();
}

void AdminScreen::schimbaParola() {
    const std::string a = ss(Edit1->text()), b = ss(Edit2->text());
    switch (password::change(a, b)) {
        case password::ChangeResult::Different:
            prompts().beep();
            prompts().message(QStringLiteral("Eroare la completare"),
                              QStringLiteral("Nu ati scris parola noua la fel in cele doua casute !"), MessageKind::Error);
            return;
        case password::ChangeResult::Changed:
            try {
                password::storePassword(run().settings(), a);
            } catch (const std::exception& e) {
                prompts().message(QStringLiteral("Eroare"), QString::fromStdString(e.what()), MessageKind::Error);
                return;
            }
            prompts().message(QStringLiteral("Confirmare"), QStringLiteral("Parola a fost schimbata cu succes!"),
                              MessageKind::Information);
            Edit1->clear();
            Edit2->clear();
            return;
        case password::ChangeResult::AskToDisable:
            if (prompts().ask("Eroare la completare", "ATENTIE !\nDoriti sa dezactivati parola de administrator?",
                              MessageKind::Warning, kButtonDa | kButtonNu) == kAnswerDa) {
                try {
                    password::clearPassword(run().settings());
                } catch (const std::exception& e) {
                    prompts().message(QStringLiteral("Eroare"), QString::fromStdString(e.what()), MessageKind::Error);
                }
            }
            return;
    }
}

void AdminScreen::changeServerPath() {
    const std::string folder = pickedFolder(this, QStringLiteral("Indicati baza de date din retea"));
    if (folder.empty()) return;
    const auto& v = run().values();
    const admin::ServerPathResult r = admin::checkServerPath(folder, v.dataDir, v.localDataDir);
    if (r.store) {
        CaleServer->setText(qs(folder));
        writeMachineSetting("SERVER", folder);
    }
    showMessage(r.message);
    if (r.store) {
        endProgram_ = true;
        reject();
    }
}

void AdminScreen::clearServerPath() {
    if (!clearPath(CaleServer, "SERVER", "", QStringLiteral("  -"), "Nu aveti ce sterge.",
                   admin::serverClearQuestion(), admin::serverClearedMessage()))
        return;
    endProgram_ = true;
    reject();
}

void AdminScreen::changeBackupPath() {
    if (run().values().mode() == startup::Mode::Network) {
        showMessage(admin::backupPathOnNetwork());
        return;
    }
    const std::string folder = pickedFolder(this, QStringLiteral("Indicati calea salvarilor automate"));
    if (folder.empty()) return;
    const admin::BackupPathResult r = admin::checkBackupPath(folder);
    if (r.store) {
        CaleSalvari->setText(qs(folder));
        writeMachineSetting("CALESALVARI", folder);
    }
    showMessage(r.message);
}

void AdminScreen::clearBackupPath() {
    clearPath(CaleSalvari, "CALESALVARI", "-", QStringLiteral("-"), "Salvarea automata este deja dezactivata.",
              admin::backupClearQuestion(), admin::backupClearedMessage());
}

}  // namespace qor::ui
