#pragma once
// TAdev, the list of an application's certificates or notifications, and
// TAddAdev, the editor of one of them.
#include <QDialog>
#include <functional>
#include <optional>

#include "decisions/certificate.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace qor::ui {

// TAddAdev. Construct, then look at opened(): without a reference
// disposition the refusal was shown and the dialog is not to be shown.
class CertificateEditorDialog : public QDialog {
    Q_OBJECT
public:
    CertificateEditorDialog(long long idCere, int tip, long long idAdev, QWidget* parent = nullptr);
    bool opened() const { return editor_.has_value(); }
    const decisions::forms::CertificateEditor& editor() const { return *editor_; }
    // The input as the controls hold it.
    decisions::forms::CertificateInput input() const;

    QLineEdit* nrA() const { return nrA_; }
    QDateEdit* dataA() const { return dataA_; }
    QComboBox* serveste() const { return serveste_; }
    QRadioButton* commonType() const { return common_; }
    QRadioButton* individualType() const { return individual_; }
    QTreeWidget* persons() const { return persons_; }
    QPushButton* saveButton() const { return save_; }

    // SaveBut: the checks, then accept().
    void save();

private:
    std::optional<decisions::forms::CertificateEditor> editor_;
    QLineEdit* nrA_ = nullptr;
    QDateEdit* dataA_ = nullptr;
    QComboBox* serveste_ = nullptr;
    QRadioButton* common_ = nullptr;
    QRadioButton* individual_ = nullptr;
    QTreeWidget* persons_ = nullptr;
    QPushButton* save_ = nullptr;
};

// TAdev.
class CertificateListDialog : public QDialog {
    Q_OBJECT
public:
    CertificateListDialog(long long idCere, int tip, int stare, QWidget* parent = nullptr);

    QTreeWidget* list() const { return list_; }
    QLabel* header() const { return header_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* deleteButton() const { return del_; }
    QPushButton* printButton() const { return print_; }

    // How an editor is shown; true when saved. Tests replace it.
    std::function<bool(CertificateEditorDialog&)> runEditor;

    void addCertificate();
    void editCertificate();
    void deleteCertificate();
    void printCertificate();
    // The idAdev of the current row, 0 when none.
    long long current() const;

private:
    void reload(long long select);
    long long idCere_;
    int tip_, stare_;
    QLabel* header_;
    QTreeWidget* list_;
    QPushButton *add_, *edit_, *del_, *print_;
};

}  // namespace qor::ui
