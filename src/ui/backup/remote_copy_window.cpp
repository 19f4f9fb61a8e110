/*
 * A dialog that signs in to a remote account and, once the account is confirmed, sends a backup to
 * the server, lists the backups kept there, deletes one or loads one into the program. Six panels
 * share one layout, and showPanels picks which are visible at each step: login, then the code
 * panel while the account is unconfirmed, then the account with its buttons or the list. Every
 * server call goes through exchange(), which blocks input, shows the server's messages and updates
 * confirmed_ and the creation date. The kept list is read from Stoc.dbf in the documents folder,
 * which is removed on back and in the destructor. A successful load sets restored_; open() copies
 * it into a static flag that takeRemoteRestore hands out once.
 */
#include "ui/backup/remote_copy_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include "admin/admin_values.h"
#include "backup/backup.h"
#include "backup/remote/exchange.h"
#include "backup/remote/identity.h"
#include "backup/remote/kept_list.h"
#include "checks/contact_checks.h"
#include "checks/sanitize.h"
#include "core/files.h"
#include "core/settings.h"
#include "core/text.h"
#include "net/suggestion_send.h"
#include "store/dbf_table.h"
#include "ui/admin/password_dialogs.h"
#include "ui/app/actions.h"
#include "ui/app/keyboard.h"
#include "ui/app/run_context.h"
#include "ui/app/ui_services.h"
#include "ui/backup/remote_password.h"
#include "ui/backup/screen_backup_ui.h"

