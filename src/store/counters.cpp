/*
 * Sets each listed id counter in the INDEX settings section to one above the largest id stored in
 * its table, so new ids continue past existing rows. An empty table gives 0 + kFixedOne.
 */
#include "store/counters.h"

namespace qor::store {

void reinitCounters(Store& store, const Settings& settings) {
    struct Pair {
        const char* table;
        const char* field;
        const char* key;
    };
    static const Pair kPairs[] = {
        {"Cereri", "IDCERE", "IDCERE"}, {"Adulti", "IDAD", "IDAD"},           {"Copii", "IDCOP", "IDCOP"},
        {"FiseV", "IDFISA", "IDFISA"},  {"Dispozitii", "IdDisp", "IdDisp"},
    };
    for (const auto& p : kPairs) {
        Value max = store.scalar(std::string("SELECT MAX(") + p.field + ") AS MAX1 FROM " + p.table);
        Fixed next = max.isNull() ? 0 : max.toFixed();
        settings.writeNumber("INDEX", p.key, next + kFixedOne);
    }
}

}  // namespace qor::store
