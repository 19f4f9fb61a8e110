#include "documents/xls/row_source.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/text.h"
#include "documents/xls/xls_error.h"

namespace qor::xls {

void TableRowSource::addText(Slot& s, std::string_view text) {
    if (pool_.size() + text.size() > std::numeric_limits<std::uint32_t>::max() || text.size() >= (1u << 31))
        throw XlsError("Datele sunt prea mari.");
    s.off = static_cast<std::uint32_t>(pool_.size());
    s.len = static_cast<std::uint32_t>(text.size());
    pool_.append(text);
}

void TableRowSource::addRecord(std::vector<Value> values) {
    values.resize(fields_.size());
    for (const Value& v : values) {
        Slot s;
        addText(s, v.text);
        s.hasNumber = v.number.has_value();
        s.number = v.number.value_or(0);
        values_.push_back(s);
    }
    ++count_;
}

const TableRowSource::Slot& TableRowSource::slot(std::size_t f) const {
    if (f >= fields_.size()) throw std::out_of_range("TableRowSource: camp inexistent");
    return values_[pos_ * fields_.size() + f];
}

std::string TableRowSource::text(std::size_t f) const {
    if (eof()) return {};
    const Slot& s = slot(f);
    return pool_.substr(s.off, s.len);
}

std::optional<double> TableRowSource::number(std::size_t f) const {
    if (eof()) return std::nullopt;
    const Slot& s = slot(f);
    if (!s.hasNumber) return std::nullopt;
    return s.number;
}

TableRowSource readTsvRows(std::string text) {
    // Lines without their CR; the empty lines at the end do not count.
    std::vector<std::string_view> lines;
    {
        std::string_view all = text;
        std::size_t start = 0;
        for (;;) {
            std::size_t nl = all.find('\n', start);
            std::string_view line = all.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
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
        std::size_t colon = h.rfind(':');
        std::string type = colon == std::string::npos ? "" : asciiUpper(trim(h.substr(colon + 1)));
        std::string name = colon == std::string::npos ? "" : trim(h.substr(0, colon));
        if (name.empty() || (type != "C" && type != "N" && type != "D"))
            throw XlsError("Linia 1: campul \"" + h + "\" trebuie scris NUME:C, NUME:N sau NUME:D.");
        fields.push_back({name, type == "C" ? FieldType::Text : type == "N" ? FieldType::Number : FieldType::Date});
    }
    const std::size_t nf = fields.size();
    TableRowSource src(fields);
    // The values keep their texts where they are in the file's text.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw XlsError("Fisierul de date este prea mare.");
    src.values_.reserve((lines.size() - 1) * nf);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')) >= nf)
            throw XlsError("Linia " + std::to_string(i + 1) + ": are mai multe valori decat campuri.");
        std::size_t first = src.values_.size();
        src.values_.resize(first + nf);
        std::size_t f = 0, start = 0;
        for (;; ++f) {
            std::size_t tab = line.find('\t', start);
            std::string_view c = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
            TableRowSource::Slot& s = src.values_[first + f];
            s.off = static_cast<std::uint32_t>(c.data() - text.data());
            s.len = static_cast<std::uint32_t>(c.size());
            std::string_view t = trimView(c);
            if (fields[f].type != FieldType::Text && !t.empty()) {
                if (fields[f].type == FieldType::Number) {
                    double d = 0;
                    auto r = std::from_chars(t.data(), t.data() + t.size(), d);
                    if (r.ec != std::errc() || r.ptr != t.data() + t.size())
                        throw XlsError("Linia " + std::to_string(i + 1) + ": \"" + std::string(c) + "\" nu este un numar.");
                    s.number = d;
                } else {
                    auto dt = parseIsoDate(t);
                    if (!dt)
                        throw XlsError("Linia " + std::to_string(i + 1) + ": \"" + std::string(c) +
                                       "\" nu este o data AAAA-LL-ZZ.");
                    s.number = toDayNumber(*dt);
                }
                s.hasNumber = 1;
            }
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        ++src.count_;
    }
    src.pool_ = std::move(text);
    return src;
}

}  // namespace qor::xls
