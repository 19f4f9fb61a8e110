#pragma once
// The splash window "Start...": the version label, a line of text and a bar.
// It runs the start-up sequence (from a one-shot timer once it is shown) and
// tells the program what to do next.
#include <QDialog>

#include "app/startup_sequence.h"

class QLabel;
class QProgressBar;

namespace qor::ui {

class SplashWindow : public QDialog {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);

    QLabel* versionLabel() const { return version_; }
    void setText(const QString& text);
    void setProgress(int position, int maximum);

private:
    QLabel* version_ = nullptr;
    QLabel* text_ = nullptr;
    QProgressBar* bar_ = nullptr;
};

// The start-up's hooks of the real program: the store, the backup archive,
// the models, the desktop and the splash window.
class ProgramStartupHooks : public startup::StartupHooks {
public:
    explicit ProgramStartupHooks(SplashWindow* splash) : splash_(splash) {}

    QString status;  // the last status text (shown by the main window)

    void splashText(const std::string& text) override;
    void splashProgress(int position, int maximum) override;
    void statusText(const std::string& text) override;
    void error(const std::string& caption, const std::string& text) override;
    bool startProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& workDir) override;
    void registerAssociation(const startup::RunValues& v, const std::filesystem::path& exe) override;
    bool unpackBackup(const std::filesystem::path& archive, const std::filesystem::path& dataDir) override;
    void loadAdministration(const startup::RunValues& v) override;
    Messages* messages() override;
    DocumentOpener* opener() override;
    void startUpdater(const startup::RunValues& v) override;

private:
    SplashWindow* splash_;
};

// The values before the mode is chosen, for this executable and user.
startup::RunValues initialRunValues();

}  // namespace qor::ui
