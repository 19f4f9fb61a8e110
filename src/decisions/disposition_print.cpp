/*
 * Prints a disposition from its RTF model. An individual disposition fills the model through the
 * engine, using names from the disposition, its CereriOld snapshot and the office values. A common
 * disposition gathers every common disposition that shares its NrD and DataD, repeats the model's
 * [N*] table row once per application, and numbers each row's names. It writes the filled text to
 * req.commonCopy, and the engine then reads that copy as its model. NameIndex does the
 * line-by-line filling when the model reads as Windows-1250; otherwise the names go to the engine.
 * listDisposition picks the temporary names, prints and opens the result.
 */
#include "decisions/disposition_print.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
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

// Indexed by TipD, so row 0 is empty and TipD 1 to 7 map straight to their rows. Column 0 holds
// the individual model and column 1 the common one; TipD 2 common gives "DRespC.rtf".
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

// Names and values of a common document. Filled by line (the usual way),
// they are kept for filling each line with the names it holds: a table of
// thousands of rows gives tens of thousands of names, kept in two buffers
// and looked up by their small letters. Otherwise they are kept as given, for
// the engine.
class NameIndex {
public:
    explicit NameIndex(bool byLine) : byLine_(byLine) {}

    // In line mode each name is stored once in Windows-1250, unless it is pure ASCII and needs no
    // conversion. Its value is stored already escaped, and a Span records where both lie in the
    // two buffers.
    void AddReplace(std::string_view name, std::string_view value) {
        if (!byLine_) {
            given.emplace_back(name, value);
            return;
        }
        const std::size_t n0 = names_.size(), v0 = values_.size();
        if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            names_.append(name);
        else
            names_.append(utf8ToCp1250(name));
        TRTFReplace::appendEscapedValue(values_, value);
        spans_.push_back({n0, names_.size() - n0, v0, values_.size() - v0});
        // The table was sized for the earlier count, so it is dropped and rebuilt at the next
        // fillInto.
        index_.clear();
    }

    // One body line filled as the engine fills it, with the names it holds,
    // in the order they were added, appended to out.
    void fillInto(std::string& out, std::string_view line) {
        // The index is built lazily, once after the last AddReplace, and is not rebuilt for each
        // line.
        if (index_.empty()) buildIndex();
        picked_.clear();
        // Each '[' is paired with the next ']' and the whole bracketed text is looked up. The
        // search resumes after that '[', so a stray '[' inside a name does not hide a later name.
        for (std::size_t open = line.find('['); open != std::string::npos; open = line.find('[', open + 1)) {
            std::size_t close = line.find(']', open);
            // Without a closing bracket the rest of the line holds no name.
            if (close == std::string::npos) break;
            const std::size_t found = find(line.substr(open, close - open + 1));
            if (found != kNone) picked_.push_back(found);
        }
        if (picked_.empty()) {
            out += line;
            return;
        }
        // Sorting the span numbers restores the order the names were added in. Removing duplicates
        // passes a name that occurs twice on the line only once.
        std::sort(picked_.begin(), picked_.end());
        picked_.erase(std::unique(picked_.begin(), picked_.end()), picked_.end());
        n_.clear();
        v_.clear();
        for (std::size_t i : picked_) {
            n_.push_back(std::string_view(names_).substr(spans_[i].name, spans_[i].nameSize));
            v_.push_back(std::string_view(values_).substr(spans_[i].value, spans_[i].valueSize));
        }
        // The index keeps one name per spelling, so none is multi-valued.
        line_.assign(line);
        TRTFReplace::fillLine(line_, n_.data(), v_.data(), n_.size(), scratch_);
        // Trailing line breaks are cut off because fillSplit appends its own "\r\n" after each
        // line.
        std::size_t end = line_.size();
        while (end > 0 && (line_[end - 1] == '\n' || line_[end - 1] == '\r')) --end;
        out.append(line_, 0, end);
    }

