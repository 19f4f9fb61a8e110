#pragma once
// The member grids of pages "Cap.3 b)" and "Cap.3 c)": every row of the
// working copy with its computed columns, and the count labels.
#include <string>
#include <vector>

#include "core/dates.h"

namespace qor::store {
class Store;
}

namespace qor::applications {

struct Grid {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    std::vector<long long> ids;  // IDAD / IDCOP of each row
    std::string countLabel;      // "Copii afisati: 2"
    bool canEdit() const { return !rows.empty(); }  // "Modifica" and "Sterge"
};

Grid adultsGrid(store::Store& store, const std::string& adultsTable, const Date& today);
Grid childrenGrid(store::Store& store, const std::string& childrenTable, const Date& today);

}  // namespace qor::applications
