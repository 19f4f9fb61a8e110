// The documents and deadlines of the demonstration register that run out:
// insurance policies, unemployment and income certificates, children's
// certificates from abroad, and the end of suspensions and extensions, spread
// over the years around now so that the expiry schedule has rows.
#include "register/demo.h"

#include "core/dates.h"
#include "store/store.h"

namespace qor::store {

void settleDemoExpiries(Store& st) {
    const long long base = toDayNumber(Date{2025, 1, 1});
    inTransaction(st, [&] {
        // Every fifth application holds a health insurance policy.
        st.exec("UPDATE Cereri SET Polita = 'DA', PolData0 = ?1 - 365 + (IDCERE * 53) % 1095, "
                "PolData1 = ?1 + (IDCERE * 53) % 1095 WHERE IDCERE % 5 = 0",
                {base});
        // Every fourth adult brings an unemployment certificate, every sixth
        // one of income.
        st.exec("UPDATE Adulti SET AdevSom = 'X', AdevSomD0 = ?1 - 90 + (IDAD * 41) % 1095, "
                "AdevSomD1 = ?1 + (IDAD * 41) % 1095 WHERE IDAD % 4 = 1",
                {base});
        st.exec("UPDATE Adulti SET AdevVen = 'X', AdevVenD0 = ?1 - 30 + (IDAD * 29) % 1095, "
                "AdevVenD1 = ?1 + (IDAD * 29) % 1095 WHERE IDAD % 6 = 2",
                {base});
        // Every seventh child stays abroad, with the certificate's day.
        Rows abroad = st.query("SELECT IDCOP FROM Copii WHERE IDCOP % 7 = 3");
        for (const auto& c : abroad) {
            Date d = fromDayNumber(static_cast<DayNumber>(base - 180 + (c.integer("IDCOP") * 31) % 1095));
            st.exec("UPDATE Copii SET InStrain = 'DA', DataAdev = ? WHERE IDCOP = ?", {d, c.integer("IDCOP")});
        }
        // Suspensions last three months, extensions six.
        Rows timed = st.query("SELECT idDisp, TipD, DataStart FROM Dispozitii WHERE TipD IN (5, 7)");
        for (const auto& d : timed) {
            auto start = d.date("DataStart");
            if (!start) continue;
            Date end = addMonths(*start, d.int32("TipD") == 5 ? 3 : 6);
            st.exec("UPDATE Dispozitii SET DataExp = ? WHERE idDisp = ?",
                    {static_cast<long long>(toDayNumber(end)), d.integer("idDisp")});
        }
    });
}

}  // namespace qor::store
