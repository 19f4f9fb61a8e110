/*
 * Prepares the suggestion form. It cuts the fields to the window's limits and checks them in
 * order, the first failure naming its control. It then builds the query with each value cleaned
 * and encoded, and tests the server's reply.
 */
#include "backup/remote/suggestion.h"

#include "backup/remote/url_encoding.h"
#include "checks/contact_checks.h"
#include "checks/sanitize.h"
#include "core/text.h"

namespace qor::remote {

SuggestionFields asTheWindowHoldsThem(SuggestionFields f) {
    f.nume = utf8Left(f.nume, 60);
    // The text is cut before it is upper-cased, so the limit applies to the text as typed.
    f.telefon = utf8Upper(utf8Left(f.telefon, 10));
    f.mail = utf8Left(f.mail, 60);
    f.comuna = utf8Upper(utf8Left(f.comuna, 60));
    return f;
}

std::string defaultComuna(std::string_view locality, std::string_view county) {
    return std::string(locality) + " / " + std::string(county);
}

std::optional<Balloon> checkSuggestion(SuggestionFields& f) {
    f.nume = SanitizeText(f.nume);
    // Two characters or fewer fail, so a name needs at least three after cleaning.
    if (utf8Length(f.nume) <= 2) return Balloon{"nume", "Nume incorect!"};
    f.telefon = SanitizeText(f.telefon);
    if (!PhoneValid(f.telefon)) return Balloon{"telefon_fax", "Telefon incorect!"};
    // mail is checked as typed and is not cleaned in place; produs is cleaned here only for the
    // length test.
    if (!EmailValid(f.mail)) return Balloon{"mail", "Email incorect!"};
    if (utf8Length(SanitizeText(f.produs)) < 2) return Balloon{"produs", "Sugestia dvs este prea scurta!"};
    return std::nullopt;
}

std::string suggestionQuery(const SuggestionFields& f) {
    auto v = [](std::string_view s) { return encodeQueryValue(SanitizeText(s)); };
    // Only produs gets the prefix and the trailing encoded CR LF; each other value goes through v,
    // which cleans and then encodes it.
    return std::string(kSuggestionPath) + "?nume=" + v(f.nume) + "&comuna=" + v(f.comuna) +
           "&telefon_fax=" + v(f.telefon) + "&mail=" + v(f.mail) + "&produs=" +
           encodeQueryValue("Q.O.R.: " + SanitizeText(f.produs)) + "%0D%0A";
}

bool suggestionDelivered(std::string_view body) { return body.find("SUCCES") != std::string_view::npos; }

}  // namespace qor::remote
