#include "documents/xls/row_source.h"

#include <charconv>

#include "core/text.h"
#include "documents/xls/xls_error.h"

namespace qor::xls {

void TableRowSource::addRecord(std::vector<Value> values) {
    values.resize(fields_.size());
    rows_.push_back(std::move(values));
}

std::string TableRowSource::text(std::size_t f) const {
    if (eof()) return {};
    return rows_[pos_].at(f).text;
}

std::optional<double> TableRowSource::number(std::size_t f) const {
    if (eof()) return std::nullopt;
    return rows_[pos_].at(f).number;
}

TableRowSource readTsvRows(const std::string& text) {
    std::vector<std::string> lines = split(text, '\n');
    for (auto& l : lines)
        if (!l.empty() && l.back() == '\r') l.pop_back();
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
    TableRowSource src(fields);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> cells = split(lines[i], '\t');
        if (cells.size() > fields.size())
            throw XlsError("Linia " + std::to_string(i + 1) + ": are mai multe valori decat campuri.");
        std::vector<TableRowSource::Value> values(fields.size());
        for (std::size_t f = 0; f < cells.size(); ++f) {
            const std::string& c = cells[f];
            values[f].text = c;
            std::string t = trim(c);
            if (fields[f].type == FieldType::Text || t.empty()) continue;
            if (fields[f].type == FieldType::Number) {
                double d = 0;
                auto r = std::from_chars(t.data(), t.data() + t.size(), d);
                if (r.ec != std::errc() || r.ptr != t.data() + t.size())
                    throw XlsError("Linia " + std::to_string(i + 1) + ": \"" + c + "\" nu este un numar.");
                values[f].number = d;
            } else {
                auto dt = parseIsoDate(t);
                if (!dt) throw XlsError("Linia " + std::to_string(i + 1) + ": \"" + c + "\" nu este o data AAAA-LL-ZZ.");
                values[f].number = toDayNumber(*dt);
            }
        }
        src.addRecord(std::move(values));
    }
    return src;
}

}  // namespace qor::xls
