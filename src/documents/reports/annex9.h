#pragma once
// Annex 9: the request to the county employment agency to register the
// able-bodied adults ("Solicitari noi") or every adult of the applications,
// with the 16-year-olds out of school ("Toate solicitarile").
#include <filesystem>

#include "documents/reports/report_common.h"
#include "documents/reports/reports.h"

namespace qor::reports {

inline constexpr const char* kAnnex9Caption = "Anexa 9";
inline constexpr const char* kAnnex9PeriodHeader = "Pentru Adev.de somaj care expira in perioada";

// The rows of annex 9, laid out as the AJOFMALL table: NUMEA, PRENUMEA, CNPA,
// JUDETA, LOCALITA, AdresaA, NRC, DATAC.
ReportRows annex9Rows();

// An adult's address: street, then " nr." and the number, each only when not
// blank; streetPrefix ("str." or nothing) goes before a street that is there.
std::string annex9Address(const std::string& street, const std::string& number, const char* streetPrefix);

// "Solicitari noi": fit adults of applications not rejected, terminated or
// extended, waiting for registration, or registered with an unemployment
// certificate ending in the period; by name. Filled into model (the data
// folder's Anexa9.xls).
ReportOutcome Annex9New(store::Store& store, const ReportEnv& env, const ReportPeriod& period,
                        const std::filesystem::path& model);

// "Toate solicitarile": every adult not refusing work of every application
// not rejected, and the children of 16 and over out of school and left out of
// the count (aged at the termination's start for a terminated application);
// one row per CNP (that of the latest application), each row without a CNP
// kept; by name.
ReportOutcome Annex9All(store::Store& store, const ReportEnv& env, const std::filesystem::path& model);

}  // namespace qor::reports
