/*
 * Two maintenance passes over a generated register. conformHouseholds first normalises member
 * columns with bulk updates. It then collects, per application, the Cereri income fields, the
 * adults' incomes by TipAD and the children's percentages into a HouseholdInput map, and writes
 * householdFigures back into each Cereri row, all in one transaction. ageDemoSingles gives every
 * fourth lone holder a new birth date, writing it into the CNP, the adult rows, the snapshots and
 * CNPS.
 */
#include "applications/demo_households.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "applications/household.h"
#include "checks/cnp.h"
#include "core/text.h"
#include "store/store.h"

namespace qor::applications {

long long conformHouseholds(store::Store& st) {
    long long n = 0;
    store::inTransaction(st, [&] {
        // COALESCE makes a null StopScut count as 0, so it also gets 99999.
        st.exec("UPDATE Adulti SET StopScut = 99999 WHERE COALESCE(StopScut, 0) = 0");
        st.exec("UPDATE Adulti SET StCivA = 1 WHERE TipAD >= 2");
        // Codes above 3 fold into 0-3: 5 becomes 1. Children fold into 0-4 the same way: 7 becomes
        // 2.
        st.exec("UPDATE Adulti SET SitScolA = SitScolA % 4 WHERE SitScolA > 3");
        st.exec("UPDATE Copii SET SitScol = SitScol % 5 WHERE SitScol > 4");
        // A null InCalcul counts as 100 and is updated; only 0 stays. Children with more than 15
        // absences get 50, the rest 100.
        st.exec("UPDATE Copii SET InCalcul = CASE WHEN NrAbsente > 15 THEN 50 ELSE 100 END, InCalculS = '' "
                "WHERE COALESCE(InCalcul, 100) <> 0");
        std::map<long long, HouseholdInput> homes;
        // Only applications present in Cereri get an entry; members of any other IDCERE are
        // skipped below.
        for (const store::Row& r : st.query("SELECT IDCERE, DATAC, VenitAlte, VenitAgri, VenitAgr FROM Cereri")) {
            HouseholdInput& in = homes[r.integer("IDCERE")];
            in.pages.dataC = r.date("DATAC").value_or(Date{});
            in.pages.venitAlte = r.fixed("VenitAlte");
            in.pages.venitAgri = static_cast<int>(r.integer("VenitAgri"));
            in.pages.venitAgr = r.fixed("VenitAgr");
        }
        // Rows are read in rowid order, so a later holder or partner row of one application
        // overwrites an earlier one. An adult counts when the trimmed InCalcul is "DA".
        for (const store::Row& r : st.query("SELECT IDCERE, TipAD, CNPA, VENITA, InCalcul FROM Adulti ORDER BY rowid")) {
            auto it = homes.find(r.integer("IDCERE"));
            if (it == homes.end()) continue;
            HouseholdInput& in = it->second;
            const bool counted = trimView(r.text("InCalcul")) == "DA";
            switch (r.integer("TipAD")) {
            case 0:
                in.pages.cnpA = r.text("CNPA");
                in.pages.venitA = r.fixed("VENITA");
                in.pages.holderExcluded = !counted;
                break;
            case 1:
                in.pages.partner = true;
                in.pages.venit3 = r.fixed("VENITA");
                in.pages.partnerExcluded = !counted;
                break;
            default: in.otherAdults.push_back({r.fixed("VENITA"), counted});
            }
        }
        for (const store::Row& r : st.query("SELECT IDCERE, InCalcul FROM Copii")) {
            auto it = homes.find(r.integer("IDCERE"));
            if (it != homes.end()) it->second.childPercents.push_back(static_cast<int>(r.integer("InCalcul")));
        }
        // One update per application, in ascending IDCERE; n counts these updates.
        for (const auto& [id, in] : homes) {
            const HouseholdFigures f = householdFigures(in);
            st.exec("UPDATE Cereri SET TipPers = ?, NrAdulti = ?, NrAdCalc = ?, NrCopii = ?, NrCopCalc = ?, "
                    "NrCopExcl = ?, TVENIT = ? WHERE IDCERE = ?",
                    {store::Value(f.tipPers), store::Value(f.nrAdulti), store::Value(f.nrAdCalc),
                     store::Value(f.nrCopii), store::Value::fixed(f.nrCopCalc), store::Value(f.nrCopExcl),
                     store::Value::fixed(f.tvenit), store::Value(id)});
            ++n;
        }
    });
    return n;
}

void ageDemoSingles(store::Store& st) {
    store::Rows singles = st.query(
        "SELECT A.IDAD, A.IDCERE, A.CNPA FROM Adulti A WHERE A.TipAD = 0 AND "
        "(SELECT COUNT(*) FROM Adulti B WHERE B.IDCERE = A.IDCERE) = 1 AND "
        "(SELECT COUNT(*) FROM Copii C WHERE C.IDCERE = A.IDCERE) = 0 ORDER BY A.IDCERE");
    store::inTransaction(st, [&] {
        long long n = 0;
        for (const store::Row& r : singles) {
            // n is incremented before the test, so rows 1, 5, 9 and so on are picked.
            if (n++ % 4 != 0) continue;
            std::string cnp = trim(r.text("CNPA"));
            // A CNP of the wrong length is skipped, but it still counts toward the every-fourth
            // sequence.
            if (cnp.size() != cnp::kLength) continue;
            // For the first pick n is 1: month 2 and day 8, giving 1961-02-08 and digits "610208".
            const Date born{1961, 1 + static_cast<int>(n % 12), 1 + static_cast<int>((n * 7) % 28)};
            char digits[8];
            std::snprintf(digits, sizeof digits, "%02d%02d%02d", born.year % 100, born.month, born.day);
            // A first digit of 1 or 5 becomes 1, any other becomes 2; digits 1-6 take the date and
            // the control digit is recomputed.
            cnp[0] = (cnp[0] == '1' || cnp[0] == '5') ? '1' : '2';
            cnp.replace(1, 6, digits);
            cnp[12] = static_cast<char>('0' + cnp::controlDigit(cnp));
            const std::int64_t app = r.integer("IDCERE");
            // The same CNP goes to the adult row, the holder's snapshot rows, and both Cereri
            // tables' CNPS.
            st.exec("UPDATE Adulti SET CNPA = ?, DataN = ? WHERE IDAD = ?", {cnp, born, r.integer("IDAD")});
            st.exec("UPDATE AdultiOld SET CNPA = ?, DataN = ? WHERE IDCERE = ? AND TipAD = 0", {cnp, born, app});
            st.exec("UPDATE Cereri SET CNPS = ? WHERE IDCERE = ?", {cnp, app});
            st.exec("UPDATE CereriOld SET CNPS = ? WHERE IDCERE = ?", {cnp, app});
        }
    });
}

}  // namespace qor::applications
