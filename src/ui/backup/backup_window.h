#pragma once
// TForm6, "Copie - inlocuieste baza de date": a manual backup, the restore
// of an earlier backup (the program then ends), and the remote copy.
#include <QDialog>

class QPushButton;

namespace qor::ui {

class BackupWindow : public QDialog {
    Q_OBJECT
public:
    explicit BackupWindow(QWidget* parent = nullptr);
    // A restore took place: the program must end.
    bool restored() const { return restored_; }

    void saveCopy();
    void loadBackup();

    QPushButton* SaveB = nullptr;
    QPushButton* LoadB = nullptr;
    QPushButton* RemoteB = nullptr;

private:
    bool restored_ = false;
};

}  // namespace qor::ui
