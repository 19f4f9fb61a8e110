#include "decisions/disposition_print.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <unordered_map>
#include <system_error>

#include "admin/admin_values.h"
#include "calc/parameters.h"
#include "checks/cnp.h"
#include "core/cp1250.h"
#include "core/files.h"
#include "core/messages.h"
#include "core/opener.h"
#include "core/text.h"
#include "decisions/disposition_rules.h"
#include "documents/repeat_row.h"
#include "documents/rtf_replace.h"
#include "documents/temp_file_name.h"
#include "register/codes.h"
#include "store/store.h"

namespace qor::decisions {

namespace fs = std::filesystem;
using store::Params;
using store::Row;
using store::Value;

namespace {

constexpr std::string_view kCaption = "Listare Dispozitie";

constexpr std::string_view kModels[8][2] = {
    {"", ""},
    {"DAprobi.rtf", "DAprobC.rtf"},
    {"DRespi.rtf", "DRespC.rtf"},
    {"DModifi.rtf", "DModifC.rtf"},
    {"DMentinerei.rtf", "DMentinereC.rtf"},
    {"DSuspendarei.rtf", "DSuspendareC.rtf"},
    {"DIncetarei.rtf", "DIncetareC.rtf"},
    {"DPrelungirei.rtf", "DPrelungireC.rtf"},
};

std::string dateText(const std::optional<Date>& d) { return d ? formatDate(*d) : std::string(); }

// Names and values kept for filling lines by the names they hold.
class NameIndex {
public:
    void AddReplace(std::string_view name, std::string_view value) {
        given.emplace_back(name, value);
        std::string n = utf8ToCp1250(name);
        index_.emplace(asciiLower(n), names_.size());
        names_.push_back(std::move(n));
        values_.push_back(TRTFReplace::escapeValue(value));
    }
    // One body line filled as the engine fills it, with the names it holds,
    // in the order they were added.
    std::string fill(const std::string& line) {
        picked_.clear();
        for (std::size_t open = line.find('['); open != std::string::npos; open = line.find('[', open + 1)) {
            std::size_t close = line.find(']', open);
            if (close == std::string::npos) break;
            key_.assign(line, open, close - open + 1);
            for (char& c : key_)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            auto it = index_.find(key_);
            if (it != index_.end()) picked_.push_back(it->second);
        }
        if (picked_.empty()) return line;
        std::sort(picked_.begin(), picked_.end());
        picked_.erase(std::unique(picked_.begin(), picked_.end()), picked_.end());
        n_.clear();
        v_.clear();
        for (std::size_t i : picked_) {
            n_.push_back(names_[i]);
            v_.push_back(values_[i]);
        }
        one_.resize(1);
        one_[0] = line;
        std::string out = TRTFReplace::fillBody(one_, n_, v_);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }

    // The names and values as given (UTF-8), in order.
    std::vector<std::pair<std::string, std::string>> given;

private:
    std::vector<std::string> names_, values_;
    std::unordered_map<std::string, std::size_t> index_;
    std::vector<std::size_t> picked_;
    std::vector<std::string> n_, v_, one_;
    std::string key_;
};

// The model's text with its body filled logical line by logical line;
// nothing when it has no body, or when the document does not read its bytes
// as Windows-1250 (the engine then writes the values as Unicode escapes).
std::optional<std::string> fillModelText(std::string_view text, NameIndex& names) {
    TRTFReplace::Split split = TRTFReplace::splitModel(text);
    if (!split.ok || !TRTFReplace::readsAsCp1250(split.header)) return std::nullopt;
    const std::vector<std::string> lines = TRTFReplace::logicalLines(split.body);
    std::string filled = std::move(split.header);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        filled += names.fill(lines[i]);
        if (i + 1 == lines.size()) filled += "}";
        filled += "\r\n";
    }
    return filled;
}

template <class Target>
void addOffice(Target& rtf, const AdminValues& a) {
    rtf.AddReplace("[JUDET]", a.judetName());
    rtf.AddReplace("[TIPLOC]", a.unitate);
    rtf.AddReplace("[Localit]", a.localitate);
    rtf.AddReplace("[Primar]", a.primar);
    rtf.AddReplace("[Secretar]", a.secretar);
    rtf.AddReplace("[CUI]", a.codFiscal);
}

// Community-work hours: empty when they cannot be computed.
std::string hoursText(bool works, long long ajutIncl, const AdminValues& a) {
    if (!works) return "0";
    auto h = workHours(ajutIncl * kFixedOne, a.parameters);
    return h ? std::to_string(*h) : std::string();
}

std::string address(const Row& r) {
    static constexpr std::pair<std::string_view, std::string_view> kParts[] = {
        {"str.", "StrS"},    {" nr.", "StrNrS"},  {" bl.", "BlocS"},      {" sc.", "ScaraS"},
        {" et.", "EtajS"},   {" ap.", "AptS"},    {" loc.", "LocalitS"},  {" jud.", "JudetS"},
    };
    std::string s;
    for (auto [prefix, col] : kParts) {
        std::string v = trim(r.text(col));
        if (!v.empty()) s += std::string(prefix) + v;
    }
    return trim(s);
}

// A Motiv that reads as a whole number (any number of digits).
std::optional<long long> wholeNumber(std::string_view motiv) {
    std::string_view t = trimView(motiv);
    if (t.empty() || t.size() > 18) return std::nullopt;
    long long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

bool worksInDisposition(store::Store& store, long long idDisp) {
    return store.queryOne("SELECT 1 FROM AdultiOld WHERE idDisp = ? AND upper(trim(Presteaza)) = 'DA' LIMIT 1",
                          Params{Value(idDisp)})
        .has_value();
}

bool readable(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p, ec);
}

}  // namespace

