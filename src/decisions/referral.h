#pragma once
// Referrals: the social worker's proposals to the mayor. Approval and
// rejection referrals are printed in one document for a range of undecided
// applications; the five other kinds for one application. Nothing is stored
// but the counter NrRef and the reason last typed for each kind.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates.h"
#include "decisions/referral_common.h"

namespace qor::decisions {

enum class ReferralKind { Aprobare, Respingere, ModificareTitular, Mentinere, Suspendare, Incetare, Prelungire };

struct ReferralKindInfo {
    ReferralKind kind;
    std::string_view item;        // "Referat1": the menu item
    std::string_view caption;     // "Referate de Aprobare": its caption
    std::string_view name;        // "Aprobare", "Modificare titular": in titles and log lines
    std::string_view title;       // "Referate Aprobare": the dialog's title and the key of the kept reason
    std::string_view startLabel;  // "Se acorda ajutorul incepand cu"
    bool asksReason;
    std::string_view model;       // "RefAprobare.rtf"
    std::string_view cliName;     // "aprobare"
    bool isList() const { return kind == ReferralKind::Aprobare || kind == ReferralKind::Respingere; }
};

// The seven kinds in menu order (Referat1 ... Referat7).
std::span<const ReferralKindInfo> referralKinds();
const ReferralKindInfo& referralKind(ReferralKind kind);
// By the command-line name ("aprobare", "modificare", ...); nullptr when unknown.
const ReferralKindInfo* findReferralKind(std::string_view cliName);

// Whether the menu item is enabled for the current application.
bool referralEnabled(ReferralKind kind, int stare, long long tajut);

// ---- the parameters dialog (TSelReferat)

struct ReferralParams {
    std::string nrRef;  // "- incepand cu numarul"
    Date dataRef;       // "- din data de"
    Date dataStart;     // labelled with the kind's sentence
    std::string motiv;  // "Motiv", shown when the kind asks a reason
};

// The dates the dialog keeps from one opening to the next (today at the
// first opening); the screen or the caller owns them.
struct ReferralDates {
    std::optional<Date> dataRef, dataStart;
};

// The dialog as it opens: NrRef proposed from the counter, the kept dates,
// the reason last typed for this kind.
ReferralParams prepareReferralParams(const Settings& settings, const ReferralKindInfo& kind,
                                     const ReferralDates& kept, const Date& today);

// "&Am ales": NrRef below 1 gives "Nu ati scris primul numar!" at NrRef and
// changes nothing. Otherwise the cleaned reason is kept under the kind's
// title, the counter NrRef becomes NrRef + 1, the dates are kept and
// params.motiv holds the cleaned text.
std::optional<FieldProblem> confirmReferralParams(const Settings& settings, const ReferralKindInfo& kind,
                                                  ReferralParams& params, ReferralDates& kept);

// The first number of confirmed parameters.
long long referralFirstNumber(const ReferralParams& params);

// ---- the range dialog (TSelNrR); its values stay from one opening to the next

struct ReferralRange {
    long long nrC0 = 1;
    long long nrC1 = 1;
};
// "Interval incorect!" at NrC0 when NrC1 < NrC0.
std::optional<FieldProblem> checkReferralRange(const ReferralRange& range);

// ---- printing

struct PrintedReferral {
    long long number = 0;
    long long idCere = 0;
    long long nrC = 0;
};

struct ReferralOutcome {
    bool printed = false;                     // a document was written and opened
    std::filesystem::path document;
    std::vector<PrintedReferral> referrals;   // in document order
};

// Approval and rejection lists, after both dialogs were confirmed: one
// referral per application, numbered from NrRef, one page each; an empty
// range still writes the document. The counter NrRef ends after the last
// number printed (the first number when none); the change log gets
// "Listare Referate Aprobare." or "Listare Referate Respingere.". A model
// that cannot be read or a document that cannot be written is shown as an
// error captioned "Referate"; the counter then stays as the dialog left it.
ReferralOutcome printReferralList(const ActionContext& ctx, ReferralKind kind, const ReferralRange& range,
                                  const ReferralParams& params);

// A single-application referral after the parameters were confirmed. A
// change of holder whose holder is still the last disposition's is refused
// with a message and prints nothing.
ReferralOutcome printSingleReferral(const ActionContext& ctx, ReferralKind kind, long long idCere,
                                    const ReferralParams& params);

}  // namespace qor::decisions
