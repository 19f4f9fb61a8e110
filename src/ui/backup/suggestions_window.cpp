/*
 * Collects a suggestion with the sender's name, phone, e-mail and locality, checks it, and sends
 * it through a test-supplied sender or net::sendSuggestion. The constructor fills the contact
 * fields from the machine settings and the text from a run-wide kept draft. sendClicked checks the
 * fields, marks the attempt, stores whether delivery worked and closes the window. run reads those
 * marks after exec. It then saves the contact fields, clears the draft on delivery and reports the
 * outcome.
 */
#include "ui/backup/suggestions_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "admin/admin_values.h"
#include "core/settings.h"
#include "core/text.h"
#include "net/suggestion_send.h"
#include "ui/app/actions.h"
#include "ui/app/keyboard.h"
#include "ui/app/ui_services.h"

namespace qor::ui {

namespace {

// The suggestion stays from one opening to the next until it is delivered.
QString& keptSuggestion() {
    // Static, so the typed text survives closing the window without sending; run overwrites it
    // after each opening and clears it only on delivery.
    static QString s;
    return s;
}

// Each call builds a fresh Settings that points only at the machine settings file.
Settings machineSettings() {
    SettingsPaths p;
    p.machineFile = defaultMachineSettingsFile();
    return Settings(p);
}

// A setting that cannot be read gives an empty string, so a broken machine file leaves the field
// blank instead of stopping the window.
QString machineKey(const char* key) {
    try {
        return qs(machineSettings().readMachineSetting(key));
    } catch (const std::exception&) {
        return {};
    }
}

// Upper case as it is typed.
void upperCase(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        // Rewriting the text moves the cursor to the end, so its position is saved and restored.
        // textEdited fires only on user edits, so the setText here does not run this handler
        // again.
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
}

}  // namespace

SuggestionsWindow::SuggestionsWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Trimitere sugestie"));
    setObjectName("TSugestii");
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    nume_ = new QLineEdit(this);
    nume_->setObjectName("nume");
    nume_->setMaxLength(60);
    telefon_ = new QLineEdit(this);
    telefon_->setObjectName("telefon_fax");
    telefon_->setMaxLength(10);
    telefon_->setPlaceholderText(QStringLiteral("exemplu. 0722222777"));
    telefon_->setToolTip(QStringLiteral("exemplu. 0722222777"));
    upperCase(telefon_);
    mail_ = new QLineEdit(this);
    mail_->setObjectName("mail");
    mail_->setMaxLength(60);
    comuna_ = new QLineEdit(this);
    comuna_->setObjectName("comuna");
    comuna_->setMaxLength(60);
    upperCase(comuna_);
    produs_ = new QPlainTextEdit(this);
    produs_->setObjectName("produs");
    produs_->setTabChangesFocus(true);
    form->addRow(QStringLiteral("Numele dvs."), nume_);
    form->addRow(QStringLiteral("Telefon"), telefon_);
    form->addRow(QStringLiteral("Email"), mail_);
    form->addRow(QStringLiteral("Localitate / Judet"), comuna_);
    lay->addLayout(form);
    lay->addWidget(new QLabel(QStringLiteral("Sugestia dvs."), this));
    lay->addWidget(produs_, 1);
    auto* buttons = new QHBoxLayout;
    send_ = new QPushButton(QStringLiteral("&Trimite sugestia"), this);
    send_->setObjectName("Trimite");
    auto* cancel = new QPushButton(QStringLiteral("&Renunt"), this);
    cancel->setObjectName("Renunt");
    buttons->addStretch(1);
    buttons->addWidget(send_);
    buttons->addWidget(cancel);
    lay->addLayout(buttons);
    connect(send_, &QPushButton::clicked, this, &SuggestionsWindow::sendClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The fields as the machine keeps them.
    nume_->setText(machineKey("SugestieNume"));
    telefon_->setText(machineKey("Telefon_fax").toUpper());
    mail_->setText(machineKey("Mail"));
    QString comuna = machineKey("SugestieComuna");
    // The locality is built from the office's administration values only when the setting is blank
    // and those values exist.
    if (comuna.trimmed().isEmpty()) {
        const auto admin = currentAdminValues();
        if (admin) comuna = qs(remote::defaultComuna(trim(admin->localitate), admin->judetName()));
    }
    comuna_->setText(comuna.left(60).toUpper());
    produs_->setPlainText(keptSuggestion());
    EnterMovesOn::install(this);
    resize(fontMetrics().averageCharWidth() * 70, fontMetrics().height() * 24);
}

remote::SuggestionFields SuggestionsWindow::fields() const {
    remote::SuggestionFields f;
    f.nume = ss(nume_->text());
    f.telefon = ss(telefon_->text());
    f.mail = ss(mail_->text());
    f.comuna = ss(comuna_->text());
    f.produs = ss(produs_->toPlainText());
    return remote::asTheWindowHoldsThem(f);
}

void SuggestionsWindow::sendClicked() {
    remote::SuggestionFields f = fields();
    // checkSuggestion may rewrite the fields it is given. Name and phone are written back, so the
    // window shows the checked form even when a problem is reported.
    const auto balloon = remote::checkSuggestion(f);
    nume_->setText(qs(f.nume));
    telefon_->setText(qs(f.telefon));
    if (balloon) {
        // Any control name other than the three listed points to the suggestion text.
        QWidget* at = balloon->control == "nume"          ? static_cast<QWidget*>(nume_)
                      : balloon->control == "telefon_fax" ? static_cast<QWidget*>(telefon_)
                      : balloon->control == "mail"        ? static_cast<QWidget*>(mail_)
                                                          : static_cast<QWidget*>(produs_);
        at->setFocus();
        prompts().showProblem(qs(balloon->text), at);
        return;
    }
    qor::Progress& bar = progress();
    // Two steps: one before sending and one after, so the bar stands at half while the request
    // runs.
    bar.start("Transmit mesajul...", 2);
    bar.step();
    // Set before sending, so run reports a failure message even when the send returns false.
    attempted_ = true;
    if (sender) {
        delivered_ = sender(f);
    } else {
        // The temporary directory is removed when scratch goes out of scope, after the send has
        // returned.
        QTemporaryDir scratch;
        QString ca;
        // A missing or unreadable CA_SUPLIMENTAR setting leaves ca empty.
        try {
            ca = qs(trim(machineSettings().readMachineSetting("CA_SUPLIMENTAR")));
        } catch (const std::exception&) {
        }
        delivered_ = net::sendSuggestion(f, net::makerAddress(defaultMachineSettingsFile()), ca, 30000,
                                         sp(scratch.path()));
    }
    bar.step();
    bar.finish();
    // The window closes whether or not the message went out; run reports the result.
    accept();
}

void SuggestionsWindow::run(QWidget* parent, std::function<bool(const remote::SuggestionFields&)> sender) {
    SuggestionsWindow w(parent);
    w.sender = std::move(sender);
    w.exec();
    // Kept on every close, so cancelling or a refused check keeps the draft for the next opening.
    keptSuggestion() = w.produs_->toPlainText();
    // No send was tried (cancelled, or stopped by the check), so no message is shown.
    if (!w.attempted_) return;
    if (w.delivered_) {
        const remote::SuggestionFields f = w.fields();
        try {
            // Contact fields are saved only after a delivery. A failed write is ignored, and the
            // success message still shows.
            const Settings s = machineSettings();
            s.writeMachineSetting("SugestieNume", f.nume);
            s.writeMachineSetting("telefon_fax", f.telefon);
            s.writeMachineSetting("mail", f.mail);
            s.writeMachineSetting("SugestieComuna", f.comuna);
        } catch (const std::exception&) {
        }
        keptSuggestion().clear();
        prompts().message(QStringLiteral("Transmitere Sugestie"),
                          QStringLiteral("Mesajul a fost transmis!\nRaspunsul il veti primi in curand in emailul dvs. "
                                         "sau la telefon.\nVa multumim!"),
                          MessageKind::Information);
    } else {
        prompts().message(QStringLiteral("Transmitere Sugestie"),
                          QStringLiteral("Mesajul nu poate fi transmis!\nVerificati daca aveti internet sau daca nu "
                                         "ati restrictionat accesul la internet al programului!"),
                          MessageKind::Error);
    }
}

void registerSuggestions() {
    registerAction(QString::fromUtf8(names::kSuggestions), [](QWidget* parent) { SuggestionsWindow::run(parent); });
}

}  // namespace qor::ui
