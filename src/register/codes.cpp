/*
 * Holds the fixed text lists behind the coded fields and the functions that turn codes into texts
 * and texts into codes. Most lists are exposed as spans over static constexpr arrays. decode() and
 * indexOf() work on any of these spans, while the status table, the family type and the stored
 * rejection reason have lookups of their own. A stored code is a position in one of these arrays,
 * so reordering or inserting entries changes the meaning of data already saved.
 */
#include "register/codes.h"

#include <array>

#include "core/text.h"

namespace qor::codes {

namespace {

using sv = std::string_view;

struct StatusRow {
    sv status;
    sv action;
};

// Each row pairs the state name with the name of the disposition kind, and the row index is the
// stare:: code. For example, row 5 is "Suspendata" / "Suspendare". Row 0 holds the same text in
// both columns.
constexpr std::array<StatusRow, 8> kStatus{{
    {"Fara dispozitie", "Fara dispozitie"},
    {"Aprobata", "Aprobare"},
    {"Respinsa", "Respingere"},
    {"Modificat titular", "Modificare titular"},
    {"Mentinuta", "Mentinere"},
    {"Suspendata", "Suspendare"},
    {"Incetata", "Incetare"},
    {"Prelungita", "Prelungire"},
}};

// Entry 0 is the "all" choice, so entry p names state p-1 for p 1 to 7. The list has no entry for
// Prelungita (7), and its entry 4 reads "Modificata", not the status name "Modificat titular".
constexpr std::array<sv, 8> kStatusFilter{"* toate cererile *", "Fara dispozitie", "Aprobata", "Respinsa",
                                          "Modificata", "Mentinuta", "Suspendata", "Incetata"};

// The position is the tipPers:: code. TipPersName clamps larger codes onto the last entry.
constexpr std::array<sv, 5> kTipPers{"Familie cu copii", "Fam.monoparentala", "Familie fara copii", "Pers.singura",
                                     "Pers singura >=65 ani"};

constexpr std::array<sv, 4> kTipAD{"Pers.indreptatita", "Partener", "Alta pers.majora", "Copil"};

constexpr std::array<sv, 3> kCetatenie{"Romana", "UE", "Non-UE"};

constexpr std::array<sv, 3> kTipS{"În nume propriu", "În calitate de reprezentant al familiei mele",
                                  "În numele persoanei îndreptatite"};

constexpr std::array<sv, 6> kStCivA{"casatorit(a)", "necasatorit(a)", "uniune consensuala",
                                    "vaduv(a)",     "divortat(a)",    "despartit(a) in fapt"};

constexpr std::array<sv, 4> kSitScolA{"fara studii", "generale", "medii", "superioare"};

constexpr std::array<sv, 9> kSitProfA{"salariat",         "pensionar",          "somer",
                                      "student",          "independent",        "lucrator agricol",
                                      "lucrator ocazional", "elev",             "altele"};

constexpr std::array<sv, 8> kMotivScut{"adeverinta medicala",
                                       "urmeaza A doua sansa",
                                       "urmeaza cursuri",
                                       "ingrijeste copii pana la 7 ani",
                                       "ingrijeste batrani",
                                       "ingrijeste pers.cu handicap",
                                       "persoana pensionata",
                                       "alte motive"};

constexpr std::array<sv, 3> kAjofm{"- in asteptare", "- inregistrat", "- refuz loc de munca"};

constexpr std::array<sv, 6> kRuda{"copil natural",     "copil adoptat",    "copil in plasament familial",
                                  "copil in tutela",   "copil in curatela", "copil incredintat spre adoptie"};

constexpr std::array<sv, 5> kSitScol{"anteprescolar", "prescolar", "elev clasele I-VIII", "elev clasele IX-XII",
                                     "fara studii"};

// These lists hold texts that are stored as they are, so adding "CN" at position 1 of kActsCN
// shifts the later positions without affecting saved data.
constexpr std::array<sv, 9> kActs{"CI", "BI", "P", "CIP", "CIN", "CR", "PST", "DI", "PSTL"};
constexpr std::array<sv, 10> kActsCN{"CI", "CN", "BI", "P", "CIP", "CIN", "CR", "PST", "DI", "PSTL"};

// Entry 0 is empty and stands for "not excluded". It is the stored text, not a position.
constexpr std::array<sv, 5> kInCalculS{"", "are mai mult de 30 de absente nemotivate",
                                       "a intrerupt scoala fara motive medicale", "repeta clasa fara motive medicale",
                                       "nu urmeaza nicio forma de invatamant"};

// The position of a county is what the JUDET setting stores, so the order here must stay as it is,
// even where it is not alphabetical.
constexpr std::array<sv, 42> kJudete{
    "ALBA",      "ARAD",      "ARGES",    "BACAU",     "BIHOR",     "BISTRITA-NASAUD", "BOTOSANI",
    "BRASOV",    "BRAILA",    "BUZAU",    "CARAS-SEVERIN", "CALARASI", "CLUJ",         "CONSTANTA",
    "COVASNA",   "DAMBOVITA", "DOLJ",     "GALATI",    "GIURGIU",   "GORJ",            "HARGHITA",
    "HUNEDOARA", "IALOMITA",  "IASI",     "ILFOV",     "MARAMURES", "MEHEDINTI",       "MURES",
    "NEAMT",     "OLT",       "PRAHOVA",  "SATU-MARE", "SALAJ",     "SIBIU",           "SUCEAVA",
    "TELEORMAN", "TIMIS",     "TULCEA",   "VASLUI",    "VALCEA",    "VRANCEA",         "BUCURESTI"};

constexpr std::array<sv, 2> kLocSolo{"singura", "impreuna cu alta persoana singura sau familie"};

constexpr std::array<sv, 7> kModelLoc{"Casa cu curte",        "Casa fara curte",        "Apartament la bloc",
                                      "Locuinta sociala",     "Locuinta de serviciu",   "Locuinta de necesitate",
                                      "Institutionalizat/nu are locuinta"};

constexpr std::array<sv, 5> kNrCamere{"1 camera", "2 camere", "3 camere", "4 camere", "peste 4 camere"};

constexpr std::array<sv, 3> kRjLoc{"Proprietate personala", "In inchiriere public/private", "Altele"};

constexpr std::array<sv, 3> kModDob{"Cumparare", "Mostenire", "Altele"};

constexpr std::array<sv, 2> kTipLoc{
    "TIP A constructia cu structura de rezistenta din beton armat, metal, lemn, piatra, caramida arsa sau din "
    "orice alte materiale rezultate in urma unui tratament termic si/sau chimic",
    "TIP B constructia cu pereti exteriori din caramida nearsa sau din orice alte materiale nesupuse unui "
    "tratament termic si/sau chimic"};

// The two energy lists are parallel: the same position gives the long text and the grid's short
// form, and 0 is "none" in both.
constexpr std::array<sv, 5> kTipEnergie{"", "Energie termica", "Gaze naturale", "Combustibili solizi/petrolieri",
                                        "Energie electrica"};
constexpr std::array<sv, 5> kTipEnergieShort{"-", "Termica", "Gaze", "Lemne", "Electrica"};

constexpr std::array<sv, 2> kVenitAgri{
    "Realizez venituri impozabile din activitati agricole, silvicultura si piscicultura",
    "Nu realizez venituri impozabile din activitati agricole, silvicultura si piscicultura"};

// A Motiv stored as a digit 0-3 stands for one of these texts; standardReasonIndex and motivText
// resolve it.
constexpr std::array<sv, 4> kStandardReasons{
    "nu sunt îndeplinite conditiile privind limitele de venituri prevazute la art. 9 din Legea nr. 196/2016 "
    "privind venitul minim de incluziune, cu modificarile si completarile ulterioare.",
    "detinerea unuia dintre bunurile cuprinse în Lista bunurilor ce conduc la excluderea acordarii venitului "
    "minim de incluziune, prevazuta la art. 10 alin. (3) din Legea nr. 196/2016 privind venitul minim de "
    "incluziune, cu modificarile si completarile ulterioare.",
    "titularul sau oricare dintre membrii familiei acestuia refuza sa furnizeze informatiile necesare pentru "
    "completarea fisei de verificare utilizata în procesul de verificare pe teren, în conformitate cu "
    "prevederile art. 33 alin. (5) din Legea nr. 196/2016 privind venitul minim de incluziune, cu modificarile "
    "si completarile ulterioare.",
    "titularul renunta la venitul minim de incluziune."};

}  // namespace

// A negative code is tested before the cast, because converting it to size_t would wrap to a huge
// value. For example, -1 and 8 in an 8-entry list both give an empty view.
std::string_view decode(CodeList list, int code) {
    if (code < 0 || static_cast<std::size_t>(code) >= list.size()) return {};
    return list[static_cast<std::size_t>(code)];
}

// The comparison is exact and case-sensitive. With duplicate entries, the first position wins.
int indexOf(CodeList list, std::string_view text) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == text) return static_cast<int>(i);
    return -1;
}

