#pragma once
// The records screen's actions of qorctl cerere (lista, butoane, scrie, sterge, formular).
#include <map>
#include <string>

#include "applications/records_list.h"
#include "cli/command.h"

namespace qor::cli {

bool isCerereRecordsAction(const std::string& action);
// args as qorctl cerere receives them (the action first).
int runCerereRecords(const Args& args, Io& io);

// The records list's filter from the options --nume, --stare and --ordine
// (as qorctl cerere lista takes them); false (message printed) when a state
// or a column is unknown.
bool recordsFilterOf(const std::map<std::string, std::string>& opts, applications::RecordsFilter& f, Io& io);

}  // namespace qor::cli
