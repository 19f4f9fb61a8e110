#pragma once
// The household's other adults and children: the two member editors' fields,
// their resets, loads and writes (with the percentage rule), their dependent
// fields, and the operations on the working copy (the temporary tables).
#include <string>
#include <string_view>
#include <vector>

#include "applications/editor_encoding.h"
#include "applications/form.h"
#include "applications/session.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/settings.h"

namespace qor::store {
class Store;

}

namespace qor::applications {

const FieldTable& adultFields();  // TAddAdult, "Date persoana adulta"
const FieldTable& childFields();  // TAddCopil, "Date copil"

// ---- dependent fields
std::vector<std::string_view> adultHidden(const Form& form);
std::vector<std::string_view> childHidden(const Form& form);
// A user's change: the value, then its rules (a new "din data" of a
// certificate moves "expira la data" three months on).
void adultUserEdit(Form& form, std::string_view control, std::string value);
void childUserEdit(Form& form, std::string_view control, std::string value);

// ---- reset, load, write
// A new adult starts fresh; when the entitled person's surname is typed it
// becomes the adult's.
void resetAdult(Form& form, const Date& today, const MemberHost& host);
// A new child; the surname suggestions are the entitled person's and the
// partner's surnames (returned), the first put into NumeC.
std::vector<std::string> resetChild(Form& form, const Date& today, const MemberHost& host);
void loadAdult(Form& form, const store::Row& row);
void loadChild(Form& form, const store::Row& row);

// The percentage rule: excluded 0 (with the reason's text), otherwise 50
// above 15 absences, else 100 (reason empty).
struct ChildCount {
    int inCalcul = 100;
    std::string inCalculS;
};
ChildCount childPercentage(bool excluded, std::string_view reason, long long absences);

// Rows in layout order; for a change only the columns a change sets.
ColumnValues adultInsertRow(const Form& form, long long idAd, long long idCere);
ColumnValues adultUpdateColumns(const Form& form);
ColumnValues childInsertRow(const Form& form, long long idCop, long long idCere);
ColumnValues childUpdateColumns(const Form& form);

// ---- operations on the working copy
// Each writes to the temporary table at once and, for an existing
// application, one change-log line.
class MemberOps {
public:
    MemberOps(store::Store& store, const Settings& settings, MemberHost host, std::string user, DateTime now);

    // Inserts (id < 0: a new id from the counter) or updates the row; gives its id.
    long long saveAdult(const Form& form, long long idAd);
    long long saveChild(const Form& form, long long idCop);
    // Asks " Doriti sa stergeti ..."; Da deletes. True when deleted.
    bool deleteAdult(long long idAd, Messages& messages);
    bool deleteChild(long long idCop, Messages& messages);

    // A row of the working copy; nothing when the id is unknown.
    std::optional<store::Row> adultRow(long long idAd);
    std::optional<store::Row> childRow(long long idCop);

    const MemberHost& host() const { return host_; }
    // The change-log lines written so far.
    const std::vector<std::string>& logged() const { return logged_; }

private:
    void log(const std::string& text);
    std::string tail() const;

    store::Store& store_;
    const Settings& settings_;
    MemberHost host_;
    std::string user_;
    DateTime now_;
    std::vector<std::string> logged_;
};

// Writes a row into a table (bound values).
void insertColumns(store::Store& store, const std::string& table, const ColumnValues& row);

}  // namespace qor::applications