std::string_view dispositionModelFile(int tipD, bool comuna) {
    if (tipD < 1 || tipD > 7) return {};
    return kModels[tipD][comuna ? 1 : 0];
}

fs::path findFileAnyCase(const fs::path& dir, std::string_view name) {
    std::error_code ec;
    if (fs::exists(dir / std::string(name), ec)) return dir / std::string(name);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (iequalsAscii(it->path().filename().string(), name)) return it->path();
    return {};
}

std::optional<Printed> printDisposition(store::Store& store, const AdminValues& admin, const PrintRequest& req,
                                        Messages& messages) {
    auto disp = store.queryOne("SELECT * FROM Dispozitii WHERE idDisp = ?", Params{Value(req.idDisp)});
    if (!disp) {
        messages.ask(kCaption, "\nDispozitia nu mai exista!", MessageKind::Error, kButtonOk);
        return std::nullopt;
    }
    const int tipD = disp->int32("TipD");
    const bool comuna = trim(disp->text("Comuna")) == "X";
    const std::string modelName(dispositionModelFile(tipD, comuna));
    Printed out;
    out.common = comuna;
    out.model = !req.model.empty() ? req.model : findFileAnyCase(req.dataDir, modelName);
    const std::string shownName = !req.model.empty() ? req.model.filename().string() : modelName;
    auto cannotRead = [&] {
        messages.ask(kCaption, "\nNu pot citi modelul " + shownName + "!", MessageKind::Error, kButtonOk);
        return std::nullopt;
    };
    if (modelName.empty() || !readable(out.model)) return cannotRead();

    TRTFReplace rtf;
    rtf.RTFDest = req.document;

    if (!comuna) {
        auto snap = store.queryOne("SELECT * FROM CereriOld WHERE idDisp = ?", Params{Value(req.idDisp)});
        rtf.RTFSursa = out.model;
        if (!rtf.StartDoc()) return cannotRead();
        addOffice(rtf, admin);
        rtf.AddReplace("[NrD]", disp->text("NrD"));
        rtf.AddReplace("[DataD]", dateText(disp->date("DataD")));
        rtf.AddReplace("[DataStart]", dateText(disp->date("DataStart")));
        if (snap) {
            const Row& s = *snap;
            rtf.AddReplace("[DispNrOld]", s.text("NrD"));
            rtf.AddReplace("[DispDataOld]", dateText(s.date("DataD")));
            rtf.AddReplace("[NumeS]", trim(s.text("NUMES")));
            rtf.AddReplace("[PrenumeS]", trim(s.text("PRENUMES")));
            rtf.AddReplace("[NrC]", s.text("NRC"));
            rtf.AddReplace("[DataC]", dateText(s.date("DATAC")));
            rtf.AddReplace("[CNPS]", trim(s.text("CNPS")));
            const bool male = cnp::Sex(trim(s.text("CNPS"))) == "masculin";
            rtf.AddReplace("[dna]", male ? "domnul" : "doamna");
            rtf.AddReplace("[dnei]", male ? "domnului" : "doamnei");
            rtf.AddReplace("[AdresaS]", address(s));
            rtf.AddReplace("[NrPers]", std::to_string(s.integer("NrAdulti") + s.integer("NrCopii")));
            rtf.AddReplace("[AjutFam]", s.text("AjutFam"));
            rtf.AddReplace("[AjutIncl]", s.text("AjutIncl"));
            rtf.AddReplace("[NrOre]",
                           hoursText(worksInDisposition(store, req.idDisp), s.integer("AjutIncl"), admin));
        }
        if (tipD == kind::ModificareTitular) {
            auto prev = store.queryOne("SELECT NUMES, PRENUMES, CNPS FROM CereriOld WHERE idDisp = ?",
                                       Params{Value(disp->integer("idDispOld"))});
            rtf.AddReplace("[NumeSOld]", prev ? trim(prev->text("NUMES")) : std::string());
            rtf.AddReplace("[PrenumeSOld]", prev ? trim(prev->text("PRENUMES")) : std::string());
            rtf.AddReplace("[CNPOld]", prev ? trim(prev->text("CNPS")) : std::string());
        }
        rtf.AddReplace("[QOR]", disp->text("QOR"));
        rtf.AddReplace("[MOTIV]", codes::motivText(trim(disp->text("Motiv"))));
        rtf.AppendBody();
        rtf.EndDoc();
        return out;
    }

    // A common disposition: every disposition of the group with its snapshot.
    const Params group{disp->integer("NrD"), disp->date("DataD") ? Value(*disp->date("DataD")) : Value()};
    store::Rows rows = store.query(
        "SELECT d.idDisp AS idDisp, d.NrD AS NrD, d.DataD AS DataD, d.DataStart AS DataStart, d.Motiv AS Motiv, "
        "d.AjutIncOld AS AjutIncOld, d.AjutFamOld AS AjutFamOld, o.NUMES AS NUMES, o.PRENUMES AS PRENUMES, "
        "o.CNPS AS CNPS, o.NRC AS NRC, o.DATAC AS DATAC, o.AjutIncl AS AjutIncl, o.AjutFam AS AjutFam, "
        "p.NUMES AS NUMESOLD, p.PRENUMES AS PRENUMESOLD, p.CNPS AS CNPSOLD "
        "FROM Dispozitii d JOIN CereriOld o ON o.idDisp = d.idDisp LEFT JOIN CereriOld p ON p.idDisp = d.idDispOld "
        "WHERE d.NrD = ? AND d.DataD = ? AND d.Comuna = 'X' ORDER BY o.NUMES, o.PRENUMES, d.idDisp",
        group);
    std::set<long long> working;
    for (const Row& r : store.query(
             "SELECT DISTINCT a.idDisp AS idDisp FROM AdultiOld a JOIN Dispozitii d ON d.idDisp = a.idDisp "
             "WHERE d.NrD = ? AND d.DataD = ? AND d.Comuna = 'X' AND upper(trim(a.Presteaza)) = 'DA'",
             group))
        working.insert(r.integer("idDisp"));

    // The kind's model, its [N*] row repeated once per application, becomes
    // the copy that is read.
    std::error_code ec;
    std::string modelText;
    try {
        modelText = readWholeFile(out.model);
    } catch (const std::exception&) {
        return cannotRead();
    }
    const int n = static_cast<int>(rows.size());
    std::optional<std::string> repeated = repeatRowText(modelText, "[N*]", n > 0 ? n - 1 : 0);
    if (!repeated) {
        messages.ask(kCaption, "\nModelul " + shownName + " nu are randul de tabel cu [N*]!", MessageKind::Error,
                     kButtonOk);
        return std::nullopt;
    }
    NameIndex names;
    addOffice(names, admin);
    const Row* first = rows.empty() ? nullptr : &rows[0];
    names.AddReplace("[NrD]", first ? first->text("NrD") : disp->text("NrD"));
    names.AddReplace("[DataD]", dateText(first ? first->date("DataD") : disp->date("DataD")));
    names.AddReplace("[DataStart]", dateText(first ? first->date("DataStart") : disp->date("DataStart")));
    names.AddReplace("[NrTit]", std::to_string(n));
    for (int i = 0; i < n; ++i) {
        const Row& r = rows[static_cast<std::size_t>(i)];
        const std::string k = std::to_string(i + 1);
        auto add = [&](std::string_view name, const std::string& value) {
            names.AddReplace("[" + std::string(name) + k + "]", value);
        };
        const std::string motiv = trim(r.text("Motiv"));
        const auto dataStart = r.date("DataStart");
        add("N", k);
        add("NUME", trim(r.text("NUMES")) + " " + trim(r.text("PRENUMES")));
        add("CNP", trim(r.text("CNPS")));
        add("NrD", r.text("NrD"));
        add("DataD", dateText(r.date("DataD")));
        add("AjIn0", r.text("AjutIncOld"));
        add("AjFam0", r.text("AjutFamOld"));
        add("NrC", r.text("NRC") + "/" + dateText(r.date("DATAC")));
        add("AjIn", r.text("AjutIncl"));
        add("AjFam", r.text("AjutFam"));
        add("Luna", dataStart ? formatMonthYear(*dataStart) : std::string());
        add("Motiv", motiv);
        add("Ore", hoursText(working.count(r.integer("idDisp")) > 0, r.integer("AjutIncl"), admin));
        add("Mot3", "-");
        const auto num = wholeNumber(motiv);
        if (!num || *num == 0 || *num == 1 || *num == 3) {
            const long long m = num.value_or(0);
            add("Mot1", m == 0 ? "X" : "-");
            add("Mot2", m == 1 ? "X" : "-");
            add("Mot4", m == 3 ? "X" : "-");
        }
        if (tipD == kind::ModificareTitular) {
            add("NumeOld", trim(r.text("NUMESOLD")) + " " + trim(r.text("PRENUMESOLD")));
            add("CNPOld", trim(r.text("CNPSOLD")));
        }
    }
    // The copy's body is filled line by line with the names each line holds
    // (the same bytes as filling it with every name at once, without
    // scanning every line for every row's names), then written out by the
    // engine like any model. A model the engine writes Unicode values into
    // is filled by the engine itself, every name at once.
    std::optional<std::string> filled = fillModelText(*repeated, names);
    {
        const std::string& text = filled ? *filled : *repeated;
        std::ofstream copy(req.commonCopy, std::ios::binary | std::ios::trunc);
        copy.write(text.data(), static_cast<std::streamsize>(text.size()));
        copy.close();
        if (!copy) {
            fs::remove(req.commonCopy, ec);
            return cannotRead();
        }
    }
    rtf.RTFSursa = req.commonCopy;
    if (!rtf.StartDoc()) return cannotRead();
    if (!filled)
        for (const auto& [name, value] : names.given) rtf.AddReplace(name, value);
    rtf.AppendBody();
    rtf.EndDoc();
    out.rows = n;
    return out;
}