// Any code outside 0-7 gives an empty view. Otherwise the column selects which text of the row is
// returned, so 1 gives "Aprobata" or "Aprobare".
std::string_view StatusName(int code, StatusColumn column) {
    if (code < 0 || code >= static_cast<int>(kStatus.size())) return {};
    const StatusRow& r = kStatus[static_cast<std::size_t>(code)];
    return column == StatusColumn::Status ? r.status : r.action;
}

// Matches either column without regard to ASCII case, so "aprobare" and "APROBATA" both give 1.
// "Fara dispozitie" matches row 0 through both columns.
int StatusCode(std::string_view name) {
    for (std::size_t i = 0; i < kStatus.size(); ++i)
        if (iequalsAscii(name, kStatus[i].status) || iequalsAscii(name, kStatus[i].action))
            return static_cast<int>(i);
    return -1;
}

bool isFinalStatus(int code) { return code == stare::Respinsa || code == stare::Incetata; }

CodeList statusFilter() { return kStatusFilter; }

// A negative code gives an empty view, and codes of 4 and above all give the last entry. For
// example, 7 is clamped to 4.
std::string_view TipPersName(int code) {
    if (code < 0) return {};
    return kTipPers[static_cast<std::size_t>(code < tipPers::PersSingura65 ? code : tipPers::PersSingura65)];
}

