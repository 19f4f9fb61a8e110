#pragma once
// SQL functions and the collation registered on every store connection:
// a Unicode, case-insensitive LIKE, upper() and lower() that know the
// Romanian letters, and the Romanian collation RO.
#include <string_view>

struct sqlite3;

namespace qor::store {

void registerSqlFunctions(sqlite3* db);

// The RO collation: letters in Romanian order (a ă â b c ... i î ... s ş t ţ
// ... z), case ignored, ş/ș and ţ/ț alike; ties broken by the exact bytes.
int compareRomanian(std::string_view a, std::string_view b);
// LIKE with % and _ over code points, case ignored; esc is 0 or an escape code point.
bool likeMatch(std::string_view pattern, std::string_view text, char32_t esc = 0);

}  // namespace qor::store
