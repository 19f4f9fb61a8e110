/*
 * Column edits for the upgrade, each of which first reads the table's layout on disk, so a step
 * that runs again finds its work done and changes nothing. add takes the column's definition from
 * the table's layout and puts it in layout order. drop and change act only on columns they find.
 * change writes its non-fatal failures into the shared ignored list and rethrows only a busy
 * table. onChange fires after each change that was really made.
 */
#include "register/upgrade_columns.h"

#include "core/text.h"
#include "register/layouts.h"

namespace qor::store {

// Names are compared without regard to case, and the definition returned keeps the spelling on
// disk, which drop and change then pass to the store.
std::optional<FieldDef> ColumnEditor::find(std::string_view table, std::string_view column) const {
    if (!store_.hasTable(table)) return std::nullopt;
    for (const FieldDef& f : store_.fieldsOf(table))
        if (iequalsAscii(f.name, column)) return f;
    return std::nullopt;
}

void ColumnEditor::add(std::string_view table, std::string_view column) {
    if (!store_.hasTable(table) || has(table, column)) return;
    const FieldList& layout = layoutOf(table);
    std::size_t i = 0;
    while (i < layout.size() && !iequalsAscii(layout[i].name, column)) ++i;
    if (i == layout.size()) throw StoreError("Coloana " + std::string(column) + " nu face parte din tabela " +
                                             std::string(table) + ".");
    std::string before;
    // The column goes before the first later layout column that the table has. For example, with
    // layout A,B,C,D and a table holding A and D, adding B gives before = "D"; when none is found,
    // before stays empty.
    for (std::size_t j = i + 1; j < layout.size() && before.empty(); ++j)
        if (auto f = find(table, layout[j].name)) before = f->name;
    store_.addColumn(table, layout[i], before);
    if (onChange) onChange();
}

void ColumnEditor::drop(std::string_view table, std::string_view column) {
    const auto f = find(table, column);
    if (!f) return;
    store_.dropColumn(table, f->name);
    if (onChange) onChange();
}

void ColumnEditor::change(std::string_view table, std::string_view column, int width, int decimals) {
    const auto f = find(table, column);
    if (!f) {
        if (store_.hasTable(table))
            ignored_.push_back(std::string(table) + "." + std::string(column) + ": coloana lipseste");
        return;
    }
    // When the column already has this width and these decimals, nothing is written, so running
    // the step again does nothing.
    if (f->width == width && f->decimals == decimals) return;
    try {
        store_.alterColumn(table, f->name, width, decimals);
    } catch (const TableBusyError&) {
        throw;
    } catch (const StoreError& e) {
        ignored_.push_back(std::string(table) + "." + f->name + ": " + e.what());
        return;
    }
    if (onChange) onChange();
}

}  // namespace qor::store
