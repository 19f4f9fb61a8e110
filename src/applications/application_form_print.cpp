/*
 * Turns one application record (a Cereri row with its adults and children) into ordered lists of
 * form calls, which are placeholder/value pairs plus body and page marks, and plays them into RTF
 * models. applicationFormCalls builds the main "Cerere" list, with six adult and six child slots,
 * and an "AltiCopii" list that holds children beyond the sixth, four to a page. writeFormDocument
 * saves the built-in model to a working copy and feeds each call to TRTFReplace between StartDoc
 * and EndDoc. writeApplicationForm writes to paths the caller gives, while PrintApplicationForm
 * picks free names under the program folder and opens the results. Both first read the record and
 * return an error text when it does not exist.
 */
#include "applications/application_form_print.h"

#include <unistd.h>

#include <set>

#include "applications/records_list.h"
#include "core/dates.h"
#include "core/opener.h"
#include "core/settings.h"
#include "core/text.h"
#include "documents/model_files.h"
#include "documents/rtf_replace.h"
#include "documents/temp_file_name.h"
#include "store/store.h"

namespace qor::applications {
namespace {

// kDash fills the text fields of unused slots and of entries that do not apply; kBlank fills
// unmarked boxes and empty texts that should still print as blank.
constexpr const char* kDash = " - ";
constexpr const char* kBlank = " ";

// The calls of one record: a name is added once, the first value wins.
class Calls {
public:
    // out_ is a reference, so the vector passed in must outlive this object.
    explicit Calls(std::vector<FormCall>& out) : out_(out) {}
    void add(const std::string& name, const std::string& value) {
        // Names are compared in lower case, so "Per1"+s and "PER1"+s count as one name; a later
        // add with a different value is silently dropped.
        if (!seen_.insert(asciiLower(name)).second) return;
        out_.push_back({FormCall::Pair, name, value});
    }
    void body() {
        // Clearing the seen names lets the next record reuse the same placeholders, as the
        // AltiCopii pages do with slots 1..4.
        out_.push_back({FormCall::Body, {}, {}});
        seen_.clear();
    }
    void page() {
        out_.push_back({FormCall::Page, {}, {}});
        seen_.clear();
    }
    // "X" in box `chosen` of prefix+k for k in [first, last], " " elsewhere.
    void marks(const std::string& prefix, int first, int last, long long chosen, const std::string& suffix = "") {
        // For example, marks("TIPS", 0, 2, 1) gives TIPS0=" ", TIPS1="X", TIPS2=" ". A chosen
        // value of -1, or any value outside [first, last], leaves every box blank.
        for (int k = first; k <= last; ++k) add(prefix + std::to_string(k) + suffix, k == chosen ? "X" : kBlank);
    }

private:
    std::vector<FormCall>& out_;
    std::set<std::string> seen_;
};

// Date values are formatted through formatDate; every other value is taken as trimmed text.
std::string val(const store::Row& r, const char* col) {
    const store::Value& v = r[col];
    if (v.isDate()) return formatDate(*v.toDate());
    return trim(v.toText());
}
// An empty value becomes a single space, so the placeholder is replaced by a space rather than by
// nothing.
std::string filled(const store::Row& r, const char* col) {
    std::string s = val(r, col);
    return s.empty() ? std::string(kBlank) : s;
}
bool isDa(const store::Row& r, const char* col) { return asciiUpper(val(r, col)) == "DA"; }
// A null column gives -1, which marks() treats as "no box chosen". A stored -1 gives the same
// result.
long long num(const store::Row& r, const char* col) { return r[col].isNull() ? -1 : r.integer(col); }
std::string dayText(const store::Row& r, const char* col) {
    // Both a null and a zero day number give empty text instead of a date.
    if (r[col].isNull() || r.integer(col) == 0) return {};
    return formatDate(fromDayNumber(static_cast<DayNumber>(r.integer(col))));
}

// Two boxes: "not DA" and "DA".
void yesNo(Calls& c, const std::string& n0, const std::string& n1, bool da) {
    // With da true the result is n0=" " and n1="X"; with da false it is n0="X" and n1=" ".
    c.add(n0, da ? kBlank : "X");
    c.add(n1, da ? "X" : kBlank);
}

void rights(Calls& c, const store::Row& a) {
    // The right's amounts print only when AlteDreptA is DA; the four heating fields also need
    // AJUTCALDA to be exactly "X", since val() is used there rather than filled().
    const bool alte = isDa(a, "AlteDreptA");
    yesNo(c, "AlteDreptA0", "AlteDreptA1", alte);
    c.add("QORA", alte ? filled(a, "QORA") : kBlank);
    c.add("SUPLIMA", alte ? filled(a, "SUPLIMA") : kBlank);
    c.add("AJUTCALDA", alte ? filled(a, "AJUTCALDA") : kBlank);
    const bool heat = alte && val(a, "AJUTCALDA") == "X";
    for (const char* k : {"TERMICAA", "GAZEA", "ELECTRICAA", "LEMNEA"}) c.add(k, heat ? filled(a, k) : kBlank);
}

// Used only by emptyAdultSlot; the names match adultSlot's text placeholders up to case, which the
// case-insensitive check in Calls treats as equal.
const char* const kAdultTexts[] = {"NUMEA", "PRENUMEA", "CNPA", "TARAA", "ACTA", "CISERIAA", "CINRA",
                                   "CIELIBA", "CIDATAA", "PER1", "TARA1", "PER2", "TARA2", "SITPROF8A",
                                   "VENITA", "STRA", "STRNRA", "BLOCA", "SCARAA", "ETAJA", "APTA",
                                   "LOCALITA", "JUDETA", "TELA", "MOBILA"};

void adultSlot(Calls& c, int n, const store::Row& a) {
    const std::string s = std::to_string(n);
    c.add("NUMEA" + s, val(a, "NUMEA"));
    c.add("PRENUMEA" + s, val(a, "PRENUMEA"));
    c.add("CNPA" + s, val(a, "CNPA"));
    c.marks("CETATA" + s, 0, 2, num(a, "CETATA"));
    // TARAA is printed whenever CETATA is not 0, which includes a null column (-1).
    c.add("TARAA" + s, num(a, "CETATA") != 0 ? val(a, "TARAA") : kDash);
    c.add("ACTA" + s, val(a, "ACTA"));
    c.add("CISERIAA" + s, val(a, "CISeriaA"));
    c.add("CINRA" + s, val(a, "CINrA"));
    c.add("CIELIBA" + s, val(a, "CIElibA"));
    c.add("CIDATAA" + s, val(a, "CIDataA"));
    const bool afara = isDa(a, "InAfara");
    yesNo(c, "InAfara" + s + "0", "InAfara" + s + "1", afara);
    c.add("Per1" + s, afara ? val(a, "PER1") : kDash);
    c.add("Tara1" + s, afara ? val(a, "TARA1") : kDash);
    c.add("Per2" + s, afara ? val(a, "PER2") : kDash);
    c.add("Tara2" + s, afara ? val(a, "TARA2") : kDash);
    for (auto [ph, col] : std::initializer_list<std::pair<const char*, const char*>>{
             {"STRA", "StrA"}, {"STRNRA", "StrNrA"}, {"BLOCA", "BlocA"}, {"SCARAA", "ScaraA"},
             {"ETAJA", "EtajA"}, {"APTA", "AptA"}, {"LOCALITA", "LocalitA"}, {"JUDETA", "JudetA"},
             {"TELA", "TelA"}, {"MOBILA", "MobilA"}})
        c.add(ph + s, val(a, col));
    c.marks("STCIVA" + s, 0, 5, num(a, "StCivA"));
    c.marks("SITSCOLA" + s, 0, 3, num(a, "SitScolA"));
    c.marks("SITPROFA" + s, 0, 7, num(a, "SitProfA"));
    // The free text is printed only for SitProfA 8, one past the boxes 0..7 marked above.
    c.add("SITPROF8A" + s, num(a, "SitProfA") == 8 ? val(a, "SitProf8A") : kDash);
    c.add("VENITA" + s, val(a, "VENITA"));
    yesNo(c, "DIZABA" + s + "0", "DIZABA" + s + "1", isDa(a, "DizabA"));
}

// An empty adult slot: every text a dash, every box blank.
void emptyAdultSlot(Calls& c, int n) {
    const std::string s = std::to_string(n);
    for (const char* t : kAdultTexts) c.add(t + s, kDash);
    c.marks("CETATA" + s, 0, 2, -1);
    // marks with 0..1 produces InAfara{n}0 and InAfara{n}1, the same names yesNo uses in a filled
    // slot.
    c.marks("InAfara" + s, 0, 1, -1);
    c.marks("STCIVA" + s, 0, 5, -1);
    c.marks("SITSCOLA" + s, 0, 3, -1);
    c.marks("SITPROFA" + s, 0, 7, -1);
    c.marks("DIZABA" + s, 0, 1, -1);
}

// Child rows are read with the adult column names ACTA, CISeriaA, CINrA and DizabA.
void childSlot(Calls& c, int n, const store::Row& k) {
    const std::string s = std::to_string(n);
    c.add("NUMEC" + s, val(k, "NUMEC"));
    c.add("PRENUMEC" + s, val(k, "PRENUMEC"));
    c.add("CNPC" + s, val(k, "CNPC"));
    c.add("ACTC" + s, val(k, "ACTA"));
    c.add("CISERIAC" + s, val(k, "CISeriaA"));
    c.add("CINRC" + s, val(k, "CINrA"));
    c.marks("RUDA" + s, 0, 5, num(k, "Ruda"));
    // Boxes 0 "prescolar" .. 3 "fara studii" are SitScol 1..4; "anteprescolar" (0) has none.
    c.marks("SitScolC" + s, 0, 4, num(k, "SitScol") - 1);
    c.add("SCOALA" + s, val(k, "SCOALA"));
    c.add("LOC" + s, val(k, "LOC"));
    yesNo(c, "DIZABC" + s + "0", "DIZABC" + s + "1", isDa(k, "DizabA"));
}

void emptyChildSlot(Calls& c, int n) {
    const std::string s = std::to_string(n);
    for (const char* t : {"NUMEC", "PRENUMEC", "CNPC", "ACTC", "CISERIAC", "CINRC", "SCOALA", "LOC"})
        c.add(t + s, kDash);
    c.marks("RUDA" + s, 0, 5, -1);
    c.marks("SitScolC" + s, 0, 4, -1);
    c.marks("DIZABC" + s, 0, 1, -1);
}

}  // namespace

FormCalls applicationFormCalls(const store::Row& a, const store::Rows& adults, const store::Rows& children,
                               const std::string& unitate) {
    FormCalls out;
    Calls c(out.cerere);
    c.add("UAT", unitate);
    c.add("NRC", val(a, "NRC"));
    c.add("DATAC", val(a, "DATAC"));
    c.add("NUMES", val(a, "NUMES"));
    c.add("PRENUMES", val(a, "PRENUMES"));
    c.add("CNPS", val(a, "CNPS"));
    c.marks("CETATS", 0, 2, num(a, "CETATS"));
    c.add("TARAS", num(a, "CETATS") != 0 ? val(a, "TARAS") : kDash);
    for (auto [ph, col] : std::initializer_list<std::pair<const char*, const char*>>{
             {"ACTS", "ACTS"}, {"CISERIAS", "CISeriaS"}, {"CINRS", "CINrS"}, {"CIELIBS", "CIElibS"},
             {"CIDATAS", "CIDataS"}, {"STRS", "StrS"}, {"STRNRS", "StrNrS"}, {"BLOCS", "BlocS"},
             {"SCARAS", "ScaraS"}, {"ETAJS", "EtajS"}, {"APTS", "AptS"}, {"LOCALITS", "LocalitS"},
             {"JUDETS", "JudetS"}, {"TELS", "TelS"}, {"MOBILS", "MobilS"}, {"NrAdulti", "NrAdulti"},
             {"NrCopii", "NrCopii"}})
        c.add(ph, val(a, col));
    c.marks("TIPS", 0, 2, num(a, "TipS"));
    c.add("QOR", filled(a, "QOR"));
    c.add("INCALZ", filled(a, "INCALZ"));
    c.add("SUPLIM", filled(a, "SUPLIM"));

    // Adults: the entitled person in slot 1, the partner in slot 2, the others after.
    std::vector<const store::Row*> slots(7, nullptr);
    // Only indexes 1..6 of slots are used; index 0 stays null.
    std::vector<const store::Row*> others;
    for (const store::Row& r : adults) {
        // The first role-0 adult takes slot 1 and the first role-1 adult takes slot 2. A second 0
        // or 1, any other role, or a null role (-1) goes to others.
        const long long role = num(r, "TipAD");
        if (role == 0 && !slots[1]) slots[1] = &r;
        else if (role == 1 && !slots[2]) slots[2] = &r;
        else others.push_back(&r);
    }
    // The others fill slots 3..6 in order; a fifth extra adult and any after it do not appear on
    // the form.
    for (std::size_t i = 0, n = 3; i < others.size() && n <= 6; ++i, ++n) slots[n] = others[i];
    rights(c, a);  // also without adults
    for (int n = 1; n <= 6; ++n) {
        if (slots[static_cast<std::size_t>(n)])
            adultSlot(c, n, *slots[static_cast<std::size_t>(n)]);
        else
            emptyAdultSlot(c, n);
    }
    // Children are taken in their given order; the first six go on the main form and the rest go
    // to AltiCopii below.
    for (int n = 1; n <= 6; ++n) {
        if (static_cast<std::size_t>(n) <= children.size())
            childSlot(c, n, children[static_cast<std::size_t>(n - 1)]);
        else
            emptyChildSlot(c, n);
    }

    const long long loc = num(a, "LocSolo");
    c.marks("LocSolo", 0, 1, loc);
    c.marks("ModelLoc", 0, 6, num(a, "ModelLoc"));
    c.marks("NrCamere", 0, 4, num(a, "NrCamere"));
    c.marks("RJLoc", 0, 2, num(a, "RJLoc"));
    // These detail texts are empty strings, not spaces, when their option is not chosen.
    c.add("RJLocS", num(a, "RJLoc") == 2 ? val(a, "RJLocS") : "");
    c.marks("ModDob", 0, 2, num(a, "ModDob"));
    c.add("ModDobS", num(a, "ModDob") == 2 ? val(a, "ModDobS") : "");
    c.marks("TipLoc", 0, 2, num(a, "TipLoc"));
    const bool polita = isDa(a, "Polita");
    yesNo(c, "Polita0", "Polita1", polita);
    c.add("PolSoc", polita ? val(a, "PolSoc") : "");
    c.add("PolNr", polita ? val(a, "PolNr") : "");
    c.add("PolData0", polita ? dayText(a, "PolData0") : "");
    c.add("PolData1", polita ? dayText(a, "PolData1") : "");
    // Without a policy, both PolAcop boxes stay blank whatever PolAcop holds.
    if (polita)
        yesNo(c, "PolAcop0", "PolAcop1", isDa(a, "PolAcop"));
    else
        c.marks("PolAcop", 0, 1, -1);
    const long long energy = num(a, "TipEnergie");
    c.marks("TipEnergie", 0, 4, energy);
    // The supplier details fill only the column of the chosen type. For example, TipEnergie 3
    // fills Furnizor3, CodCL3 and POD3, and the other columns stay empty; a null type leaves all
    // five empty.
    for (int k = 0; k <= 4; ++k) {
        c.add("Furnizor" + std::to_string(k), k == energy ? val(a, "FURNIZOR") : "");
        c.add("CodCL" + std::to_string(k), k == energy ? val(a, "CODCL") : "");
        c.add("POD" + std::to_string(k), k == energy ? val(a, "POD") : "");
    }
    for (const char* k : {"ALTET", "ALTEG", "ALTEL", "ALTEE"}) c.add(k, filled(a, k));
    c.add("LUNAC", val(a, "LUNAC"));
    c.add("TVENIT", val(a, "TVENIT"));
    for (int k = 1; k <= 7; ++k) {
        const std::string n = "BUN" + std::to_string(k);
        c.add(n, filled(a, n.c_str()));
    }
    c.add("VenitAlte", val(a, "VenitAlte"));
    // The names are swapped, so VenitAgri 0 marks VenitAgri0 and blanks VenitAgri1, while any
    // other value, or null, marks VenitAgri1.
    yesNo(c, "VenitAgri1", "VenitAgri0", num(a, "VenitAgri") == 0);
    c.add("Conturi", filled(a, "Conturi"));
    // Mandat exactly "X" marks Mandat1 and leaves the three account texts empty.
    const bool mandat = val(a, "Mandat") == "X";
    yesNo(c, "Mandat1", "Mandat0", mandat);
    c.add("ContNume", mandat ? "" : val(a, "ContNume"));
    c.add("ContNr", mandat ? "" : val(a, "ContNr"));
    c.add("ContBanca", mandat ? "" : val(a, "ContBanca"));
    // The main form is a single record, closed by this one body.
    c.body();

    // Further children, four to a page.
    if (children.size() > 6) {
        Calls k(out.altiCopii);
        int slot = 0;
        // Trace with 11 children: positions 7..10 take slots 1..4. At position 11 the slot is 4,
        // so a body and a page are written first and then slot 1 is used; slots 2..4 are then
        // dashed below.
        for (std::size_t pos = 7; pos <= children.size(); ++pos) {
            if (slot == 4) {
                k.body();
                k.page();
            }
            // For example, position 9 gives (9-6)%4 = 3, and position 10 gives 0, which is mapped
            // to 4.
            slot = static_cast<int>((pos - 6) % 4);
            if (slot == 0) slot = 4;
            k.add("NR" + std::to_string(slot), std::to_string(pos));
            childSlot(k, slot, children[pos - 1]);
        }
        // After the loop, slot holds the last slot used, so only the remaining slots of the final
        // page are emptied and their NR is left blank.
        for (int s = slot + 1; s <= 4; ++s) {
            emptyChildSlot(k, s);
            k.add("NR" + std::to_string(s), kBlank);
        }
        k.body();
    }
    return out;
}

bool writeFormDocument(const std::vector<FormCall>& calls, std::string_view builtinModel,
                       const std::filesystem::path& modelCopy, const std::filesystem::path& output,
                       std::string& error) {
    // The model is saved to modelCopy first, and that copy is the source TRTFReplace reads.
    if (!SaveModel(builtinModel, modelCopy)) {
        error = "Modelul " + std::string(builtinModel) + " nu se poate scrie in " + modelCopy.string();
        return false;
    }
    TRTFReplace rtf;
    rtf.RTFSursa = modelCopy;
    rtf.RTFDest = output;
    if (!rtf.StartDoc()) {
        error = "Documentul " + output.string() + " nu se poate crea.";
        return false;
    }
    for (const FormCall& c : calls) {
        switch (c.kind) {
        // Each placeholder is matched with brackets, so the name "NRC" replaces "[NRC]".
        case FormCall::Pair: rtf.AddReplace("[" + c.name + "]", c.value); break;
        case FormCall::Body: rtf.AppendBody(); break;
        case FormCall::Page: rtf.NewPage(); break;
        }
    }
    rtf.EndDoc();
    return true;
}

namespace {

bool readApplication(store::Store& st, long long idCere, store::Row& row, store::Rows& adults,
                     store::Rows& children) {
    // When the row is missing, false is returned before the adults and children are read.
    auto r = st.queryOne("SELECT * FROM Cereri WHERE IDCERE = ?", {store::Value(idCere)});
    if (!r) return false;
    row = std::move(*r);
    adults = recordAdults(st, idCere);
    children = recordChildren(st, idCere);
    return true;
}

}  // namespace

FormOutcome writeApplicationForm(store::Store& st, const Settings& settings, long long idCere,
                                 const std::filesystem::path& cerere, const std::filesystem::path& altiCopii,
                                 std::vector<FormCall>* cerereCalls, std::vector<FormCall>* altiCopiiCalls) {
    FormOutcome out;
    store::Row row;
    store::Rows adults, children;
    if (!readApplication(st, idCere, row, adults, children)) {
        out.error = "Cererea " + std::to_string(idCere) + " nu exista.";
        return out;
    }
    const FormCalls calls = applicationFormCalls(row, adults, children, settings.readSetting("CONST", "UNITATE"));
    // The optional outputs receive copies of the built call lists, made before any document is
    // written.
    if (cerereCalls) *cerereCalls = calls.cerere;
    if (altiCopiiCalls) *altiCopiiCalls = calls.altiCopii;
    // The model's working copy goes to the temporary folder, never beside
    // the document where it could replace a file of the user's.
    auto model = [](const std::filesystem::path&, const char* name) {
        return std::filesystem::temp_directory_path() /
               ("qor-Model" + std::string(name) + "-" + std::to_string(::getpid()) + ".rtf");
    };
    const std::filesystem::path m1 = model(cerere, "Cerere");
    const bool ok1 = writeFormDocument(calls.cerere, "Cerere", m1, cerere, out.error);
    std::error_code ec;
    // The working copy is removed whether or not the write succeeded. A failure on Cerere returns
    // before AltiCopii is tried, with out.ok still false.
    std::filesystem::remove(m1, ec);
    if (!ok1) return out;
    out.cerere = cerere;
    if (!calls.altiCopii.empty()) {
        const std::filesystem::path m2 = model(altiCopii, "AltiCopii");
        const bool ok2 = writeFormDocument(calls.altiCopii, "AltiCopii", m2, altiCopii, out.error);
        std::filesystem::remove(m2, ec);
        if (!ok2) return out;
        out.altiCopii = altiCopii;
    }
    out.ok = true;
    return out;
}

FormOutcome PrintApplicationForm(store::Store& st, const Settings& settings, const std::filesystem::path& programDir,
                                 long long idCere, DocumentOpener* opener) {
    FormOutcome out;
    store::Row row;
    store::Rows adults, children;
    if (!readApplication(st, idCere, row, adults, children)) {
        out.error = "Cererea " + std::to_string(idCere) + " nu exista.";
        return out;
    }
    const FormCalls calls = applicationFormCalls(row, adults, children, settings.readSetting("CONST", "UNITATE"));
    auto one = [&](const std::vector<FormCall>& cs, const char* name, std::filesystem::path& result) {
        // TempFileName returning an empty path means no free name was found, and this case is
        // reported with the text below.
        const std::filesystem::path modelCopy = TempFileName(programDir, "Model" + std::string(name), ".rtf");
        const std::filesystem::path doc = TempFileName(programDir, name, ".rtf");
        if (modelCopy.empty() || doc.empty()) {
            out.error = "Nu mai sunt nume libere pentru documente in dosarul Temp.";
            return false;
        }
        if (!writeFormDocument(cs, name, modelCopy, doc, out.error)) return false;
        result = doc;
        // Each document is opened right after it is written, so Cerere is already open even if
        // AltiCopii then fails.
        if (opener) opener->open(doc);
        return true;
    };
    if (!one(calls.cerere, "Cerere", out.cerere)) return out;
    // AltiCopii is written only when there are more than six children, because only then does its
    // call list have entries.
    if (!calls.altiCopii.empty() && !one(calls.altiCopii, "AltiCopii", out.altiCopii)) return out;
    out.ok = true;
    return out;
}

}  // namespace qor::applications
