#pragma once
// The administration screen ("Administrare program"): the office's
// identity, the calculation parameters, the server and automatic backup
// paths and the administration password.
#include <QDialog>
#include <QList>
#include <array>

#include "calc/parameters.h"

class QComboBox;
class QGridLayout;
class QGroupBox;
class QScrollArea;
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

    // How the groups are laid out, widest first: two columns side by side;
    // one under the other; the office beside the password above the
    // parameters in a single column and the paths; one under the other with
    // the parameters in a single column.
    enum class Arrangement { Wide, Column, Paired, NarrowColumn };
    // Chooses the widest arrangement that fits the free area of a screen and
    // sizes the screen to it (a scroll bar takes what does not fit in height).
    void fitToScreen(const QRect& free);
    Arrangement arrangement() const { return arrangement_; }
    QScrollArea* scrollArea() const { return scroll_; }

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
    void arrange(Arrangement a);
    QSize wantedSize() const;

    bool endProgram_ = false;
    Arrangement arrangement_ = Arrangement::Wide;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QGridLayout* contentGrid_ = nullptr;
    QGridLayout* calcGrid_ = nullptr;
    QGroupBox* unitBox_ = nullptr;
    QGroupBox* passBox_ = nullptr;
    QGroupBox* calcBox_ = nullptr;
    QGroupBox* pathsBox_ = nullptr;
    QWidget* buttonRow_ = nullptr;
    std::array<QLabel*, kCalcParamCount> paramLabels_{};
};

}  // namespace qor::ui
