#include "backup/backup_window.h"

#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/actions.h"
#include "app/app_icon.h"
#include "app/run_context.h"
#include "app/ui_services.h"
#include "backup/backup_flows.h"

namespace qor::ui {

namespace fs = std::filesystem;

namespace {

class WindowUi : public backup::BackupUi {
public:
    explicit WindowUi(QWidget* w) : w_(w) {}
    void message(const std::string& caption, const std::string& text, backup::MessageKind kind) override {
        prompts().message(qs(caption), qs(text), static_cast<MessageKind>(kind));
    }
    bool ask(const std::string& caption, const std::string& text, backup::MessageKind kind) override {
        if (caption == "Copie la Distanta" && !remoteCopy()) return false;
        return prompts().confirm(qs(caption), qs(text), static_cast<MessageKind>(kind));
    }
    void progressText(const std::string& text) override {
        text_ = text;
        w_->hide();
    }
    void progressStart(int maximum) override { progress().start(text_, maximum); }
    void progressStep(int) override { progress().step(); }
    void progressFinish() override { progress().finish(); }
    fs::path chooseSaveFile(const std::string& title, const std::string& filter) override {
        return sp(prompts().saveFile(w_, qs(title), qs(filter), QStringLiteral("qor")));
    }
    fs::path chooseOpenFile(const std::string& title, const std::string& filter) override {
        return sp(prompts().openFile(w_, qs(title), qs(filter)));
    }
    void sendToServer(const fs::path& archive) override {
        if (RemoteCopy r = remoteCopy()) r(w_->parentWidget(), archive);
    }

private:
    QWidget* w_;
    std::string text_;
};

backup::BackupPaths pathsOfRun() {
    const auto& v = run().values();
    return backup::BackupPaths{v.dataDir, v.localDataDir, v.documentsDir, v.programDir};
}

}  // namespace

BackupWindow::BackupWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Copie - inlocuieste baza de date"));
    setWindowIcon(appIcon());
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(24, 20, 24, 20);
    lay->setSpacing(10);
    SaveB = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton),
                            QStringLiteral("Salveaza o copie a datelor"), this);
    LoadB = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload),
                            QStringLiteral("Incarca o salvare anterioara"), this);
    RemoteB = new QPushButton(style()->standardIcon(QStyle::SP_DriveNetIcon),
                              QStringLiteral("Copie / Recupereaza date la Distanta"), this);
    for (QPushButton* b : {SaveB, LoadB, RemoteB}) {
        b->setMinimumHeight(b->sizeHint().height() * 3 / 2);
        b->setMinimumWidth(fontMetrics().averageCharWidth() * 44);
        b->setAutoDefault(false);
        lay->addWidget(b);
    }
    if (run().values().mode() == startup::Mode::Backup) LoadB->setEnabled(false);
    connect(SaveB, &QPushButton::clicked, this, &BackupWindow::saveCopy);
    connect(LoadB, &QPushButton::clicked, this, &BackupWindow::loadBackup);
    if (Action remote = findAction(names::kRemoteWindow)) {
        connect(RemoteB, &QPushButton::clicked, this, [this, remote] {
            hide();
            remote(parentWidget());
            reject();
        });
    } else {
        RemoteB->setEnabled(false);
        RemoteB->setToolTip(QString::fromUtf8(kNotYetHint));
    }
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void BackupWindow::saveCopy() {
    WindowUi ui(this);
    backup::ManualBackup(pathsOfRun(), &ui);
    if (isVisible()) return;  // nothing was written: the window stays
    reject();
}

void BackupWindow::loadBackup() {
    WindowUi ui(this);
    run().closeStore();
    const backup::BackupResult r = backup::RestoreFromWindow(pathsOfRun(), &ui);
    restored_ = r.ok;
    if (!isVisible() || restored_) reject();
}

}  // namespace qor::ui