std::optional<std::string> fillCommonModel(std::string_view model, int rows,
                                           const std::vector<std::pair<std::string, std::string>>& names) {
    std::optional<std::string> repeated = repeatRowText(model, "[N*]", rows > 0 ? rows - 1 : 0);
    if (!repeated) return std::nullopt;
    NameIndex index;
    for (const auto& [name, value] : names) index.AddReplace(name, value);
    return fillModelText(*repeated, index);
}

fs::path listDisposition(store::Store& store, const AdminValues& admin, long long idDisp, const fs::path& dataDir,
                         const fs::path& programDir, Messages& messages, DocumentOpener& opener) {
    PrintRequest req;
    req.idDisp = idDisp;
    req.dataDir = dataDir;
    req.document = TempFileName(programDir, "Disp", ".rtf");
    if (req.document.empty()) {
        messages.ask(kCaption, "\nNu pot crea documentul: toate numele Disp0-Disp999 sunt ocupate!",
                     MessageKind::Error, kButtonOk);
        return {};
    }
    auto comuna = store.queryOne("SELECT Comuna FROM Dispozitii WHERE idDisp = ?", Params{Value(idDisp)});
    if (comuna && trim(comuna->text("Comuna")) == "X") {
        req.commonCopy = TempFileName(programDir, "DispC", ".rtf");
        if (req.commonCopy.empty()) {
            messages.ask(kCaption, "\nNu pot crea documentul: toate numele DispC0-DispC999 sunt ocupate!",
                         MessageKind::Error, kButtonOk);
            return {};
        }
    }
    if (!printDisposition(store, admin, req, messages)) return {};
    opener.open(req.document);
    return req.document;
}

}  // namespace qor::decisions
