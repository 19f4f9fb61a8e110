/*
 * Recomputes the stored results of every Cereri row. Each row's inputs go through
 * entitlementInputOf and calculateEntitlement, the four results are checked against their numeric
 * columns, and the row is updated by rowid. A row whose calculation stops, or whose results do not
 * fit, is recorded as skipped and left unwritten. The optional question comes before any store
 * access; the closing message and the change-log entry come after the pass.
 */
#include "calc/recalculation.h"

#include <algorithm>

#include "core/messages.h"
#include "core/settings.h"
#include "calc/application_input.h"
#include "calc/entitlement.h"
#include "core/text.h"
#include "store/change_log.h"
#include "store/store.h"

namespace qor {

namespace {

using store::Row;
using store::Value;

// The number of characters value takes in an N(width, decimals) field.
bool fitsNumeric(Fixed value, const store::FieldDef& f) {
    // Counts the characters the value would print with: the digits of the whole part, one for a
    // minus sign, and the point plus the decimals. Example: 1234.5 in N(6,2) rounds to 1234.50,
    // which is 4 + 1 + 2 = 7 characters, so it does not fit. Fields of any other type always fit.
    if (f.type != 'N') return true;
    const int decimals = std::clamp(f.decimals, 0, 4);
    const Fixed rounded = fixedRoundTo(value, decimals);
    std::string text = std::to_string((rounded < 0 ? -(rounded / kFixedOne) : rounded / kFixedOne));
    std::size_t len = text.size() + (rounded < 0 ? 1 : 0) + (decimals > 0 ? 1 + static_cast<std::size_t>(decimals) : 0);
    return len <= static_cast<std::size_t>(f.width);
}

// The name is matched without regard to case. A column missing from the table gives nullptr, and
// that result is then written without a width check.
const store::FieldDef* findField(const store::FieldList& fields, std::string_view name) {
    for (const store::FieldDef& f : fields)
        if (iequalsAscii(f.name, name)) return &f;
    return nullptr;
}

// The stored results are read as well, so each row can be compared with its new results. ORDER BY
// rowid gives file order.
std::string selectText() {
    return std::string("SELECT rowid, ") + kEntitlementColumns +
           ", AjutIncl, AjutFam, TAJUT, VenitLAj FROM Cereri ORDER BY rowid";
}
const char* const kUpdate = "UPDATE Cereri SET AjutIncl=?, AjutFam=?, VenitLAj=?, TAJUT=? WHERE rowid=?";

}  // namespace

// Only the first ten numbers are listed, followed by ", ..." when there are more. Only the first
// skipped row's reason is shown. Example: twelve skipped rows give "12 cereri au ramas
// nerecalculate" and ten numbers, then ", ...".
std::string recalcEndMessage(const RecalcOutcome& o) {
    std::string text = "\nCererile au fost recalculate cu noile actualizari.";
    if (o.skipped.empty()) return text;
    const std::size_t n = o.skipped.size();
    text += '\n';
    if (n == 1) {
        text += "O cerere a ramas nerecalculata";
    } else {
        text += std::to_string(n);
        text += " cereri au ramas nerecalculate";
    }
    text += " (Nr. ";
    const std::size_t shown = std::min<std::size_t>(n, 10);
    for (std::size_t i = 0; i < shown; ++i) text += (i ? ", " : "") + o.skipped[i].nrC;
    if (shown < n) text += ", ...";
    text += "):\n" + o.skipped.front().reason;
    return text;
}

RecalcOutcome recalculateAll(store::Store& store, const Settings& settings, const CalcParameters& params,
                             const RecalcOptions& options) {
    RecalcOutcome outcome;
    // Outside interactive mode no messages are shown, even if a pointer was passed.
    Messages* messages = options.interactive ? options.messages : nullptr;
    // An interactive call without a Messages object counts as a refusal. It returns cancelled
    // without touching the store or the change log.
    if (options.interactive) {
        const int answer = messages ? messages->ask(kRecalcCaption, "\nDoriti sa recalculam toate Cererile?",
                                                    MessageKind::Confirmation, kButtonDa | kButtonNu)
                                    : kAnswerRenunt;
        if (answer != kAnswerDa) {
            outcome.cancelled = true;
            return outcome;
        }
    }

    const store::FieldList fields = store.fieldsOf("Cereri");
    // Kept in the same order as values below (AjutIncl, AjutFam, VenitLAj, TAJUT), because the fit
    // check pairs them by index.
    const store::FieldDef* targets[] = {findField(fields, "AjutIncl"), findField(fields, "AjutFam"),
                                        findField(fields, "VenitLAj"), findField(fields, "TAJUT")};
    const SheetSigner noSigner{{}, {}};
    const EntitlementOptions amountsOnly{false};

    const auto pass = [&] {
        const store::Rows rows = store.query(selectText());
        for (const Row& r : rows) {
            ++outcome.visited;
            // The same params, empty signer and options serve every row, so rows differ only by
            // their own stored inputs.
            const EntitlementResult res = calculateEntitlement(entitlementInputOf(r), params, noSigner, amountsOnly);
            if (res.stopped) {
                outcome.skipped.push_back({r.integer("IDCERE"), r.text("NRC"), res.error});
                continue;
            }
            const Fixed values[] = {fixedFromInt(res.ajInc), fixedFromInt(res.ajFam), res.vaj,
                                    fixedFromInt(res.total())};
            bool fits = true;
            for (int i = 0; i < 4; ++i)
                if (targets[i] && !fitsNumeric(values[i], *targets[i])) fits = false;
            if (!fits) {
                outcome.skipped.push_back({r.integer("IDCERE"), r.text("NRC"),
                                           "Rezultatele cererii Nr. " + r.text("NRC") +
                                               " nu incap in campurile tabelei Cereri."});
                continue;
            }
            // A row counts as changed when any stored result is empty or differs. Unchanged rows
            // are still written and counted as recalculated.
            if (r.isNull("AjutIncl") || r.isNull("AjutFam") || r.isNull("TAJUT") || r.isNull("VenitLAj") ||
                r.integer("AjutIncl") != res.ajInc || r.integer("AjutFam") != res.ajFam ||
                r.integer("TAJUT") != res.total() || r.fixed("VenitLAj") != res.vaj)
                ++outcome.changed;
            store.exec(kUpdate, {Value(static_cast<long long>(res.ajInc)), Value(static_cast<long long>(res.ajFam)),
                                 Value::fixed(res.vaj), Value(static_cast<long long>(res.total())),
                                 Value(static_cast<long long>(r.integer("rowid")))});
            ++outcome.recalculated;
        }
    };
    // Inside a caller's transaction the pass becomes part of it.
    if (store.inTransaction())
        pass();
    else
        store::inTransaction(store, pass);

    // The closing message is a warning as soon as one row was skipped.
    if (messages)
        messages->ask(kRecalcCaption, recalcEndMessage(outcome),
                      outcome.skipped.empty() ? MessageKind::Information : MessageKind::Warning, kButtonOk);
    // Logged for every pass that was not cancelled, interactive or silent. An empty clock falls
    // back to localNow.
    store::LogAction(store, settings, kRecalcLogText, options.user, options.clock ? options.clock() : localNow());
    return outcome;
}

}  // namespace qor
