#pragma once
// Brings a generated register (qorctl demo) in line with the member rules
// and recomputes every application's derived values with householdFigures.
namespace qor::store {
class Store;
}

namespace qor::applications {

// In one transaction: an exemption without an end date is 99999, other
// adults have StCivA 1, list codes stay inside their lists, children count by
// the percentage rule; then TipPers, the counts and TVENIT of every Cereri
// row from its members. Gives the number of applications.
long long conformHouseholds(store::Store& store);

// Every fourth person living alone is made to turn 65 in 2026 (a new date of
// birth in the CNP, the adult record and the snapshots), so that the expiry
// schedule has someone reaching that age. Run before conformHouseholds.
void ageDemoSingles(store::Store& store);

}  // namespace qor::applications
