#pragma once
// The records screen's actions of qorctl cerere (lista, butoane, scrie, sterge, formular).
#include <string>

#include "cli/command.h"

namespace qor::cli {

bool isCerereRecordsAction(const std::string& action);
// args as qorctl cerere receives them (the action first).
int runCerereRecords(const Args& args, Io& io);

}  // namespace qor::cli