    // The names and values as given (UTF-8), in order, when not filled by line.
    std::vector<std::pair<std::string, std::string>> given;

private:
    struct Span {
        std::size_t name, nameSize, value, valueSize;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
    // The hash works on lower-cased letters so that it agrees with the case-insensitive comparison
    // in find. The last xor-shift folds the high bits into the low bits that the mask keeps.
    static std::size_t hashOf(std::string_view s) {  // FNV-1a over the small letters
        std::uint64_t h = 14695981039346656037ull;
        for (char c : s) h = (h ^ static_cast<unsigned char>(lower(c))) * 1099511628211ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
    std::string_view nameOf(std::size_t i) const {
        return std::string_view(names_).substr(spans_[i].name, spans_[i].nameSize);
    }
    // An open-addressing table of name numbers (+1; 0 is free), at most half
    // full; the first of equal spellings is kept.
    void buildIndex() {
        // The size is a power of two, so masking replaces the modulo. It is at least twice the
        // name count, so a free slot always ends a probe: 100 names give 256 slots.
        std::size_t size = 16;
        while (size < 2 * spans_.size()) size *= 2;
        index_.assign(size, 0);
        for (std::size_t i = 0; i < spans_.size(); ++i) {
            const std::string_view n = nameOf(i);
            // Linear probing moves one slot further, wrapping around, until it reaches a free slot
            // or an equal spelling.
            for (std::size_t at = hashOf(n) & (size - 1);; at = (at + 1) & (size - 1)) {
                if (index_[at] == 0) {
                    index_[at] = static_cast<std::uint32_t>(i + 1);
                    break;
                }
                // A later name with the same spelling, ignoring case, is not entered, so the first
                // value added wins.
                if (iequalsAscii(nameOf(index_[at] - 1), n)) break;
            }
        }
    }
    // The search stops at the first free slot, which marks the key as absent. It relies on
    // buildIndex having run, as fillInto ensures.
    std::size_t find(std::string_view key) const {
        const std::size_t mask = index_.size() - 1;
        for (std::size_t at = hashOf(key) & mask; index_[at] != 0; at = (at + 1) & mask)
            if (iequalsAscii(nameOf(index_[at] - 1), key)) return index_[at] - 1;
        return kNone;
    }

    bool byLine_;
    // names_ and spans_ grow only through AddReplace. index_, picked_, n_, v_, line_ and scratch_
    // are reused from line to line to avoid new allocations.
    std::string names_, values_;  // Windows-1250; values escaped
    std::vector<Span> spans_;
    std::vector<std::uint32_t> index_;
    std::vector<std::size_t> picked_;
    std::vector<std::string_view> n_, v_;
    std::string line_, scratch_;
};

// The text of a model as the engine reads it, its body filled logical line
// by logical line, handed to put in pieces (put may clear what it is given).
template <class Put>
void fillSplit(const TRTFReplace::Lines& split, NameIndex& names, Put&& put) {
    // Text is handed on in pieces of about 1 MiB. The extra 64 KiB reserved covers the last line
    // that pushes a piece past the limit.
    constexpr std::size_t kPiece = 1 << 20;
    const std::vector<std::string_view>& lines = split.body;
    std::string piece;
    piece.reserve(kPiece + (1 << 16));
    // The header is passed through unfilled, and only body lines are searched for names.
    piece += split.header;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        names.fillInto(piece, lines[i]);
        // After the last body line comes the closing brace of the RTF group.
        if (i + 1 == lines.size()) piece += "}";
        piece += "\r\n";
        // put may clear the piece, so it is cleared here in any case before filling goes on.
        if (piece.size() >= kPiece) {
            put(piece);
            piece.clear();
        }
    }
    put(piece);
}

// True when the body of the split text is filled by line: a document that
// reads its bytes as Windows-1250 (otherwise the engine writes the values as
// Unicode escapes).
bool fillsByLine(const TRTFReplace::Lines& split) { return split.ok && TRTFReplace::readsAsCp1250(split.header); }

// This is a template because it fills both the engine (TRTFReplace) and a NameIndex, which share
// the AddReplace call.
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
    // A household with nobody working gets "0" hours. AjutIncl is a whole amount and is scaled by
    // kFixedOne into the Fixed that workHours takes.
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
    // The prefixes follow the same rules as applicantAddress: parts that are empty after trimming
    // are skipped, and the final trim removes the leading space.
    for (auto [prefix, col] : kParts) {
        std::string v = trim(r.text(col));
        if (!v.empty()) s += std::string(prefix) + v;
    }
    return trim(s);
}

