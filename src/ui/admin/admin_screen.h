#pragma once
// The administration screen ("Administrare program"): the office's
// identity, the calculation parameters, the server and automatic backup
// paths and the administration password.
#include <QDialog>
#include <QList>
#include <array>

#include "calc/parameters.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qor::ui {

class NumericEdit;

class AdminScreen : public QDialog {
    Q_OBJECT
public:
    explicit AdminScreen(QWidget* parent = nullptr);

    // LoadAdministration: every value from the settings.
    void load();
    // "&Memoreaza": the checks in order; true when saved.
    bool memoreaza();
    // SaveAdministration.
    void save();
    // "&Schimba parola".
    void schimbaParola();
    void changeServerPath();
    void clearServerPath();
    void changeBackupPath();
    void clearBackupPath();

    // The server path was changed: the program must end.
    bool endProgram() const { return endProgram_; }

    QLineEdit* UnitateE = nullptr;
    QLineEdit* Localit = nullptr;
    QComboBox* JudetC = nullptr;
    QLineEdit* PrimarE = nullptr;
    QLineEdit* SecretarE = nullptr;
    NumericEdit* CodFiscalE = nullptr;
    QLineEdit* OperatorE = nullptr;
    std::array<NumericEdit*, kCalcParamCount> params{};
    QLabel* CaleServer = nullptr;
    QLabel* CaleSalvari = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* SaveBut = nullptr;
    QPushButton* CancelBut = nullptr;
    QPushButton* RecalcBut = nullptr;
    QPushButton* PassBut = nullptr;
    QToolButton* ServerSetB = nullptr;
    QToolButton* ServerClearB = nullptr;
    QToolButton* BackupSetB = nullptr;
    QToolButton* BackupClearB = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    bool endProgram_ = false;
};

}  // namespace qor::ui
