#pragma once
// The application editor's dependent fields: what the visibility rules hide,
// what a user's change sets, the asset rule and the copy of the signer into
// the entitled person.
#include <string>
#include <string_view>
#include <vector>

#include "applications/form.h"

namespace qor::applications {

// The controls the visibility rules hide now, in table order.
std::vector<std::string_view> editorHidden(const Form& form);
bool editorIsHidden(const Form& form, std::string_view control);

// A user's change of one control (the value in the box's form, as checkInput
// gives it): the value is set, then the rules of that trigger run (AJOFM,
// certificate "de la" dates, assets).
void editorUserEdit(Form& form, std::string_view control, std::string value);

// The user brings a page to the front: page 1 with TipS 0 copies the signer.
void editorUserShowsPage(Form& form, int page);

// Copies the signer (page 0) into the entitled person (page 1): names, code,
// document data, address, telephones; CetatS by index, ActS and JudetS by
// their text.
void copySignerToHolder(Form& form);

// "- refuz loc de munca" checks "NU se ia in calcul" (suffix "" or "3").
void applyAjofmRule(Form& form, std::string_view suffix);

}  // namespace qor::applications
