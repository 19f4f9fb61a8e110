#pragma once
// The dialogs of dispositions: TAddDisp (issuing), TSelNrC (the range of a
// common disposition) and TSchimbaNumar (renumbering). Each is a thin binding
// of widgets to the rules in decisions/.
#include <QDialog>

#include "decisions/disposition_rules.h"
#include "decisions/dispositions.h"
#include "decisions/renumbering.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qor {
class Settings;
namespace store {
class Store;
}
}  // namespace qor

namespace qor::ui {

QDate toQDate(const Date& d);
Date fromQDate(const QDate& d);

// "Dispozitii": issuing a disposition for one application.
class TAddDisp : public QDialog {
    Q_OBJECT
public:
    struct Header {
        QString nrC, dataC, numePS;
    };
    TAddDisp(store::Store& store, const Settings& settings, std::vector<int> kinds, const Header& header,
             const Date& today, QWidget* parent = nullptr);

    // The saved values (after exec() returned Accepted).
    const decisions::DispositionForm& form() const { return editor_.form(); }

    QComboBox* TipD = nullptr;
    QCheckBox* Comuna = nullptr;
    QLineEdit* NrD = nullptr;
    QDateEdit* DataD = nullptr;
    QDateEdit* DataStart = nullptr;
    QDateEdit* DataExp = nullptr;
    QComboBox* Motiv = nullptr;
    QLabel* DataExpLabel = nullptr;
    QLabel* MotivLabel = nullptr;
    QPushButton* SaveBut = nullptr;
    QPushButton* CloseBut = nullptr;

private:
    void showForm();
    void SaveButClick();
    QWidget* fieldNamed(const std::string& name) const;

    store::Store& store_;
    const Settings& settings_;
    decisions::DispositionEditor editor_;
    bool showing_ = false;
};

// "Dispozitii comune": the range of applications of a common disposition.
class TSelNrC : public QDialog {
    Q_OBJECT
public:
    TSelNrC(const QString& header, const decisions::Range& presets, long long smallest, long long largest,
            QWidget* parent = nullptr);
    decisions::Range range() const;

    QLabel* Header = nullptr;
    QLineEdit* NrC0 = nullptr;
    QLineEdit* NrC1 = nullptr;
    QDateEdit* Data0 = nullptr;
    QDateEdit* Data1 = nullptr;
    QPushButton* MemoBut = nullptr;
    QPushButton* CloseBut = nullptr;

private:
    void MemoButClick();
    long long smallest_, largest_;
};

// The range dialog the recording asks through.
class SelNrCRangeDialog : public decisions::RangeDialog {
public:
    explicit SelNrCRangeDialog(QWidget* parent) : parent_(parent) {}
    std::optional<decisions::Range> choose(std::string_view caption, const decisions::Range& presets,
                                           long long smallest, long long largest) override;

private:
    QWidget* parent_;
};

// "Schimbare Numar Dispozitie": a new number and date for a disposition group.
class TSchimbaNumar : public QDialog {
    Q_OBJECT
public:
    TSchimbaNumar(store::Store& store, decisions::RenumberForm form, QWidget* parent = nullptr);
    const decisions::RenumberForm& form() const { return form_; }

    QLineEdit* TipDS = nullptr;
    QLineEdit* NrDOld = nullptr;
    QLineEdit* DataDOld = nullptr;
    QLineEdit* NrD = nullptr;
    QDateEdit* DataD = nullptr;
    QPushButton* SaveBut = nullptr;
    QPushButton* CloseBut = nullptr;

private:
    void SaveButClick();
    store::Store& store_;
    decisions::RenumberForm form_;
};

}  // namespace qor::ui
