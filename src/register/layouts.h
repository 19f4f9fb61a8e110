#pragma once
// The ten tables of a data folder and their layouts, field for field. The one
// table of definitions used by creation, snapshots, scratch tables and the
// schema upgrade.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/dbf_table.h"

namespace qor::store {

struct TableDef {
    std::string_view name;      // "Cereri": the name in SQL
    std::string_view fileName;  // "Cereri.DBF": the file created when missing
    const FieldList* fields;    // the layout
};

// The ten tables in their fixed order: Cereri, Adulti, Copii, FiseV,
// CereriOld, AdultiOld, CopiiOld, Dispozitii, Adeverinte, Log.
std::span<const TableDef> tableDefs();
// The definition by table name (without regard to case); nullptr when it is
// not one of the ten.
const TableDef* findTableDef(std::string_view name);
// The layout of a table by name; throws StoreError for an unknown name.
const FieldList& layoutOf(std::string_view name);

// Creates, in this order, every missing table of the data folder: LOG.DBF,
// Cereri.DBF, Adulti.DBF, Copii.DBF, FiseV.DBF, CereriOld.DBF,
// AdultiOld.DBF, CopiiOld.DBF, Dispozitii.DBF, Adeverinte.DBF. A table is
// missing when no file of that name exists in any letter case; an existing
// file is never touched. The folder and its parents are created when
// missing. Returns the names of the tables created.
std::vector<std::string> createMissingTables(const std::filesystem::path& dataDir);

}  // namespace qor::store
