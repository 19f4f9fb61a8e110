#pragma once
// What qorctl cerere and qorctl membru share: the scripted person (answers
// from --raspunsuri, every event printed as it happens), the options and the
// listings.
#include <deque>
#include <optional>
#include <ostream>
#include <string>

#include "applications/editor_checks.h"
#include "applications/editor_encoding.h"
#include "calc/entitlement.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/progress.h"

namespace qor::store {
class Store;
}

namespace qor::cli {

// Answers the questions from a list (then Esc) and prints every event:
// mesaj, balon, pagina, progres.
class ScriptedPerson final : public Messages, public applications::EditorUi, public Progress {
public:
    explicit ScriptedPerson(std::ostream& out) : out_(out) {}
    std::deque<int> answers;

    int ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned buttons) override;
    void showPage(int page) override;
    void balloon(std::string_view control, std::string_view text) override;
    void start(std::string_view description, int maximum) override;
    void step() override {}
    void finish() override {}

private:
    std::ostream& out_;
};

// "Da,Nu,Renunt,OK" into answer codes; false on an unknown word.
bool parseAnswers(const std::string& list, std::deque<int>& answers);
// "dd.MM.yyyy" or "dd.MM.yyyy HH:mm".
std::optional<DateTime> parseClock(const std::string& text);
// Line breaks written "\n", tabs as blanks.
std::string oneLine(std::string_view text);
// A listing as qorctl sql prints it: a header line, then tab-separated rows.
void printTable(std::ostream& out, store::Store& store, const std::string& table);
// "rand<TAB>TABLE<TAB>COLUMN=value..." of one row by its id.
void printRowLine(std::ostream& out, store::Store& store, const std::string& table, const std::string& shownName,
                  const std::string& idColumn, long long id);
// The 18 keys of qorctl calc.
void printEntitlementInput(std::ostream& out, const EntitlementInput& in);
// The user of change-log rows written by qorctl.
std::string workstationUser();

}  // namespace qor::cli