namespace qor::ui {

namespace fs = std::filesystem;

namespace {

const QString kCaption = QStringLiteral("Copie / Recupereaza date la Distanta");

// Each panel gets an object name so that panel(name) can find it with findChild.
QWidget* makePanel(QWidget* parent, const char* name) {
    auto* p = new QWidget(parent);
    p->setObjectName(QString::fromLatin1(name));
    return p;
}

backup::BackupPaths pathsOfRun() {
    const auto& v = run().values();
    return backup::BackupPaths{v.dataDir, v.localDataDir, v.documentsDir, v.programDir};
}

// The password is never kept in the clear; without a keyring it is not kept.
bool& toldNoKeyring() {
    // A static, so the message that the password could not be kept is shown at most once while the
    // program runs.
    static bool told = false;
    return told;
}

}  // namespace

// A machine setting that cannot be read counts as empty text rather than stopping the setup.
net::SessionSetup RemoteCopyWindow::setupOfRun() {
    net::SessionSetup s;
    const Settings st = run().settings();
    auto machine = [&](const char* key) {
        try {
            return trim(st.readMachineSetting(key));
        } catch (const std::exception&) {
            return std::string();
        }
    };
    s.addressBase = net::makerAddress(st.paths().machineFile);
    s.caFile = QString::fromStdString(machine("CA_SUPLIMENTAR"));
    // atoi gives 0 for empty or non-numeric text, and any value outside 1..65535 falls back to
    // kDefaultPort. For example, "8443" gives 8443, while "70000" or "" gives the default.
    const int port = std::atoi(machine("PORT_COPIE").c_str());
    s.server.port = static_cast<quint16>(port > 0 && port < 65536 ? port : remote::kDefaultPort);
    s.documentsDir = run().values().documentsDir;
    // Locality and county are filled in only when admin values exist; otherwise they keep the
    // setup's defaults.
    if (const auto admin = currentAdminValues()) {
        s.locality = trim(admin->localitate);
        s.county = admin->judetName();
    }
    return s;
}

RemoteCopyWindow::RemoteCopyWindow(net::SessionSetup setup, fs::path archive, QWidget* parent)
    : QDialog(parent), session_(std::make_unique<net::RemoteSession>(std::move(setup))), archive_(std::move(archive)) {
    setWindowTitle(kCaption);
    setObjectName("TNetF");
    auto* lay = new QVBoxLayout(this);
    lay->setSizeConstraint(QLayout::SetFixedSize);

    loginP_ = makePanel(this, "login");
    {
        auto* box = new QGroupBox(QStringLiteral("Contul dvs.:"), loginP_);
        auto* f = new QFormLayout(box);
        email_ = new QLineEdit(box);
        email_->setObjectName("email");
        email_->setMaxLength(100);
        password_ = new QLineEdit(box);
        password_->setObjectName("parola");
        password_->setMaxLength(40);
        password_->setEchoMode(QLineEdit::Password);
        // Makes the password upper case as it is typed. The cursor position is saved and put back
        // because setText would otherwise move it to the end.
        connect(password_, &QLineEdit::textEdited, password_, [this](const QString& t) {
            const int pos = password_->cursorPosition();
            password_->setText(t.toUpper());
            password_->setCursorPosition(pos);
        });
        remember_ = new QCheckBox(QStringLiteral("Memoreaza-mi datele"), box);
        loginB_ = new QPushButton(QStringLiteral("Conectare la cont"), box);
        reminderB_ = new QPushButton(QStringLiteral("Trimte-mi parola pe email !"), box);
        // Stays hidden until a login reports a wrong password.
        reminderB_->setVisible(false);
        f->addRow(QStringLiteral("E-mail"), email_);
        f->addRow(QStringLiteral("Parola"), password_);
        f->addRow(remember_);
        f->addRow(loginB_);
        f->addRow(reminderB_);
        auto* pl = new QVBoxLayout(loginP_);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->addWidget(box);
    }
    codeP_ = makePanel(this, "code");
    {
        auto* f = new QFormLayout(codeP_);
        f->addRow(new QLabel(QStringLiteral("V-am trimis pe E-mail un cod de verificare!"), codeP_));
        code_ = new QLineEdit(codeP_);
        code_->setObjectName("CodConf");
        code_->setMaxLength(8);
        // Accepts digits only, up to 8, but checkCode rejects anything longer than 6.
        code_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), code_));
        f->addRow(QStringLiteral("Cod de verificare primit pe e-mail"), code_);
        codeB_ = new QPushButton(QStringLiteral("Verifica Codul din e-mail"), codeP_);
        f->addRow(codeB_);
    }
    accountP_ = makePanel(this, "account");
    {
        auto* box = new QGroupBox(QStringLiteral("Contul dvs."), accountP_);
        auto* f = new QFormLayout(box);
        accountEmail_ = new QLabel(box);
        accountEmail_->setTextFormat(Qt::PlainText);
        created_ = new QLabel(box);
        created_->setTextFormat(Qt::PlainText);
        passB_ = new QPushButton(QStringLiteral("Schimba Parola"), box);
        f->addRow(QStringLiteral("E-mail"), accountEmail_);
        f->addRow(QStringLiteral("Parola"), new QLabel(QStringLiteral("********"), box));
        f->addRow(QStringLiteral("Data crearii"), created_);
        f->addRow(passB_);
        auto* pl = new QVBoxLayout(accountP_);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->addWidget(box);
    }
    buttonsP_ = makePanel(this, "buttons");
    {
        auto* h = new QHBoxLayout(buttonsP_);
        sendB_ = new QPushButton(QStringLiteral("Salveaza o copie a datelor"), buttonsP_);
        listB_ = new QPushButton(QStringLiteral("Incarca o salvare anterioara"), buttonsP_);
        h->addWidget(sendB_);
        h->addWidget(listB_);
    }
    listP_ = makePanel(this, "list");
    {
        auto* v = new QVBoxLayout(listP_);
        // Column 0 also holds the server's id of the backup in Qt::UserRole; loading and deleting
        // read it from there.
        list_ = new QTableWidget(0, 3, listP_);
        list_->setObjectName("Lista");
        list_->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Ora"), QStringLiteral("Observatii")});
        list_->setSelectionBehavior(QAbstractItemView::SelectRows);
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list_->horizontalHeader()->setStretchLastSection(true);
        list_->verticalHeader()->setVisible(false);
        list_->setMinimumSize(fontMetrics().averageCharWidth() * 70, fontMetrics().height() * 10);
        v->addWidget(list_);
        auto* h = new QHBoxLayout;
        loadB_ = new QPushButton(QStringLiteral("Incarca datele in program"), listP_);
        deleteB_ = new QPushButton(QStringLiteral("Sterge salvarea"), listP_);
        backB_ = new QPushButton(QStringLiteral("Inapoi"), listP_);
        h->addWidget(loadB_);
        h->addWidget(deleteB_);
        h->addStretch(1);
        h->addWidget(backB_);
        v->addLayout(h);
    }
    progressP_ = makePanel(this, "progress");
    {
        auto* v = new QVBoxLayout(progressP_);
        progressText_ = new QLabel(progressP_);
        progressText_->setTextFormat(Qt::PlainText);
        bar_ = new QProgressBar(progressP_);
        bar_->setTextVisible(false);
        v->addWidget(progressText_);
        v->addWidget(bar_);
    }
    for (QWidget* p : {loginP_, codeP_, accountP_, buttonsP_, listP_, progressP_}) lay->addWidget(p);

    connect(loginB_, &QPushButton::clicked, this, &RemoteCopyWindow::login);
    connect(reminderB_, &QPushButton::clicked, this, &RemoteCopyWindow::remind);
    connect(codeB_, &QPushButton::clicked, this, &RemoteCopyWindow::checkCode);
    connect(passB_, &QPushButton::clicked, this, &RemoteCopyWindow::changePassword);
    connect(sendB_, &QPushButton::clicked, this, &RemoteCopyWindow::sendBackup);
    connect(listB_, &QPushButton::clicked, this, &RemoteCopyWindow::loadList);
    connect(loadB_, &QPushButton::clicked, this, &RemoteCopyWindow::loadSelected);
    connect(deleteB_, &QPushButton::clicked, this, &RemoteCopyWindow::deleteSelected);
    connect(backB_, &QPushButton::clicked, this, &RemoteCopyWindow::back);

    // Processing events lets the label repaint during a blocking exchange. It also lets reject or
    // closeEvent run and set the stop mark.
    session_->progress.text = [this](const std::string& t) {
        progressText_->setText(qs(t));
        QApplication::processEvents();
    };
    // A negative value leaves the range or the position unchanged. The maximum is capped at 2^30
    // so it fits an int, and the position is clamped to it: a max of 3,000,000,000 gives the range
    // 0..1073741824.
    session_->progress.bar = [this](qint64 pos, qint64 max) {
        if (max >= 0) bar_->setRange(0, static_cast<int>(std::min<qint64>(max, 1 << 30)));
        if (pos >= 0) bar_->setValue(static_cast<int>(std::min<qint64>(pos, bar_->maximum())));
    };

    // The remembered account: the e-mail as EM, the password in the desktop
    // keyring. A password left in Local.set by an older version moves to the
    // keyring when one answers, and is erased from the file in every case.
    const Settings st = run().settings();
    // A settings error is ignored, and the window then opens with whatever fields were filled
    // before it.
    try {
        const std::string ps = st.readStationSetting("CONST", "PS");
        if (!ps.empty()) {
            if (auto old = remote::decodeAccount(ps)) passwordKeeper().store(qs(*old));
            st.writeStationSetting("CONST", "PS", "");
        }
        remember_->setChecked(st.readSetting("CONST", "MEMOPASS") == "DA");
        if (remember_->isChecked()) {
            email_->setText(qs(remote::decodeAccount(st.readStationSetting("CONST", "EM")).value_or("")));
            password_->setText(passwordKeeper().read().value_or(QString()));
        } else {
            email_->clear();
            password_->clear();
        }
    } catch (const std::exception&) {
    }
    EnterMovesOn::install(this);
    showPanels({loginP_});
    email_->setFocus();
}

