/*
 * Copies one Cereri row into an EntitlementInput, column by column. The date is reformatted as
 * text and left empty when the column holds no date. The QOR box becomes the NuDoreste flag.
 */
#include "calc/application_input.h"

#include <algorithm>

#include "core/dates.h"
#include "core/text.h"

namespace qor {

const char* const kEntitlementColumns =
    "IDCERE, NRC, DATAC, NUMES, PRENUMES, Despartita, RefuzaVMG, QOR, TipPers, NrAdulti, NrCopii, "
    "NrAdCalc, NrCopCalc, NrCopExcl, TVENIT, Stimulent, BUN7, Conturi";

EntitlementInput entitlementInputOf(const store::Row& r, std::string worker) {
    EntitlementInput in;
    in.nrC = r.text("NRC");
    std::optional<Date> d = r["DATAC"].toDate();
    in.dataC = d ? formatDate(*d) : std::string();
    in.numeS = r.text("NUMES");
    in.prenumeS = r.text("PRENUMES");
    in.despartita = r.text("Despartita");
    in.refuzaVMG = r.text("RefuzaVMG");
    in.nuDoreste = trimView(r.text("QOR")) != "X";
    // TipPers is clamped to plus or minus 1000000 before it is narrowed to int, the same range
    // parseEntitlementInput accepts, so a huge stored value cannot wrap in the cast.
    in.tipPers = static_cast<int>(std::clamp<std::int64_t>(r.integer("TipPers"), -1000000, 1000000));
    in.nrAdulti = r.fixed("NrAdulti");
    in.nrCopii = r.fixed("NrCopii");
    in.nrAdCalc = r.fixed("NrAdCalc");
    in.nrCopCalc = r.fixed("NrCopCalc");
    in.nrCopExcl = r.fixed("NrCopExcl");
    in.vt = r.fixed("TVENIT");
    in.stimulent = r.fixed("Stimulent");
    in.bun7 = r.text("BUN7");
    in.conturi = r.text("Conturi");
    in.worker = std::move(worker);
    return in;
}

}  // namespace qor
