#pragma once
// The application editor's values in and out of the tables: the Cereri
// columns, the entitled person's and the partner's Adulti rows, and the
// derived Cereri texts shared with the records' save.
#include <string>
#include <vector>

#include "applications/form.h"
#include "applications/household.h"
#include "store/value.h"

namespace qor::applications {

struct ColumnValue {
    std::string column;
    store::Value value;
};
using ColumnValues = std::vector<ColumnValue>;

// The value stored for one field of a form (its encoding); null for fields
// that are not stored.
store::Value encodeField(const Form& form, const FieldSpec& f);

// Despartita, LUNAC and ContBanca, as the save stores them.
struct CereriTexts {
    std::string despartita;  // "X" when the entitled person is "despartit(a) in fapt" (StCivA 5), else " "
    std::string lunac;       // the month before DataC, "MM.yyyy"
    std::string contBanca;   // the bank of ContNr; empty when ContNr is empty or its bank is unknown
};
CereriTexts cereriTexts(int stCivA, const Date& dataC, std::string contNr);

// Every Cereri column the editor gives, in layout order: all but IDCERE,
// idDisp, STARE, NrD, DataD, AjIncStop, VenitLAj, AjutIncl, AjutFam and TAJUT.
ColumnValues editorCereriValues(const Form& form, const HouseholdFigures& figures);

// The Adulti rows of the entitled person (TipAD 0) and of the partner
// (TipAD 1), every column in layout order.
ColumnValues holderRow(const Form& form, long long idAd, long long idCere);
ColumnValues partnerRow(const Form& form, long long idAd, long long idCere);

// Loading, the inverse of the writes; every loaded value is set as a load
// (visibility follows it, no change rule runs).
// One field from its stored column (a box of a certificate brings its dates).
void loadStoredField(Form& form, const FieldSpec& f, const store::Row& row);
// The Cereri fields: pages 0, 5, 6 and page 1's rights block.
void loadCereriRow(Form& form, const store::Row& row);
// An Adulti row into page 1 (partner false) or page 2 (partner true).
void loadPersonRow(Form& form, const store::Row& row, bool partner);

}  // namespace qor::applications
