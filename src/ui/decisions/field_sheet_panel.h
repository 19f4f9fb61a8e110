#pragma once
// The sheets panel of the records screen ("FISE DE VERIFICARE IN TEREN"): the
// current application's sheets, newest first, and the buttons that add,
// edit, delete and print them. The records screen embeds it and calls
// setApplication() whenever its current application changes.
#include <QWidget>

class QPushButton;
class QTreeWidget;

namespace qor::ui {

class AddFisaDialog;

class FieldSheetPanel : public QWidget {
    Q_OBJECT
public:
    explicit FieldSheetPanel(QWidget* parent = nullptr);

    // The current application (idCere 0: the list of applications is empty).
    void setApplication(long long idCere, int stare);
    // Rereads the list; selects idFisa when given, else the first sheet.
    void reload(long long idFisa = 0);
    // The selected sheet; 0 when none.
    long long currentSheet() const;

    bool AddFisaBClick();
    bool EditFisaBClick();
    bool DelFisaBClick();
    bool ListFisaBClick();

    QTreeWidget* List = nullptr;
    QPushButton* AddFisaB = nullptr;
    QPushButton* EditFisaB = nullptr;
    QPushButton* DelFisaB = nullptr;
    QPushButton* ListFisaB = nullptr;
    AddFisaDialog* Editor = nullptr;

signals:
    // A sheet was added, changed or deleted.
    void changed();

private:
    void updateButtons();
    long long idCere_ = 0;
    int stare_ = 0;
};

}  // namespace qor::ui
