#pragma once
// Issuing, listing and deleting dispositions.
//
// Recording a disposition stamps the application and its members with the
// new disposition's id, freezes them into CereriOld, CopiiOld and AdultiOld,
// and moves the application to the new state; a common disposition does so
// for every application of its group. Everything of one recording (and of one
// deletion) is one store transaction: a failure, or a change made meanwhile
// by another workstation, records nothing.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates.h"
#include "decisions/disposition_rules.h"

namespace qor {
class Messages;
class Progress;
class Settings;
namespace store {
class Store;
}
}  // namespace qor

namespace qor::decisions {

// ---- choosing the applications of a common disposition

struct Candidate {
    long long idCere = 0;
    long long nrc = 0;
    Date dataC;
};
// The applications in the right state for a common disposition of a kind:
// state 0 with TAJUT > 0 (approval), state 0 with TAJUT = 0 (rejection),
// state 1, 3 or 4 (maintenance); ordered by NRC.
std::vector<Candidate> commonCandidates(store::Store& store, int kind);

// The range dialog's values.
struct Range {
    long long nrc0 = 0, nrc1 = 0;
    Date data0, data1;
};
// Presets: the candidates' smallest and largest NRC, and the earliest and
// latest DATAC of every application.
Range rangePresets(store::Store& store, const std::vector<Candidate>& candidates);
// The checks of confirming the range, in order; smallest and largest are the
// candidates' range the dialog was opened with.
std::optional<Problem> checkRange(const Range& range, long long smallest, long long largest);

// The range dialog as the core sees it. Returns the confirmed range, or
// nothing when cancelled. The dialog checks with checkRange itself.
class RangeDialog {
public:
    virtual ~RangeDialog() = default;
    // caption: "Dispozitii de " + kind name.
    virtual std::optional<Range> choose(std::string_view caption, const Range& presets, long long smallest,
                                        long long largest) = 0;
};

// The applications that receive the disposition: the current one for an
// individual disposition; for a common one, the candidates chosen through the
// range dialog. Nothing (after the message, if any) when nothing is to be
// recorded.
std::optional<std::vector<long long>> chooseApplications(store::Store& store, const DispositionForm& form,
                                                         long long currentIdCere, Messages& messages,
                                                         RangeDialog& range);

// ---- recording

struct Recording {
    std::vector<long long> applications;  // IDCERE, by NRC then IDCERE
    std::vector<long long> dispositions;  // the new idDisp of each, same order
};

// Who and when, for the change log.
struct Author {
    std::string user;
    DateTime now;
};

// Records the disposition of the saved form for the applications, in one
// transaction, with one change-log line naming the current application.
// The progress shows "Adaug Dispozitia..." with a step per application. On
// failure shows "Dispozitii", "\nDispozitia nu a fost memorata:\n" + the
// reason, and returns nothing; nothing is then recorded.
std::optional<Recording> recordDisposition(store::Store& store, const Settings& settings,
                                           const DispositionForm& form, const std::vector<long long>& applications,
                                           long long currentIdCere, Progress& progress, Messages& messages,
                                           const Author& author);

// ---- deleting

// Deletes the selected disposition of the current application, with every
// disposition of its group (same NrD, DataD and common flag): each
// application returns to its previous state and disposition, and the
// snapshots are deleted. Refused unless the selected disposition is the
// application's newest and every member of the group is its application's
// current disposition. Asks for confirmation. True when deleted.
bool deleteDisposition(store::Store& store, const Settings& settings, long long currentIdCere, long long idDisp,
                       Messages& messages, Progress& progress, const Author& author);

// ---- the panel's list

struct DispositionRow {
    long long idDisp = 0;
    int tipD = 0;
    std::string kindName;  // "Aprobare"
    std::string comuna;    // "X" or "-"
    long long nrD = 0;
    std::optional<Date> dataD, dataStart;
    std::string expiry;    // "-" or dd.MM.yyyy
    long long ajutInc = 0, ajutFam = 0, qor = 0;
    std::string motiv;     // as shown ("Motivul")
};
// The application's dispositions, newest first.
std::vector<DispositionRow> dispositionList(store::Store& store, long long idCere);

// ---- shared helpers

// "individuala" or "comuna".
std::string_view comunaWord(bool comuna);
// "Cererea nr." + NrC + "/" + DataC + " - " + NumeS + " " + PrenumeS of an application.
std::string applicationLogText(store::Store& store, long long idCere);

// Reserves count consecutive ids of an INDEX counter under the settings
// file's lock; returns the first (a value of 0 or an absent key counts as 1).
long long reserveIds(const Settings& settings, std::string_view key, long long count);

}  // namespace qor::decisions
