#pragma once
// The suggestion to the maker: its fields as the window holds them, the
// checks in order, the query and the delivery test of the answer.
#include <optional>
#include <string>
#include <string_view>

namespace qor::remote {

struct SuggestionFields {
    std::string nume;         // "Numele dvs.", 60 characters
    std::string telefon;      // "Telefon", 10 characters, upper case
    std::string mail;         // "Email", 60 characters
    std::string comuna;       // "Localitate / Judet", 60 characters, upper case
    std::string produs;       // "Sugestia dvs.", several lines
};

// The limits and the upper case of the window's fields.
SuggestionFields asTheWindowHoldsThem(SuggestionFields f);
// "Localitate / Judet" when the machine has none: locality + " / " + county.
std::string defaultComuna(std::string_view locality, std::string_view county);

// The first failed check: the control ("nume", "telefon_fax", "mail",
// "produs") and the balloon's text. Cleans nume and telefon in place.
struct Balloon {
    std::string control;
    std::string text;
};
std::optional<Balloon> checkSuggestion(SuggestionFields& f);

// "/sugestii.php?nume=..&comuna=..&telefon_fax=..&mail=..&produs=..": each
// value cleaned and percent-encoded; produs is "Q.O.R.: " + the suggestion
// followed by a line break.
inline constexpr std::string_view kSuggestionPath = "/sugestii.php";
std::string suggestionQuery(const SuggestionFields& f);

// Delivered when the answer holds "SUCCES" (exactly so).
bool suggestionDelivered(std::string_view body);

}  // namespace qor::remote
