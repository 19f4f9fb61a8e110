/*
 * Decides whether the daily warning is due from two settings, records each showing, and builds the
 * lines of the warning window.
 */
#include "app/daily_warning.h"

#include "core/text.h"

namespace qor::dailywarning {

bool due(Fixed nrAtentPeek, Fixed storedDay, DayNumber today) {
    // Example: a stored day of 45000 with today 45000 gives false, so the warning shows at most
    // once a day.
    return nrAtentPeek < fixedFromInt(3) && storedDay < fixedFromInt(today);
}

bool runOnce(const Settings& settings, DayNumber today, const std::function<void()>& show) {
    if (!due(settings.peekId("NrAtent"), settings.readNumber("CONST", "Azi"), today)) return false;
    if (show) show();
    // The counter and the day are written only after the warning is shown, so a call that returns
    // false changes nothing.
    settings.nextId("NrAtent");
    settings.writeNumber("CONST", "Azi", fixedFromInt(today));
    return true;
}

std::vector<std::string> warningLines(const std::string& phones) {
    std::vector<std::string> lines = {
        "Inainte de a incarca pe platforma AJPIS vreun formular (ex.Dispozitie comuna),",
        "verificati daca valoarea ajutorului Q.O.R. corespunde cu cel de pe platforma!",
        "In cazul cand apar diferente, scoateti din program Fisa  de calcul si comparati",
        "valorile cu cele de pe platforma!",
    };
    // Phone numbers made only of spaces count as none and drop the telephone line.
    if (const std::string p = trim(phones); !p.empty()) {
        std::string line = "Pentru ajutor sunati la: ";
        line += p;
        lines.push_back(std::move(line));
    }
    lines.push_back("Va multumim!");
    return lines;
}

}  // namespace qor::dailywarning
