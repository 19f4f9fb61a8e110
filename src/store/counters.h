#pragma once
// Start-up re-initialisation of the id counters from the largest stored ids.
#include "core/settings.h"
#include "store/store.h"

namespace qor::store {

// For (Cereri, IDCERE), (Adulti, IDAD), (Copii, IDCOP), (FiseV, IDFISA),
// (Dispozitii, IdDisp), in this order: counter := MAX(id) + 1 (an empty
// table counts as 0). Adeverinte and Log are left alone.
void reinitCounters(Store& store, const Settings& settings);

}  // namespace qor::store
