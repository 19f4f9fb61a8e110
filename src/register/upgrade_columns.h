#pragma once
// Column changes of the schema upgrade, each looking at the table first so
// that a step cut off half-way can simply run again.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/store.h"

namespace qor::store {

class ColumnEditor {
public:
    // Failed width changes are described in `ignored`.
    ColumnEditor(Store& store, std::vector<std::string>& ignored) : store_(store), ignored_(ignored) {}

    // The column as it is on disk now (name compared without regard to case);
    // nothing when the table or the column is missing.
    std::optional<FieldDef> find(std::string_view table, std::string_view column) const;
    bool has(std::string_view table, std::string_view column) const { return find(table, column).has_value(); }

    // Adds the column with its definition from the table's layout, at its
    // place in the layout (before the next column of the layout that the
    // table has). Nothing when the column or the table is missing.
    void add(std::string_view table, std::string_view column);
    // Drops the column when the table has it.
    void drop(std::string_view table, std::string_view column);
    // Changes the width and decimals keeping the data. A failure is noted and
    // ignored, except a table held by another workstation (TableBusyError),
    // which is thrown: the step is then tried again at the next start.
    void change(std::string_view table, std::string_view column, int width, int decimals);

    // Called after every change made.
    std::function<void()> onChange;

private:
    Store& store_;
    std::vector<std::string>& ignored_;
};

}  // namespace qor::store
