#pragma once
// "Formularul F 2201 ANAF - XML": the adults of the households in payment for
// the tax authority, in numbered XML documents of at most 501 persons.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "documents/reports/reports.h"

namespace qor::reports {

inline constexpr const char* kF2201FolderTitle = "Alegeti directorul unde punem Raportul";
inline constexpr const char* kF2201Caption = "F 2201";
inline constexpr const char* kF2201Progress = "Generez XML-ul...";
inline constexpr const char* kF2201Namespace = "mfp:anaf:dgti:primarii:formulare:v1";

// One person of the form.
struct F2201Person {
    std::string cnp;              // CNPA
    std::int64_t nrc = 0;         // the application's number
    std::optional<Date> dataC;    // the application's date
};

struct F2201File {
    std::filesystem::path path;
    long long persons = 0;
    std::int64_t reqId = 0;
};

struct F2201Outcome {
    bool ok = false;              // every file written
    std::vector<F2201File> files; // none when the set could not be written
};

// The request base: the clock as a day count (days since 30.12.1899, the time
// as a fraction) minus 2025, times 10 000 000, in whole numbers.
std::int64_t f2201RequestBase(const DateTime& now);
// yyyyMMddHHmm.
std::string f2201MessageTime(const DateTime& now);
// The folder as a file URI ("file:///a/b%20c"), for the schema location.
std::string fileUri(const std::filesystem::path& folder);

// The persons of the form: every adult of the applications with STARE 1, 3,
// 4, 5 or 7, by NRC, TipAD, IDAD.
std::vector<F2201Person> f2201Persons(store::Store& store);
// The lines "Cererea nr. N: problem" of the persons the form cannot hold
// (a CNP that fails the check, no application number, no application date).
std::vector<std::string> f2201Problems(const std::vector<F2201Person>& persons);

// One document: the persons [first, first + count) under request number reqId.
std::string f2201Document(const std::vector<F2201Person>& persons, std::size_t first, std::size_t count,
                          std::int64_t reqId, const std::string& fiscalCode, const std::filesystem::path& folder,
                          const DateTime& now);

// The folder picker; nothing when cancelled.
using FolderPicker = std::function<std::optional<std::filesystem::path>(const char* title)>;
// Called for each file once the set is written.
using FileWritten = std::function<void(const F2201File&)>;

// The whole export: the administration check, the persons (a message and
// nothing written when there are none or some cannot be written), the folder
// picker, then "F2201_1.xml", "F2201_2.xml", ... written as a set (each to a
// temporary name, synced, all renamed once every one is complete), the
// progress counter and the closing message.
F2201Outcome F2201Form(store::Store& store, const ReportEnv& env, const DateTime& now, const FolderPicker& pick,
                       const FileWritten& written = {});

}  // namespace qor::reports
