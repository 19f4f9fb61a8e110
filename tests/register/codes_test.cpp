// The code lists of the coded fields.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/dates.h"
#include "register/codes.h"

namespace qor::codes {
namespace {

// Codes 0 to 7 each have a name in both columns, and any code outside that range gives an empty
// string in both; 8 and -1 check each side of the range.
TEST(StatusName, ByCode) {
    struct Case {
        int code;
        const char* status;
        const char* action;
    };
    const Case cases[] = {
        {0, "Fara dispozitie", "Fara dispozitie"}, {1, "Aprobata", "Aprobare"},
        {2, "Respinsa", "Respingere"},             {3, "Modificat titular", "Modificare titular"},
        {4, "Mentinuta", "Mentinere"},             {5, "Suspendata", "Suspendare"},
        {6, "Incetata", "Incetare"},               {7, "Prelungita", "Prelungire"},
        {8, "", ""},                               {-1, "", ""},
    };
    for (const auto& c : cases) {
        // The code is streamed into the failure message so a failing row can be told apart from
        // the others in the table.
        EXPECT_EQ(StatusName(c.code, StatusColumn::Status), c.status) << c.code;
        EXPECT_EQ(StatusName(c.code, StatusColumn::Action), c.action) << c.code;
    }
}

// StatusCode accepts names from either column and ignores letter case. It does not trim, so "
// Aprobata" fails. It needs the whole name, so "Aprobat" fails. Unknown or empty text gives -1.
TEST(StatusName, ByName) {
    const std::pair<const char*, int> cases[] = {
        {"aprobare", 1},   {"APROBATA", 1},          {"Aprobata", 1},   {"incetare", 6},
        {"INCETATA", 6},   {"fara dispozitie", 0},   {"prelungire", 7}, {"modificat TITULAR", 3},
        {"Modificare titular", 3},                   {"Modificata", -1}, {"", -1},
        {"Aprobat", -1},   {" Aprobata", -1},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(StatusCode(name), code) << name;
    // Every name leads back to its code.
    for (int c = 0; c <= 7; ++c) {
        // Round trip: each of the eight names in each column must give back the code it came from,
        // so no name is shared between two codes.
        EXPECT_EQ(StatusCode(StatusName(c, StatusColumn::Status)), c);
        EXPECT_EQ(StatusCode(StatusName(c, StatusColumn::Action)), c);
    }
}

TEST(StatusName, FinalStates) {
    // Only 2 (Respinsa) and 6 (Incetata) count as final. The out-of-range codes -1 and 8 are
    // checked as not final.
    for (int c = -1; c <= 8; ++c) EXPECT_EQ(isFinalStatus(c), c == 2 || c == 6) << c;
}

TEST(Codes, StatusFilter) {
    // The filter list is not StatusName by index: entry 0 stands for all applications, and
    // position 4 reads "Modificata" where StatusName(4) reads "Mentinuta".
    auto f = statusFilter();
    ASSERT_EQ(f.size(), 8u);
    EXPECT_EQ(f[0], "* toate cererile *");
    EXPECT_EQ(f[4], "Modificata");
    EXPECT_EQ(f[7], "Incetata");
}

TEST(Codes, FamilyType) {
    // Codes from 4 upward all give the last name, as 7 and 1000 show, while a negative code gives
    // an empty string.
    const std::pair<int, const char*> cases[] = {
        {0, "Familie cu copii"},     {1, "Fam.monoparentala"},    {2, "Familie fara copii"},
        {3, "Pers.singura"},         {4, "Pers singura >=65 ani"}, {7, "Pers singura >=65 ani"},
        {1000, "Pers singura >=65 ani"}, {-1, ""},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(TipPersName(code), text) << code;
}

// Each list is pinned by its size and its two ends. decode is then checked to return "" one past
// the end and at -1, so it is bounded on both sides.
TEST(Codes, ListSizesAndEnds) {
    struct Case {
        const char* name;
        CodeList list;
        std::size_t size;
        const char* first;
        const char* last;
    };
    // The holder's act list has one more entry than the other (10 against 9), with the same ends;
    // the test below shows the extra "CN" sits at position 1.
    const Case cases[] = {
        {"TipAD", tipAD(), 4, "Pers.indreptatita", "Copil"},
        {"CETAT", cetatenie(), 3, "Romana", "Non-UE"},
        {"TipS", tipS(), 3, "În nume propriu", "În numele persoanei îndreptatite"},
        {"StCivA", stCivA(), 6, "casatorit(a)", "despartit(a) in fapt"},
        {"SitScolA", sitScolA(), 4, "fara studii", "superioare"},
        {"SitProfA", sitProfA(), 9, "salariat", "altele"},
        {"MotivScut", motivScut(), 8, "adeverinta medicala", "alte motive"},
        {"AJOFM", ajofm(), 3, "- in asteptare", "- refuz loc de munca"},
        {"Ruda", ruda(), 6, "copil natural", "copil incredintat spre adoptie"},
        {"SitScol", sitScol(), 5, "anteprescolar", "fara studii"},
        {"ACTS", actList(false), 9, "CI", "PSTL"},
        {"ACTA titular", actList(true), 10, "CI", "PSTL"},
        {"InCalculS", inCalculS(), 5, "", "nu urmeaza nicio forma de invatamant"},
        {"Judet", judete(), 42, "ALBA", "BUCURESTI"},
        {"LocSolo", locSolo(), 2, "singura", "impreuna cu alta persoana singura sau familie"},
        {"ModelLoc", modelLoc(), 7, "Casa cu curte", "Institutionalizat/nu are locuinta"},
        {"NrCamere", nrCamere(), 5, "1 camera", "peste 4 camere"},
        {"RJLoc", rjLoc(), 3, "Proprietate personala", "Altele"},
        {"ModDob", modDob(), 3, "Cumparare", "Altele"},
        {"TipEnergie", tipEnergie(), 5, "", "Energie electrica"},
        {"TipEnergie grid", tipEnergieShort(), 5, "-", "Electrica"},
        {"StandardReasons", standardReasons(), 4, nullptr, "titularul renunta la venitul minim de incluziune."},
    };
    for (const auto& c : cases) {
        // ASSERT rather than EXPECT, because front() and back() below rely on the list having its
        // expected size.
        ASSERT_EQ(c.list.size(), c.size) << c.name;
        // A null first entry skips the front check; it is used only for StandardReasons, whose
        // first text is checked separately in RejectionReasons.
        if (c.first) {
            EXPECT_EQ(c.list.front(), c.first) << c.name;
        }
        EXPECT_EQ(c.list.back(), c.last) << c.name;
        // Index size is one past the last entry, e.g. 42 for the 42 counties, and must decode to
        // "" rather than read out of range.
        EXPECT_EQ(decode(c.list, static_cast<int>(c.size)), "") << c.name;
        EXPECT_EQ(decode(c.list, -1), "") << c.name;
    }
    // These two lists hold long texts, so only a prefix of the second entry is compared.
    EXPECT_EQ(tipLoc().size(), 2u);
    EXPECT_TRUE(tipLoc()[1].starts_with("TIP B constructia cu pereti exteriori"));
    EXPECT_EQ(venitAgri().size(), 2u);
    EXPECT_TRUE(venitAgri()[1].starts_with("Nu realizez"));
}

// indexOf compares exactly and is case-sensitive: "cluj" gives -1. The positions pinned here are
// the ones stored codes depend on.
TEST(Codes, PositionsThatOtherPartsRelyOn) {
    EXPECT_EQ(indexOf(actList(true), "CN"), 1);
    EXPECT_EQ(indexOf(actList(false), "CN"), -1);
    EXPECT_EQ(indexOf(actList(false), "BI"), 1);
    EXPECT_EQ(indexOf(judete(), "CLUJ"), 12);
    EXPECT_EQ(indexOf(judete(), "BRASOV"), 7);
    EXPECT_EQ(indexOf(judete(), "BRAILA"), 8);
    EXPECT_EQ(indexOf(judete(), "cluj"), -1);
    EXPECT_EQ(decode(sitProfA(), 8), "altele");
    EXPECT_EQ(decode(tipEnergieShort(), 3), "Lemne");
    // rolAD::Copil decodes to "Copil", the last of the four TipAD entries.
    EXPECT_EQ(decode(tipAD(), rolAD::Copil), "Copil");
    // 42 distinct names in a 42-entry list means no county appears twice, so indexOf on a county
    // name is unambiguous.
    std::set<std::string_view> counties(judete().begin(), judete().end());
    EXPECT_EQ(counties.size(), 42u);
}

TEST(Codes, TipSKeepsItsDiacritics) {
    // UTF-8: "Î" is C3 8E, "î" is C3 AE.
    EXPECT_EQ(tipS()[0].substr(0, 2), "\xC3\x8E");
    // Entry 2 must also keep its lower-case "î" as two UTF-8 bytes inside "îndreptatite".
    EXPECT_NE(tipS()[2].find("\xC3\xAEndreptatite"), std::string_view::npos);
}

TEST(Codes, CivilStatusOnlyForTheHolder) {
    // The civil status shows only for the holder: a non-holder gets "-" even for a valid code.
    // Code 9 is out of range and gives "" even for the holder.
    EXPECT_EQ(stCivAName(3, true), "vaduv(a)");
    EXPECT_EQ(stCivAName(3, false), "-");
    EXPECT_EQ(stCivAName(9, true), "");
}

TEST(Codes, RejectionReasons) {
    auto r = standardReasons();
    // motivText maps text that reads as an integer 0 to 3 to a standard reason, allowing
    // surrounding spaces and leading zeros (" 2 ", "02"). Anything else is returned unchanged: 4,
    // 7, -1, "2.0", free text and the empty string.
    const std::pair<const char*, std::string> cases[] = {
        {"0", std::string(r[0])},  {"1", std::string(r[1])},     {"2", std::string(r[2])},
        {"3", std::string(r[3])},  {" 2 ", std::string(r[2])},   {"02", std::string(r[2])},
        {"4", "4"},                {"7", "7"},                   {"-1", "-1"},
        {"2.0", "2.0"},            {"lipsa acte", "lipsa acte"}, {"", ""},
    };
    for (const auto& [motiv, shown] : cases) EXPECT_EQ(motivText(motiv), shown) << '"' << motiv << '"';
    // Spot-checks that the stored reasons carry their expected wording, including the diacritic in
    // "îndeplinite".
    EXPECT_TRUE(r[0].starts_with("nu sunt îndeplinite conditiile privind limitele de venituri"));
    EXPECT_NE(r[2].find("art. 33 alin. (5)"), std::string_view::npos);
}

TEST(Codes, EndDays) {
    // Day numbers above 90000 show as "-"; 90000 itself is still formatted as a date.
    EXPECT_EQ(endDayText(99999), "-");
    EXPECT_EQ(endDayText(90001), "-");
    EXPECT_EQ(endDayText(90000), formatDate(fromDayNumber(90000)));
    // A real date round-trips through its day number to the dd.mm.yyyy form.
    EXPECT_EQ(endDayText(toDayNumber({2024, 3, 31})), "31.03.2024");
}

}  // namespace
}  // namespace qor::codes
