#pragma once
// The widgets of a Form: one labelled box per field, built from the field
// table (label, list, length, case, mask), kept in step with the Form both
// ways. A user's change goes to the screen's edit rule; a rule's or a
// check's change comes back through Form::onChange.
#include <QHash>
#include <QWidget>
#include <functional>
#include <string_view>
#include <vector>

#include "applications/form.h"

class QGridLayout;
class QLabel;

namespace qor::ui {

class FormPanel : public QObject {
    Q_OBJECT
public:
    using UserEdit = std::function<void(std::string_view control, std::string value)>;
    using Hidden = std::function<std::vector<std::string_view>(const applications::Form&)>;

    FormPanel(applications::Form& form, UserEdit userEdit, Hidden hidden, QObject* parent = nullptr);

    // Builds the box of one field (and its label) into a grid at row/column.
    QWidget* add(QGridLayout* grid, int row, int column, std::string_view control, int span = 1);
    // Builds every field of one page in table order, two columns of pairs.
    void addPage(QWidget* page, int pageNo);

    // The box of a control; nullptr when it has none.
    QWidget* widget(std::string_view control) const;
    // Shows every value of the form and applies the visibility rules.
    void refresh();
    // Suggestions of an editable text box.
    void setSuggestions(std::string_view control, const std::vector<std::string>& items);

private:
    void show(int field);
    void edited(int field, std::string value);
    void applyVisibility();

    applications::Form& form_;
    UserEdit userEdit_;
    Hidden hidden_;
    QHash<int, QWidget*> boxes_;
    QHash<int, QLabel*> labels_;
    bool updating_ = false;
};

}  // namespace qor::ui
