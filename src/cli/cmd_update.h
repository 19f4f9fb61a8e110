#pragma once
// qorctl update: shared pieces of the offline and network actions.
#include <optional>
#include <string>

#include "cli/command.h"
#include "updater/update_list.h"

namespace qor::cli::update {

// "--name value" options; the rest are positional.
struct Options {
    std::vector<std::pair<std::string, std::string>> named;
    std::vector<std::string> positional;
    std::optional<std::string> get(const std::string& name) const;
};
// False on an option without its value or not among `known`.
bool parseOptions(const Args& args, std::size_t from, const std::vector<std::string>& known, Options& out,
                  std::string& problem);

// The lines of a read list: cod=, stare=, instalata=, noua=, nota=..., fisier=, marime_kb=, nume_local=.
void printList(std::ostream& out, const updater::UpdateList& l);

// The network actions (check, fetch); exit 1 when the build has no network part.
int runNetwork(const std::string& action, const Args& args, Io& io);

}  // namespace qor::cli::update
