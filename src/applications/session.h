#pragma once
// The application editor's data flow: opening for a new or an existing
// application with two temporary member tables, the suggestion lists, the
// members' load, and the close as saved (the NRC counter, the entitled
// person's and the partner's rows, the derived values), with what the member
// editors read and what the records' save receives.
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "applications/editor_checks.h"
#include "applications/editor_encoding.h"
#include "applications/form.h"
#include "applications/household.h"
#include "calc/entitlement.h"
#include "core/messages.h"
#include "core/settings.h"

namespace qor::store {
class Store;
}

namespace qor::applications {

// The temporary tables could not be made; what() is the reason.
struct OpenError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The message of a failed opening: caption "Adaugare Cerere", kind error, OK.
void reportOpenFailure(Messages& messages, std::string_view reason);

// What the member editors read from the application editor.
struct MemberHost {
    long long idCere = -1;
    std::string nrC, numeS, prenumeS;
    std::string numeA, cnpA;      // the entitled person (page 1)
    std::string nume3, cnp3;      // the partner (page 2)
    bool presteaza = false;       // the entitled person's "Presteaza munca"
    bool presteaza3 = false;      // the partner's
    std::string adultsTable, childrenTable;
    std::vector<std::string> sitProf8List;  // suggestions of "si anume"
};
MemberHost memberHostOf(const Form& form, long long idCere, const std::string& adultsTable,
                        const std::string& childrenTable, std::vector<std::string> sitProf8List = {});

// What the records' save receives after a close as saved.
struct EditorResult {
    ColumnValues cereri;          // editorCereriValues
    HouseholdFigures figures;
    EntitlementInput input;       // the calculation's inputs (Worker empty)
    std::string adultsTable, childrenTable;  // names in the store
    std::filesystem::path adultsFile, childrenFile;
    long long holderIdAd = 0, partnerIdAd = 0;  // 0: no partner row
};

class EditorSession {
public:
    EditorSession(store::Store& store, const Settings& settings, std::filesystem::path programDir);
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // Opening (Execute up to showing the screen). idCere < 0: a new
    // application, every page reset to its defaults and NrC from the NRC
    // counter; otherwise the caller has already filled the Cereri fields
    // (loadCereriRow) and the members are loaded here. Throws OpenError
    // (nothing written but the empty temporary tables).
    void open(Form& form, long long idCere, std::optional<Date> reference, const FormContext& ctx);

    long long idCere() const { return idCere_; }
    std::optional<Date> reference() const { return reference_; }
    const std::string& adultsTable() const { return adultsTable_; }
    const std::string& childrenTable() const { return childrenTable_; }
    const std::filesystem::path& adultsFile() const { return adultsFile_; }
    const std::filesystem::path& childrenFile() const { return childrenFile_; }
    store::Store& store() { return store_; }
    const Settings& settings() const { return settings_; }

    // The suggestion lists of the editable boxes, by control (distinct,
    // non-blank, Romanian order), and the "si anume" list.
    const std::map<std::string, std::vector<std::string>>& suggestions() const { return suggestions_; }
    const std::vector<std::string>& sitProf8List() const { return sitProf8_; }

    MemberHost host(const Form& form) const;
    // The save checks' context: the store, the id, today, the other adults' income.
    EditorCheckContext checkContext(const Date& today);
    bool runChecks(Form& form, const Date& today, EditorUi& ui, Messages& messages);

    // The close as saved: NRC := NrC + 1, the entitled person and the partner
    // written with new IDADs, the derived values.
    EditorResult closeAsSaved(const Form& form);
    // After a store that failed: the rows added by the close are removed, so
    // the editor can be shown again as it closed.
    void undoClose();
    // Lets the temporary tables go (their files stay until the names are reused).
    void release();

private:
    void createTables();
    void fillSuggestions();
    void loadMembers(Form& form);

    store::Store& store_;
    const Settings& settings_;
    std::filesystem::path programDir_;
    long long idCere_ = -1;
    std::optional<Date> reference_;
    std::string adultsTable_, childrenTable_;
    std::filesystem::path adultsFile_, childrenFile_;
    std::map<std::string, std::vector<std::string>> suggestions_;
    std::vector<std::string> sitProf8_;
    std::vector<long long> closeRows_;
};

// The suggestions of an editable box: the distinct non-blank values of a
// column ("Cereri.TARAS"), in Romanian order.
std::vector<std::string> suggestionList(store::Store& store, std::string_view tableDotColumn);

// The household input of a form and its working copy.
HouseholdPages householdPagesOf(const Form& form);

// The calculation's inputs from the editor's values and the figures.
EntitlementInput entitlementInputOf(const Form& form, const HouseholdFigures& figures);

// Reads an application's Cereri row into a freshly reset form (as "Modifica
// Cerere" does) and gives the reference date its rule gives (today when it
// has a disposition, none otherwise); nothing when the id is unknown.
struct LoadedApplication {
    bool found = false;
    std::optional<Date> reference;
};
LoadedApplication loadApplication(store::Store& store, long long idCere, Form& form, const FormContext& ctx);

}  // namespace qor::applications