CodeList tipAD() { return kTipAD; }
CodeList cetatenie() { return kCetatenie; }
CodeList tipS() { return kTipS; }
CodeList stCivA() { return kStCivA; }
CodeList sitScolA() { return kSitScolA; }
CodeList sitProfA() { return kSitProfA; }
CodeList motivScut() { return kMotivScut; }
CodeList ajofm() { return kAjofm; }
CodeList ruda() { return kRuda; }
CodeList sitScol() { return kSitScol; }

// For a row other than the holder's, the code is ignored and "-" is returned, even when it is
// invalid.
std::string_view stCivAName(int code, bool holderRow) { return holderRow ? decode(kStCivA, code) : "-"; }

// The two spans differ in length (10 and 9 entries), and the same position can name different
// documents in each.
CodeList actList(bool withCN) {
    if (withCN) return kActsCN;
    return kActs;
}

CodeList inCalculS() { return kInCalculS; }
CodeList judete() { return kJudete; }
CodeList locSolo() { return kLocSolo; }
CodeList modelLoc() { return kModelLoc; }
CodeList nrCamere() { return kNrCamere; }
CodeList rjLoc() { return kRjLoc; }
CodeList modDob() { return kModDob; }
CodeList tipLoc() { return kTipLoc; }
CodeList tipEnergie() { return kTipEnergie; }
CodeList tipEnergieShort() { return kTipEnergieShort; }
CodeList venitAgri() { return kVenitAgri; }
CodeList standardReasons() { return kStandardReasons; }

// Accepts only an all-digit string after trimming. " 2 " gives 2, while "1a", "-1" and an empty
// string give -1.
int standardReasonIndex(std::string_view motiv) {
    std::string_view t = trimView(motiv);
    // Allowing at most nine digits keeps v below 10^9, so the accumulation cannot overflow an int.
    if (t.empty() || t.size() > 9) return -1;
    int v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    // Values of 4 and above, such as "04" read as 4, are rejected. A leading zero is accepted when
    // the value is in range: "03" gives 3.
    return v < static_cast<int>(kStandardReasons.size()) ? v : -1;
}

// When the text is not a standard index, the stored text is returned untrimmed.
std::string motivText(std::string_view motiv) {
    int i = standardReasonIndex(motiv);
    return std::string(i >= 0 ? kStandardReasons[static_cast<std::size_t>(i)] : motiv);
}

// A day of 90001 or more, such as the 99999 the program writes, gives "-". Any other day is
// formatted as a date.
std::string endDayText(DayNumber day) { return isNoEndDay(day) ? "-" : formatDate(fromDayNumber(day)); }

}  // namespace qor::codes