// Removes any list file left behind; a failed removal is ignored.
RemoteCopyWindow::~RemoteCopyWindow() {
    std::error_code ec;
    fs::remove(session_->setup().documentsDir / "Stoc.dbf", ec);
}

// Looks up a panel by its object name; returns null when no child has that name.
QWidget* RemoteCopyWindow::panel(const char* name) const { return findChild<QWidget*>(QString::fromLatin1(name)); }

// Hides each panel missing from panels. The progress panel follows running_ and not the argument.
// The window is then resized and centred on its screen.
void RemoteCopyWindow::showPanels(std::initializer_list<QWidget*> panels) {
    for (QWidget* p : {loginP_, codeP_, accountP_, buttonsP_, listP_}) {
        bool on = false;
        for (QWidget* q : panels) on = on || q == p;
        p->setVisible(on);
    }
    progressP_->setVisible(running_);
    adjustSize();
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

// The panels are disabled, not hidden, so that clicks arriving through processEvents during an
// exchange cannot start a second one.
void RemoteCopyWindow::busy(bool on) {
    running_ = on;
    for (QWidget* p : {loginP_, codeP_, accountP_, buttonsP_, listP_}) p->setEnabled(!on);
    progressP_->setVisible(on);
    adjustSize();
}

// Returns nothing after showing the session's error. Otherwise it shows every server message and
// changes confirmed_ only when the answer carries it. The creation date label is changed only when
// the date is non-empty.
std::optional<remote::Answer> RemoteCopyWindow::exchange(const std::vector<std::string>& commands,
                                                         const std::vector<fs::path>& attachments) {
    busy(true);
    auto a = session_->exchange(commands, attachments);
    busy(false);
    if (!a) {
        prompts().message(QStringLiteral("Transmitere date"), qs("\n" + session_->error()), MessageKind::Error);
        return std::nullopt;
    }
    for (const std::string& m : a->messages)
        prompts().message(QStringLiteral("Mesaj de la Server"), qs("\n" + m), MessageKind::Information);
    if (a->confirmed) confirmed_ = *a->confirmed;
    if (!a->createdOn.empty()) created_->setText(qs(a->createdOn));
    return a;
}

void RemoteCopyWindow::login() {
    // Clears any stop mark left by an earlier cancelled exchange before starting a new one.
    session_->clearStop();
    const std::string mail = SanitizeText(ss(email_->text()));
    // The sanitized address is written back, so the box shows exactly what will be sent.
    email_->setText(qs(mail));
    if (!EmailValid(mail)) {
        prompts().showProblem(QStringLiteral("Email incorect!!"), email_);
        return;
    }
    const std::string pass = SanitizeText(ss(password_->text()));
    if (pass.empty()) {
        prompts().showProblem(QStringLiteral("Lipseste parola!!"), password_);
        return;
    }
    const Settings st = run().settings();
    try {
        // When remembering, the e-mail is stored encoded and the password goes to the keyring.
        // When not, only MEMOPASS is set to NU; a stored e-mail and keyring entry are left in
        // place.
        if (remember_->isChecked()) {
            st.writeStationSetting("CONST", "EM", remote::encodeAccount(mail));
            st.writeSetting("CONST", "MEMOPASS", "DA");
            if (!passwordKeeper().store(qs(pass)) && !toldNoKeyring()) {
                toldNoKeyring() = true;
                prompts().message(QStringLiteral("Memorare date"),
                                  QStringLiteral("Parola nu poate fi memorata pe acest calculator."),
                                  MessageKind::Information);
            }
        } else {
            st.writeSetting("CONST", "MEMOPASS", "NU");
        }
    } catch (const std::exception&) {
    }
    // The credentials must be in the session setup before /INFO, because the exchange sends them.
    session_->setup().email = mail;
    session_->setup().password = pass;
    auto a = exchange({"/INFO"});
    if (!a) return;
    code_->setText(QStringLiteral("0"));
    reminderB_->setVisible(false);
    if (a->wrongPassword) {
        reminderB_->setVisible(true);
        showPanels({loginP_});
        prompts().message(QStringLiteral("Conectare la server"), QStringLiteral("\nParola este incorecta!"),
                          MessageKind::Error);
        return;
    }
    accountEmail_->setText(qs(mail));
    // An unconfirmed account goes to the code panel. A confirmed one shows the account and its
    // buttons, and when an archive was given it is sent at once.
    if (!confirmed_) {
        showPanels({codeP_, accountP_});
        return;
    }
    showPanels({accountP_, buttonsP_});
    if (!archive_.empty()) sendBackup();
}

void RemoteCopyWindow::remind() {
    reminderB_->setVisible(false);
    exchange({"/EMAIL_PASS"});
}

void RemoteCopyWindow::checkCode() {
    const QString c = code_->text();
    if (c.size() > 6) {
        prompts().showProblem(QStringLiteral("Cod incorect!"), code_);
        return;
    }
    // The code is left-padded to six digits, so "42" is sent as "/CHECKCOD 000042" and an empty
    // box as "000000". /INFO goes in the same exchange so that confirmed_ reflects the check.
    auto a = exchange({"/CHECKCOD " + QString(c).rightJustified(6, '0').toStdString(), "/INFO"});
    if (!a) return;
    if (!confirmed_) {
        prompts().message(QStringLiteral("Verificare Cod"), QStringLiteral("\nCodul introdus este incorect!"),
                          MessageKind::Error);
        return;
    }
    showPanels({accountP_, buttonsP_});
}

void RemoteCopyWindow::changePassword() {
    NewPasswordDialog d(this);
    if (d.exec() != QDialog::Accepted) return;
    // The button is disabled for the whole exchange, so a second change cannot start meanwhile.
    passB_->setEnabled(false);
    exchange({"/SET_PASS " + ss(d.text())});
    passB_->setEnabled(true);
}

void RemoteCopyWindow::sendBackup() {
    // The upload is built as documents/Srv. With an archive, that archive is copied there;
    // otherwise a new backup is made with the user's remark. Srv is removed after sending, whether
    // or not the send succeeds.
    const fs::path srv = session_->setup().documentsDir / "Srv";
    std::error_code ec;
    auto failed = [&] {
        prompts().message(QStringLiteral("Salvare pe server"), QStringLiteral("\nSalvarea nu s-a facut!"),
                          MessageKind::Error);
    };
    fs::remove(srv, ec);
    // If an old Srv cannot be removed, the send stops, so a leftover file is never uploaded.
    if (fs::exists(srv, ec)) return failed();
    std::string remark;
    if (!archive_.empty()) {
        remark = "Salvare la inchiderea programului.";
        fs::copy_file(archive_, srv, fs::copy_options::overwrite_existing, ec);
        if (ec) return failed();
    } else {
        bool ok = false;
        const QString text = QInputDialog::getText(this, QStringLiteral("Transmitere salvare"),
                                                   QStringLiteral("Observatii"), QLineEdit::Normal, QString(), &ok);
        remark = SanitizeText(ok ? ss(text) : std::string());
        // A cancelled or empty remark becomes "***", and utf8Left then cuts any remark to 120.
        if (remark.empty()) remark = "***";
        remark = utf8Left(remark, 120);
        ScreenBackupUi ui(this);
        busy(true);
        const bool made = backup::MakeBackup(srv, run().values().dataDir, session_->setup().documentsDir, &ui).ok;
        busy(false);
        if (!made) return failed();
    }
    auto a = exchange({"/PUT_FILE " + remark}, {srv});
    if (!a) {
        fs::remove(srv, ec);
        return failed();
    }
    progressText_->setText(qs(remote::kTextDone));
    fs::remove(srv, ec);
    // When opened with an archive, the window closes itself once the upload is done.
    if (!archive_.empty()) accept();
}

// Rebuilds the grid from Stoc.dbf. A record with fewer than three fields is skipped, and a read
// error keeps the rows read so far. The id is the first field's fixed value divided by 10000, so
// 1230000 gives "123". A row outside the list selects the first one.
void RemoteCopyWindow::openList(int row) {
    list_->setRowCount(0);
    const fs::path stoc = session_->setup().documentsDir / "Stoc.dbf";
    try {
        store::DbfFile f = store::DbfFile::open(stoc, true);
        for (const auto& r : f.readAll()) {
            if (r.values.size() < 3) continue;
            const DateTime t = remote::keptMoment(r.values[1].toDouble());
            const int i = list_->rowCount();
            list_->insertRow(i);
            auto* d = new QTableWidgetItem(qs(formatDate(t.date)));
            d->setData(Qt::UserRole, QString::number(r.values[0].toFixed() / 10000));
            list_->setItem(i, 0, d);
            list_->setItem(i, 1, new QTableWidgetItem(qs(formatTime(t))));
            list_->setItem(i, 2, new QTableWidgetItem(qs(trim(r.values[2].toText()))));
        }
    } catch (const std::exception&) {
    }
    const bool rows = list_->rowCount() > 0;
    loadB_->setEnabled(rows);
    deleteB_->setEnabled(rows);
    if (rows) list_->selectRow(row < 0 || row >= list_->rowCount() ? 0 : row);
}

void RemoteCopyWindow::loadList() {
    // After /GET_STOC succeeds, openList reads the list from Stoc.dbf in the documents folder.
    auto a = exchange({"/GET_STOC"});
    if (!a) return;
    showPanels({accountP_, listP_});
    openList();
}

void RemoteCopyWindow::loadSelected() {
    const int row = list_->currentRow();
    if (row < 0) return;
    const std::string id = ss(list_->item(row, 0)->data(Qt::UserRole).toString());
    if (prompts().ask("Incarcare date", "\nDoriti sa inlocuim datele cu cele din Salvarea selectata?",
                      MessageKind::Warning, kButtonDa | kButtonNu) != kAnswerDa)
        return;
    auto a = exchange({"/GET_FILE " + id});
    if (!a) return;
    const fs::path docs = session_->setup().documentsDir;
    std::error_code ec;
    // The list and its file are dropped before the restore. The store is closed so the restore can
    // run. The downloaded file documents/id is removed afterwards whether or not the restore
    // worked.
    list_->setRowCount(0);
    fs::remove(docs / "Stoc.dbf", ec);
    ScreenBackupUi ui(this);
    run().closeStore();
    restored_ = backup::RestoreBackup(docs / id, pathsOfRun(), &ui).ok;
    fs::remove(docs / id, ec);
    // Restored: the program ends as after a local restore.
    if (restored_) QDialog::reject();
}

void RemoteCopyWindow::deleteSelected() {
    const int row = list_->currentRow();
    if (row < 0) return;
    const std::string id = ss(list_->item(row, 0)->data(Qt::UserRole).toString());
    if (prompts().ask("Stergere Salvare", "\nDoriti sa stergeti salvarea selectata?", MessageKind::Warning,
                      kButtonDa | kButtonNu) != kAnswerDa)
        return;
    const fs::path stoc = session_->setup().documentsDir / "Stoc.dbf";
    // The list is kept aside while the answer may clear the documents folder.
    std::string kept;
    try {
        kept = readWholeFile(stoc);
    } catch (const std::exception&) {
    }
    // A failed exchange leaves the file and the grid unchanged.
    auto a = exchange({"/DEL " + id});
    if (!a) return;
    try {
        // Puts the kept list back if the answer removed it, then rewrites it without rows whose id
        // matches. std::to_string of the integer gives the same text openList stored, so the two
        // ids compare equal.
        if (!fs::exists(stoc) && !kept.empty()) writeFileAtomic(stoc, kept);
        store::DbfFile f = store::DbfFile::open(stoc, true);
        const auto header = f.readHeader();
        std::vector<std::vector<store::Value>> rows;
        for (const auto& r : f.readAll())
            if (!(r.values.size() >= 1 && std::to_string(r.values[0].toFixed() / 10000) == id)) rows.push_back(r.values);
        // Releases the open file before writeWhole replaces it on disk.
        f = store::DbfFile();
        store::DbfFile::writeWhole(stoc, header.fields, rows);
    } catch (const std::exception&) {
    }
    // The out-of-range row makes openList select the first row; the next line then moves the
    // selection to the last.
    openList(static_cast<int>(1 << 30));
    if (list_->rowCount() > 0) list_->selectRow(list_->rowCount() - 1);
}

void RemoteCopyWindow::back() {
    // Leaving the list drops both the grid rows and the list file, so a later list is always
    // fetched again.
    list_->setRowCount(0);
    std::error_code ec;
    fs::remove(session_->setup().documentsDir / "Stoc.dbf", ec);
    showPanels({accountP_, buttonsP_});
}

void RemoteCopyWindow::closeEvent(QCloseEvent* e) {
    // Stops a running exchange; the close itself still goes ahead through the base class.
    if (running_) session_->stop();
    QDialog::closeEvent(e);
}

void RemoteCopyWindow::reject() {
    // Closing mid-exchange sets the stop mark; the running wait ends by itself.
    if (running_) {
        session_->stop();
        return;
    }
    QDialog::reject();
}

namespace {
// Outlives the window, so the caller can learn of a restore after the dialog is destroyed.
bool& remoteRestore() {
    static bool restored = false;
    return restored;
}
}  // namespace

// Read and clear: a second call returns false until another restore is recorded.
bool takeRemoteRestore() {
    const bool r = remoteRestore();
    remoteRestore() = false;
    return r;
}

// Runs the window modally; a restore it made is recorded only after exec returns.
void RemoteCopyWindow::open(QWidget* parent, const fs::path& archive) {
    RemoteCopyWindow w(setupOfRun(), archive, parent);
    w.exec();
    if (w.restored()) remoteRestore() = true;
}

// Registers two entry points. The window action runs without an archive. The remote-copy hook
// passes an archive, which is sent automatically after login, and the window then closes.
void registerRemoteScreens() {
    registerAction(QString::fromUtf8(names::kRemoteWindow), [](QWidget* parent) { RemoteCopyWindow::open(parent); });
    registerRemoteCopy([](QWidget* parent, const fs::path& archive) { RemoteCopyWindow::open(parent, archive); });
}

}  // namespace qor::ui
