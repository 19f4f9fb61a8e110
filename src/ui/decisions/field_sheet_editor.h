#pragma once
// The sheet editor TAddFisa ("Fisa de verificare in teren"): thin widgets over
// the core's FieldSheetEditor, whose rules run on every click.
#include <QDialog>
#include <array>

#include "decisions/field_sheet.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qor::ui {

class AddFisaDialog : public QDialog {
    Q_OBJECT
public:
    explicit AddFisaDialog(QWidget* parent = nullptr);

    // Shows the prepared (and, for an edit, loaded) editor under the header
    // ("Adaugare Fisa" / "Modificare Fisa"). True when "&Memoreaza" passed
    // the checks; the editor then holds the values to write.
    bool edit(decisions::FieldSheetEditor& editor);

    // "&Memoreaza"
    void saveButClick();

    QLabel* HeaderL = nullptr;
    QLineEdit* NrF = nullptr;
    QDateEdit* DataF = nullptr;
    QDateEdit* DataExp = nullptr;
    QDateEdit* Per0 = nullptr;
    QDateEdit* Per1 = nullptr;
    std::array<QCheckBox*, 8> C{};
    QCheckBox* FaraSuspiciuni = nullptr;
    std::array<QComboBox*, 16> Obs{};
    QLineEdit* Concluzii = nullptr;
    QPushButton* SaveBut = nullptr;
    QPushButton* CloseBut = nullptr;

private:
    void display(const decisions::FieldSheetEditor& e);  // the editor into the widgets
    void take();                                      // the widgets into the editor
    void showMarks();
    QWidget* control(const std::string& field) const;

    decisions::FieldSheetEditor* e_ = nullptr;
    bool showing_ = false;
};

}  // namespace qor::ui
