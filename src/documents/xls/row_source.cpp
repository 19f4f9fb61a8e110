/*
 * Keeps a table of records as one text pool plus per-field slots of offset, length and optional
 * number. addRecord copies the given values into the pool and the slot array. readTsvRows instead
 * keeps the whole tab-separated text as the pool, checks every line once and records only each
 * line's place. slot() then parses that line again into the line_ cache when the cursor asks for
 * it. Offsets are 32-bit, which is why the pool is capped at kMaxPool.
 */
#include "documents/xls/row_source.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "core/text.h"
#include "documents/xls/prefault.h"
#include "documents/xls/xls_error.h"

namespace qor::xls {
namespace {

constexpr std::size_t kMaxPool = std::numeric_limits<std::uint32_t>::max();

// The values of one data line (at `at` in the text): their places and
// numbers. Throws XlsError naming the line for a bad value.
template <class Slot>
void readLine(std::string_view text, std::size_t at, std::size_t len, std::size_t lineNo,
              const std::vector<TableRowSource::Field>& fields, Slot* out) {
    std::string_view line = text.substr(at, len);
    const std::size_t nf = fields.size();
    // n fields allow at most n - 1 tabs. With 3 fields, a line with 3 tabs is refused, while a
    // line with one tab leaves the third slot as reset.
    if (static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')) >= nf)
        throw XlsError("Linia " + std::to_string(lineNo) + ": are mai multe valori decat campuri.");
    for (std::size_t f = 0; f < nf; ++f) out[f] = Slot();
    std::size_t start = 0;
    for (std::size_t f = 0;; ++f) {
        std::size_t tab = line.find('\t', start);
        std::string_view c = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        Slot& s = out[f];
        // The slot points at the raw cell, spaces included; only the number is read from the
        // trimmed text.
        s.off = static_cast<std::uint32_t>(at + start);
        s.len = static_cast<std::uint32_t>(c.size());
        std::string_view t = trimView(c);
        // An empty or blank cell gets no number, even in a Number or Date field.
        if (fields[f].type != FieldType::Text && !t.empty()) {
            if (fields[f].type == FieldType::Number) {
                double d = 0;
                auto r = std::from_chars(t.data(), t.data() + t.size(), d);
                if (r.ec != std::errc() || r.ptr != t.data() + t.size())
                    throw XlsError("Linia " + std::to_string(lineNo) + ": \"" + std::string(c) + "\" nu este un numar.");
                s.number = d;
            } else {
                auto dt = parseIsoDate(t);
                if (!dt)
                    throw XlsError("Linia " + std::to_string(lineNo) + ": \"" + std::string(c) +
                                   "\" nu este o data AAAA-LL-ZZ.");
                s.number = toDayNumber(*dt);
            }
            s.hasNumber = 1;
        }
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
}

}  // namespace

namespace {

// Room for n more items in v, doubling; the part of the fresh memory that
// the items already there are moved into is faulted in at once.
template <class V>
void roomFor(V& v, std::size_t n) {
    if (v.size() + n <= v.capacity()) return;
    V grown;
    // Growth at least doubles, so repeated single additions stay amortized constant.
    grown.reserve(std::max(v.capacity() * 2, v.size() + n));
    // Only the bytes that the old items are moved into are prefaulted; the rest is touched when it
    // is appended.
    prefault(grown.data(), v.size() * sizeof(*v.data()));
    grown.insert(grown.end(), std::make_move_iterator(v.begin()), std::make_move_iterator(v.end()));
    v.swap(grown);
}

}  // namespace

void TableRowSource::addRecord(const std::vector<Value>& values) {
    Rec r;
    // off indexes the record's first slot in values_; its other fields follow it in order.
    r.off = static_cast<std::uint32_t>(values_.size());
    const std::size_t nf = fields_.size(), given = std::min(values.size(), nf);
    roomFor(values_, nf);
    roomFor(recs_, 1);
    std::size_t text = 0;
    for (std::size_t f = 0; f < given; ++f) text += values[f].text.size();
    roomFor(pool_, text);
    for (std::size_t f = 0; f < nf; ++f) {
        Slot s;
        s.off = static_cast<std::uint32_t>(pool_.size());
        // Values past the field count are ignored. A missing value gets a slot placed at the
        // pool's current end, with nothing appended.
        if (f < given) {
            const Value& v = values[f];
            if (pool_.size() + v.text.size() > kMaxPool || values_.size() >= kMaxPool)
                throw XlsError("Datele sunt prea mari.");
            s.len = static_cast<std::uint32_t>(v.text.size());
            s.hasNumber = v.number.has_value();
            s.number = v.number.value_or(0);
            pool_.append(v.text);
        } else if (values_.size() >= kMaxPool) {
            throw XlsError("Datele sunt prea mari.");
        }
        values_.push_back(s);
    }
    recs_.push_back(r);
}

const TableRowSource::Slot& TableRowSource::slot(std::size_t f) const {
    if (f >= fields_.size()) throw std::out_of_range("TableRowSource: camp inexistent");
    const Rec& r = recs_[pos_];
    if (!r.fromLine) return values_[r.off + f];
    if (linePos_ != pos_) {
        line_.resize(fields_.size());
        readLine(pool_, r.off, r.len, pos_ + 2, fields_, line_.data());  // checked when read
        linePos_ = pos_;
    }
    return line_[f];
}

std::string TableRowSource::text(std::size_t f) const {
    if (eof()) return {};
    const Slot& s = slot(f);
    return pool_.substr(s.off, s.len);
}

std::string_view TableRowSource::textView(std::size_t f, std::string&) const {
    if (eof()) return {};
    const Slot& s = slot(f);
    // A view into pool_, valid until the source changes; the buffer is not used.
    return std::string_view(pool_).substr(s.off, s.len);
}

std::optional<double> TableRowSource::number(std::size_t f) const {
    if (eof()) return std::nullopt;
    const Slot& s = slot(f);
    // nullopt for a cell without a parsed or given number, such as a blank cell or a text field
    // read from a line.
    if (!s.hasNumber) return std::nullopt;
    return s.number;
}

TableRowSource readTsvRows(std::string text) {
    if (text.size() > kMaxPool) throw XlsError("Fisierul de date este prea mare.");
    // Lines without their CR; the empty lines at the end do not count.
    std::vector<std::string_view> lines;
    {
        std::string_view all = text;
        std::size_t start = 0;
        for (;;) {
            std::size_t nl = all.find('\n', start);
            std::string_view line = all.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
            // Lines end at LF and a CR before it is dropped. An empty line in the middle still
            // becomes a record.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            lines.push_back(line);
            if (nl == std::string_view::npos) break;
            start = nl + 1;
        }
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.empty()) throw XlsError("Fisierul de date este gol (lipseste linia cu numele campurilor).");
    std::vector<TableRowSource::Field> fields;
    for (const std::string& h : split(lines[0], '\t')) {
        // The last colon splits the name from the type, so a name may hold colons. The type is
        // trimmed and upper-cased, so Price:n is a Number field.
        std::size_t colon = h.rfind(':');
        std::string type = colon == std::string::npos ? "" : asciiUpper(trim(h.substr(colon + 1)));
        std::string name = colon == std::string::npos ? "" : trim(h.substr(0, colon));
        if (name.empty() || (type != "C" && type != "N" && type != "D"))
            throw XlsError("Linia 1: campul \"" + h + "\" trebuie scris NUME:C, NUME:N sau NUME:D.");
        fields.push_back({name, type == "C" ? FieldType::Text : type == "N" ? FieldType::Number : FieldType::Date});
    }
    TableRowSource src(fields);
    // Every line is checked now; its values are read again when the cursor
    // gets there, from the text kept as it is.
    src.recs_.reserve(lines.size() - 1);
    src.line_.resize(fields.size());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        TableRowSource::Rec r;
        // Offsets are taken relative to text, so they stay right after text is moved into pool_.
        r.off = static_cast<std::uint32_t>(lines[i].data() - text.data());
        r.len = static_cast<std::uint32_t>(lines[i].size());
        r.fromLine = 1;
        // line_ serves as scratch space here; any bad value throws before the source is returned.
        readLine(text, r.off, r.len, i + 1, fields, src.line_.data());
        src.recs_.push_back(r);
    }
    src.pool_ = std::move(text);
    return src;
}

}  // namespace qor::xls