// A Motiv that reads as a whole number (any number of digits).
std::optional<long long> wholeNumber(std::string_view motiv) {
    std::string_view t = trimView(motiv);
    // The limit of 18 digits keeps the value below the long long range. " 3 " gives 3, while "3a",
    // "" and 19 digits give nullopt.
    if (t.empty() || t.size() > 18) return std::nullopt;
    long long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

bool worksInDisposition(store::Store& store, long long idDisp) {
    // Presteaza counts whatever its case and surrounding spaces; one adult answering DA is enough.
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
    // An unknown TipD gives an empty name, which printDisposition reports as an unreadable model.
    if (tipD < 1 || tipD > 7) return {};
    return kModels[tipD][comuna ? 1 : 0];
}

fs::path findFileAnyCase(const fs::path& dir, std::string_view name) {
    std::error_code ec;
    // The exact spelling is tried first. Only when it is missing is the folder scanned
    // case-insensitively. A listing error ends the scan, and the result is then an empty path.
    if (fs::exists(dir / std::string(name), ec)) return dir / std::string(name);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (iequalsAscii(it->path().filename().string(), name)) return it->path();
    return {};
}

std::optional<Printed> printDisposition(store::Store& store, const AdminValues& admin, const PrintRequest& req,
                                        Messages& messages) {
    // Everything else depends on this row, so a missing disposition stops the print before any
    // model is opened.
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
    // A model chosen by the caller replaces the data folder's file. The error messages then name
    // the chosen file rather than the standard model name.
    out.model = !req.model.empty() ? req.model : findFileAnyCase(req.dataDir, modelName);
    const std::string shownName = !req.model.empty() ? req.model.filename().string() : modelName;
    auto cannotRead = [&] {
        messages.ask(kCaption, "\nNu pot citi modelul " + shownName + "!", MessageKind::Error, kButtonOk);
        return std::nullopt;
    };
    // An empty model name (TipD outside 1 to 7) and a model that cannot be read get the same
    // message.
    if (modelName.empty() || !readable(out.model)) return cannotRead();

    TRTFReplace rtf;
    rtf.RTFDest = req.document;

    if (!comuna) {
        // The snapshot may be missing. The applicant's names are then not added, while the office,
        // disposition and Motiv names are still added.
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
            // NrPers is the snapshot's adults plus children, for example 2 + 3 gives "5".
            rtf.AddReplace("[NrPers]", std::to_string(s.integer("NrAdulti") + s.integer("NrCopii")));
            rtf.AddReplace("[AjutFam]", s.text("AjutFam"));
            rtf.AddReplace("[AjutIncl]", s.text("AjutIncl"));
            rtf.AddReplace("[NrOre]",
                           hoursText(worksInDisposition(store, req.idDisp), s.integer("AjutIncl"), admin));
        }
        if (tipD == kind::ModificareTitular) {
            // The former holder is read from the snapshot of the previous disposition (idDispOld).
            // When that snapshot is missing, the three names are filled with empty text.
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
    // The former holder only for a change of holder; whether a member works
    // from the group's snapshots.
    const bool formerHolder = tipD == kind::ModificareTitular;
    // The name order, with idDisp breaking ties, decides which application gets row 1, 2 and so
    // on. The LEFT JOIN keeps a row even when its former holder's snapshot is missing, leaving
    // those columns empty.
    store::Rows rows = store.query(
        std::string("SELECT d.idDisp AS idDisp, d.NrD AS NrD, d.DataD AS DataD, d.DataStart AS DataStart, "
                    "d.Motiv AS Motiv, d.AjutIncOld AS AjutIncOld, d.AjutFamOld AS AjutFamOld, o.NUMES AS NUMES, "
                    "o.PRENUMES AS PRENUMES, o.CNPS AS CNPS, o.NRC AS NRC, o.DATAC AS DATAC, "
                    "o.AjutIncl AS AjutIncl, o.AjutFam AS AjutFam") +
            (formerHolder ? ", p.NUMES AS NUMESOLD, p.PRENUMES AS PRENUMESOLD, p.CNPS AS CNPSOLD " : " ") +
            "FROM Dispozitii d JOIN CereriOld o ON o.idDisp = d.idDisp " +
            (formerHolder ? "LEFT JOIN CereriOld p ON p.idDisp = d.idDispOld " : "") +
            "WHERE d.NrD = ? AND d.DataD = ? AND d.Comuna = 'X' ORDER BY o.NUMES, o.PRENUMES, d.idDisp",
        group);
    // One query collects the group's dispositions that have a working adult, rather than running
    // worksInDisposition for each row.
    std::set<long long> working;
    for (const Row& r : store.query(
             "SELECT DISTINCT idDisp FROM AdultiOld WHERE idDisp IN (SELECT idDisp FROM Dispozitii "
             "WHERE NrD = ? AND DataD = ? AND Comuna = 'X') AND upper(trim(Presteaza)) = 'DA'",
             group))
        working.insert(r.integer("idDisp"));

    // The kind's model, its [N*] row repeated once per application, becomes
    // the copy that is read.
    std::error_code ec;
    std::string modelText;
    try {
        // A read failure is reported like a missing model.
        modelText = readWholeFile(out.model);
    } catch (const std::exception&) {
        return cannotRead();
    }
    const int n = static_cast<int>(rows.size());
    // The model already contains one [N*] row, so n - 1 copies are added: 5 applications add 4
    // rows, and an empty group adds none. nullopt means the model has no such row.
    std::optional<std::string> repeated = repeatRowText(modelText, "[N*]", n > 0 ? n - 1 : 0);
    if (!repeated) {
        messages.ask(kCaption, "\nModelul " + shownName + " nu are randul de tabel cu [N*]!", MessageKind::Error,
                     kButtonOk);
        return std::nullopt;
    }
    const TRTFReplace::Lines split = TRTFReplace::modelLines(*repeated);
    NameIndex names(fillsByLine(split));
    addOffice(names, admin);
    // The heading names come from the first row in name order. With no rows they fall back to the
    // disposition that was asked for.
    const Row* first = rows.empty() ? nullptr : &rows[0];
    names.AddReplace("[NrD]", first ? first->text("NrD") : disp->text("NrD"));
    names.AddReplace("[DataD]", dateText(first ? first->date("DataD") : disp->date("DataD")));
    names.AddReplace("[DataStart]", dateText(first ? first->date("DataStart") : disp->date("DataStart")));
    names.AddReplace("[NrTit]", std::to_string(n));
    for (int i = 0; i < n; ++i) {
        const Row& r = rows[static_cast<std::size_t>(i)];
        // Each name gets the row number as a suffix, so the third row fills [NUME3], [CNP3] and so
        // on.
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
        // NrC is joined with its date: "12/05.03.2024" style, number then dd.MM.yyyy.
        add("NrC", r.text("NRC") + "/" + dateText(r.date("DATAC")));
        add("AjIn", r.text("AjutIncl"));
        add("AjFam", r.text("AjutFam"));
        add("Luna", dataStart ? formatMonthYear(*dataStart) : std::string());
        add("Motiv", motiv);
        add("Ore", hoursText(working.count(r.integer("idDisp")) > 0, r.integer("AjutIncl"), admin));
        // Mot3 is always "-". Mot1, Mot2 and Mot4 mark Motiv 0, 1 and 3, with a non-numeric Motiv
        // counting as 0. Any other number, such as 2, adds none of the three names.
        add("Mot3", "-");
        const auto num = wholeNumber(motiv);
        if (!num || *num == 0 || *num == 1 || *num == 3) {
            const long long m = num.value_or(0);
            add("Mot1", m == 0 ? "X" : "-");
            add("Mot2", m == 1 ? "X" : "-");
            add("Mot4", m == 3 ? "X" : "-");
        }
        // These columns exist only when the query selected them, which it does only for a change
        // of holder.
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
    const bool byLine = fillsByLine(split);
    {
        // The copy is opened in binary mode so the RTF bytes and "\r\n" line ends are written
        // unchanged. Truncating drops anything left from an earlier print of the same name.
        std::ofstream copy(req.commonCopy, std::ios::binary | std::ios::trunc);
        auto put = [&copy](std::string& piece) { copy.write(piece.data(), static_cast<std::streamsize>(piece.size())); };
        // In line mode the copy is already filled. Otherwise the repeated but unfilled text is
        // written, and its names reach the engine through given below.
        if (byLine) fillSplit(split, names, put);
        else put(*repeated);
        copy.close();
        // After a failed write the partial copy is removed, and the failure is shown as an
        // unreadable model.
        if (!copy) {
            fs::remove(req.commonCopy, ec);
            return cannotRead();
        }
    }
    // The engine reads the copy as its model. In line mode given is empty, so the engine adds no
    // names of its own.
    rtf.RTFSursa = req.commonCopy;
    if (!rtf.StartDoc()) return cannotRead();
    for (const auto& [name, value] : names.given) rtf.AddReplace(name, value);
    rtf.AppendBody();
    rtf.EndDoc();
    // rows counts the applications listed, which is 0 for an empty group.
    out.rows = n;
    return out;
}

// This is the line-mode fill on its own, without store or engine. It returns nullopt when the
// model has no [N*] row or does not read as Windows-1250.
std::optional<std::string> fillCommonModel(std::string_view model, int rows,
                                           const std::vector<std::pair<std::string, std::string>>& names) {
    std::optional<std::string> repeated = repeatRowText(model, "[N*]", rows > 0 ? rows - 1 : 0);
    if (!repeated) return std::nullopt;
    const TRTFReplace::Lines split = TRTFReplace::modelLines(*repeated);
    if (!fillsByLine(split)) return std::nullopt;
    NameIndex index(true);
    for (const auto& [name, value] : names) index.AddReplace(name, value);
    std::string filled;
    fillSplit(split, index, [&filled](std::string& piece) { filled += piece; });
    return filled;
}

fs::path listDisposition(store::Store& store, const AdminValues& admin, long long idDisp, const fs::path& dataDir,
                         const fs::path& programDir, Messages& messages, DocumentOpener& opener) {
    PrintRequest req;
    req.idDisp = idDisp;
    req.dataDir = dataDir;
    // TempFileName returns empty when every Disp name is taken, and the print stops before
    // anything is read.
    req.document = TempFileName(programDir, "Disp", ".rtf");
    if (req.document.empty()) {
        messages.ask(kCaption, "\nNu pot crea documentul: toate numele Disp0-Disp999 sunt ocupate!",
                     MessageKind::Error, kButtonOk);
        return {};
    }
    // The copy's name is needed only for a common disposition. A missing row skips it, and
    // printDisposition then reports the missing disposition.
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
    // The document is opened only after a successful print. The same path is returned so the
    // caller can use it.
    opener.open(req.document);
    return req.document;
}

}  // namespace qor::decisions
