/*
 * Runs the editing of one application on two scratch tables that hold working copies of its adults
 * and children. open must come first: it creates the tables, fills the suggestion lists and, for
 * an existing application, moves its holder and partner onto the form. host, checkContext and
 * runChecks read the working tables. closeAsSaved writes the holder and partner back into them and
 * derives the household figures, and undoClose removes those rows again. release detaches the
 * tables and is called by the next open and by the destructor.
 */
#include "applications/session.h"

#include "applications/editor_fields.h"
#include "core/text.h"
#include "documents/temp_file_name.h"
#include "register/layouts.h"
#include "store/store.h"

namespace qor::applications {

namespace fs = std::filesystem;
using store::Value;

void reportOpenFailure(Messages& messages, std::string_view reason) {
    messages.ask("Adaugare Cerere", "\nNu se pot crea tabelele temporare ale cererii!\n" + std::string(reason),
                 MessageKind::Error, kButtonOk);
}

MemberHost memberHostOf(const Form& form, long long idCere, const std::string& adultsTable,
                        const std::string& childrenTable, std::vector<std::string> sitProf8List) {
    MemberHost h;
    h.idCere = idCere;
    h.nrC = form.get("NrC");
    h.numeS = form.get("NumeS");
    h.prenumeS = form.get("PrenumeS");
    h.numeA = form.get("NumeA");
    h.cnpA = form.get("CNPA");
    h.nume3 = form.get("Nume3");
    h.cnp3 = form.get("CNP3");
    h.presteaza = form.checked("Presteaza");
    h.presteaza3 = form.checked("Presteaza3");
    h.adultsTable = adultsTable;
    h.childrenTable = childrenTable;
    h.sitProf8List = std::move(sitProf8List);
    return h;
}

EditorSession::EditorSession(store::Store& store, const Settings& settings, fs::path programDir)
    : store_(store), settings_(settings), programDir_(std::move(programDir)) {}

// Detaching may throw, and an exception leaving a destructor would end the program, so any
// exception is dropped here.
EditorSession::~EditorSession() {
    try {
        release();
    } catch (...) {
    }
}

// Only names that are set and still attached are detached, so a repeat call, or a call before any
// table exists, does nothing.
void EditorSession::release() {
    if (!adultsTable_.empty() && store_.hasTable(adultsTable_)) store_.detach(adultsTable_);
    if (!childrenTable_.empty() && store_.hasTable(childrenTable_)) store_.detach(childrenTable_);
}

// Any earlier pair is detached first. Other exceptions are rewrapped as OpenError, so callers
// catch one type. If the children table fails, the adults table stays attached until the next
// release.
void EditorSession::createTables() {
    release();
    adultsFile_ = TempFileName(programDir_, "Adulti", ".dbf");
    if (adultsFile_.empty()) throw OpenError("Nu exista un nume liber pentru tabela Adulti in " +
                                             documentsFolder(programDir_).string() + ".");
    // The adults' name must be taken before the children's is chosen.
    adultsTable_ = adultsFile_.stem().string();
    try {
        store_.createTable(adultsTable_, adultsFile_, store::layoutOf("Adulti"), true, store::Durability::Scratch);
        childrenFile_ = TempFileName(programDir_, "Copii", ".dbf");
        if (childrenFile_.empty())
            throw OpenError("Nu exista un nume liber pentru tabela Copii in " + documentsFolder(programDir_).string() +
                            ".");
        childrenTable_ = childrenFile_.stem().string();
        store_.createTable(childrenTable_, childrenFile_, store::layoutOf("Copii"), true,
                           store::Durability::Scratch);
    } catch (const OpenError&) {
        throw;
    } catch (const std::exception& e) {
        throw OpenError(e.what());
    }
}

namespace {

// Returns the sorted distinct values of one column, leaving out those that TRIM to blank. The
// table and column go into the SQL text as given.
std::vector<std::string> distinctValues(store::Store& store, std::string_view table, std::string_view column) {
    std::vector<std::string> out;
    const std::string c(column);
    for (const store::Row& r : store.query("SELECT DISTINCT " + c + " AS V FROM " + std::string(table) + " WHERE TRIM(" +
                                           c + ") <> '' ORDER BY V"))
        out.push_back(r.text("V"));
    return out;
}

}  // namespace

// The key splits at its first dot into a table and a column. A key without a dot gives an empty
// list.
std::vector<std::string> suggestionList(store::Store& store, std::string_view tableDotColumn) {
    const std::string key(tableDotColumn);
    const auto dot = key.find('.');
    if (dot == std::string::npos) return {};
    return distinctValues(store, key.substr(0, dot), key.substr(dot + 1));
}

// Controls that share a source reuse its list through byColumn, so each source is queried once.
// The SitProf8A list is also kept in sitProf8_, because host() passes it on in MemberHost.
void EditorSession::fillSuggestions() {
    suggestions_.clear();
    std::map<std::string, std::vector<std::string>> byColumn;
    for (const FieldSpec& f : editorFields().fields()) {
        if (f.suggestFrom.empty()) continue;
        const std::string key(f.suggestFrom);
        if (!byColumn.count(key)) {
            const auto dot = key.find('.');
            byColumn[key] = distinctValues(store_, key.substr(0, dot), key.substr(dot + 1));
        }
        suggestions_[std::string(f.control)] = byColumn[key];
    }
    sitProf8_ = distinctValues(store_, "Adulti", "SitProf8A");
    suggestions_["SitProf8A"] = sitProf8_;
    suggestions_["SitProf83"] = sitProf8_;
}

namespace {

// The same joined list is used on both sides of INSERT ... SELECT, so source and target columns
// line up.
std::string columnList(const store::FieldList& layout) {
    std::string s;
    for (const auto& f : layout) s += (s.empty() ? "" : ", ") + f.name;
    return s;
}

}  // namespace

// After copying the members, the TipAD 0 and 1 rows are loaded onto the form, with the flag true
// for TipAD 1. They are then deleted from the copy, because the form now holds them and
// closeAsSaved writes them back as new rows.
void EditorSession::loadMembers(Form& form) {
    const std::string ac = columnList(store::layoutOf("Adulti"));
    const std::string cc = columnList(store::layoutOf("Copii"));
    store_.exec("INSERT INTO \"" + adultsTable_ + "\" (" + ac + ") SELECT " + ac + " FROM Adulti WHERE IDCERE = ?",
                {Value(idCere_)});
    store_.exec("INSERT INTO \"" + childrenTable_ + "\" (" + cc + ") SELECT " + cc + " FROM Copii WHERE IDCERE = ?",
                {Value(idCere_)});
    for (int tip : {0, 1}) {
        auto r = store_.queryOne("SELECT * FROM \"" + adultsTable_ + "\" WHERE TipAD = ?", {Value(tip)});
        if (r) loadPersonRow(form, *r, tip == 1);
    }
    store_.exec("DELETE FROM \"" + adultsTable_ + "\" WHERE TipAD < 2");
}

// A negative id becomes -1, a new application, which only resets the form. createTables runs
// outside the try, so its OpenError passes through unchanged.
void EditorSession::open(Form& form, long long idCere, std::optional<Date> reference, const FormContext& ctx) {
    idCere_ = idCere < 0 ? -1 : idCere;
    reference_ = reference;
    closeRows_.clear();
    createTables();
    try {
        fillSuggestions();
        if (idCere_ < 0) {
            form.reset(ctx, false);
        } else {
            loadMembers(form);
        }
    } catch (const OpenError&) {
        throw;
    } catch (const std::exception& e) {
        throw OpenError(e.what());
    }
}

MemberHost EditorSession::host(const Form& form) const {
    return memberHostOf(form, idCere_, adultsTable_, childrenTable_, sitProf8_);
}

EditorCheckContext EditorSession::checkContext(const Date& today) {
    EditorCheckContext c;
    c.store = &store_;
    c.idCere = idCere_;
    c.today = today;
    // TOTAL yields 0 on an empty table. While the holder and partner live on the form, this sums
    // only the other adults' VENITA.
    c.otherAdultsIncome = store_.scalar("SELECT TOTAL(VENITA) FROM \"" + adultsTable_ + "\"").toFixed();
    return c;
}

bool EditorSession::runChecks(Form& form, const Date& today, EditorUi& ui, Messages& messages) {
    return runEditorChecks(form, checkContext(today), ui, messages);
}

namespace {

// Columns, ? marks and values are appended in one pass, so each value binds to its own column.
void insertRow(store::Store& store, const std::string& table, const ColumnValues& row) {
    std::string cols, marks;
    store::Params params;
    for (const ColumnValue& c : row) {
        cols += (cols.empty() ? "" : ", ") + c.column;
        marks += marks.empty() ? "?" : ", ?";
        params.push_back(c.value);
    }
    store.exec("INSERT INTO \"" + table + "\" (" + cols + ") VALUES (" + marks + ")", params);
}

}  // namespace

HouseholdPages householdPagesOf(const Form& form) {
    HouseholdPages p;
    p.cnpA = form.get("CNPA");
    p.venitA = form.number("VenitA");
    p.holderExcluded = form.checked("InCalcul");
    p.partner = !trimView(form.get("Nume3")).empty();
    p.venit3 = form.number("Venit3");
    p.partnerExcluded = form.checked("InCalcul3");
    p.venitAlte = form.number("VenitAlte");
    p.venitAgri = form.index("VenitAgri");
    p.venitAgr = form.number("VenitAgr");
    // A missing DataC becomes a default Date.
    p.dataC = form.date("DataC").value_or(Date{});
    return p;
}

EntitlementInput entitlementInputOf(const Form& form, const HouseholdFigures& fig) {
    EntitlementInput in;
    in.nrC = form.get("NrC");
    in.dataC = form.get("DataC");
    in.numeS = form.get("NumeS");
    in.prenumeS = form.get("PrenumeS");
    // StCivA item 5 sets Despartita. Flags are "X" when set and a space when not, and nuDoreste is
    // the inverse of QOR.
    in.despartita = form.index("StCivA") == 5 ? "X" : " ";
    in.refuzaVMG = form.checked("RefuzaVMG") ? "X" : " ";
    in.nuDoreste = !form.checked("QOR");
    in.tipPers = fig.tipPers;
    in.nrAdulti = fixedFromInt(fig.nrAdulti);
    in.nrCopii = fixedFromInt(fig.nrCopii);
    in.nrAdCalc = fixedFromInt(fig.nrAdCalc);
    in.nrCopCalc = fig.nrCopCalc;
    in.nrCopExcl = fixedFromInt(fig.nrCopExcl);
    in.vt = fig.tvenit;
    in.stimulent = form.number("Stimulent");
    in.bun7 = form.checked("Bun7") ? "X" : " ";
    in.conturi = form.checked("Conturi") ? "X" : " ";
    return in;
}

// NRC is set to the form's NrC plus one, and each written adult takes a fresh IDAD. The holder,
// and the partner only when Nume3 is not blank, are inserted before readWorkingCopy so the figures
// count them.
EditorResult EditorSession::closeAsSaved(const Form& form) {
    EditorResult r;
    settings_.writeNumber("INDEX", "NRC", form.number("NrC") + kFixedOne);
    r.holderIdAd = std::stoll(settings_.nextIdText("IDAD"));
    insertRow(store_, adultsTable_, holderRow(form, r.holderIdAd, idCere_));
    closeRows_.push_back(r.holderIdAd);
    if (!trimView(form.get("Nume3")).empty()) {
        r.partnerIdAd = std::stoll(settings_.nextIdText("IDAD"));
        insertRow(store_, adultsTable_, partnerRow(form, r.partnerIdAd, idCere_));
        closeRows_.push_back(r.partnerIdAd);
    }
    HouseholdInput in;
    in.pages = householdPagesOf(form);
    in.reference = reference_;
    readWorkingCopy(store_, adultsTable_, childrenTable_, in);
    r.figures = householdFigures(in);
    r.cereri = editorCereriValues(form, r.figures);
    r.input = entitlementInputOf(form, r.figures);
    r.adultsTable = adultsTable_;
    r.childrenTable = childrenTable_;
    r.adultsFile = adultsFile_;
    r.childrenFile = childrenFile_;
    return r;
}

// Removes the rows closeAsSaved added, returning the copy to its loaded state so a second close
// cannot insert them twice. The NRC and IDAD settings are not moved back.
void EditorSession::undoClose() {
    store_.exec("DELETE FROM \"" + adultsTable_ + "\" WHERE TipAD < 2");
    closeRows_.clear();
}

// found stays false, and the form untouched, when no Cereri row has the id. An idDisp of 1 or more
// sets the reference date to ctx.today.
LoadedApplication loadApplication(store::Store& store, long long idCere, Form& form, const FormContext& ctx) {
    LoadedApplication l;
    auto row = store.queryOne("SELECT * FROM Cereri WHERE IDCERE = ?", {Value(idCere)});
    if (!row) return l;
    l.found = true;
    form.reset(ctx, false);
    loadCereriRow(form, *row);
    if (row->integer("idDisp") >= 1) l.reference = ctx.today;
    return l;
}

}  // namespace qor::applications
