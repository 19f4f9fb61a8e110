// Restructuring a table (columns added, dropped or resized, deleted rows
// packed away) and opening it exclusively: each rebuilds the file aside and
// renames it over the table.
#include "store/store_impl.h"

namespace qor::store {

// Builds the whole new file in memory. The header carries generation + 1 and a count patched in at
// the end. Each record is decoded, and its values are taken through sourceOf (an old field index,
// or −1 for an empty value), then encoded again. Deleted records keep their flag unless
// dropDeleted is set, in which case they are dropped and counted into removed.
std::string Store::Impl::rebuild(const DbfHeader& oldH, const std::string& recs, const FieldList& newFields, const std::vector<int>& sourceOf, bool dropDeleted, const std::string& table, long long* removed) {
    std::string out = buildHeader(newFields, 0, oldH.generation + 1);
    // The new header is parsed back so encodeRecord has the new offsets and widths.
    DbfHeader nh = parseHeader(out, out.size(), table);
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < oldH.recordCount; ++i) {
        std::string_view rec(recs.data() + std::size_t(i) * oldH.recordLength, oldH.recordLength);
        bool deleted = rec[0] == '*';
        if (deleted && dropDeleted) {
            if (removed) ++*removed;
            continue;
        }
        std::vector<Value> oldVals = decodeRecord(oldH, rec);
        std::vector<Value> vals;
        for (int s : sourceOf) vals.push_back(s >= 0 ? oldVals[static_cast<size_t>(s)] : Value());
        std::string nr = encodeRecord(nh, vals, table);
        if (deleted) nr[0] = '*';
        out += nr;
        ++count;
    }
    // Closes the record area with the 0x1A end byte.
    out.push_back(0x1A);
    char c[4];
    // The count is written little-endian into bytes 4 to 7; for example, 300 = 0x12C is written as
    // 2C 01 00 00.
    for (int i = 0; i < 4; ++i) c[i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    std::memcpy(&out[4], c, 4);
    return out;
}

// The new field goes just before the field named before, matched case-insensitively. It is
// appended when before is empty or names no field. A field already bearing the new name throws,
// even one after the insertion point. Index −1 gives the new column an empty value in every
// record.
void Store::addColumn(std::string_view table, const FieldDef& field, std::string_view before) {
    Table& t = d_->get(table);
    d_->rewrite(t, [&](const DbfHeader& h, const std::string& recs) -> std::optional<std::string> {
        FieldList nf;
        std::vector<int> src;
        bool placed = false;
        for (size_t i = 0; i < h.fields.size(); ++i) {
            if (iequalsAscii(h.fields[i].name, field.name))
                throw StoreError("Campul " + field.name + " exista deja in tabela " + t.name);
            if (!before.empty() && !placed && iequalsAscii(h.fields[i].name, before)) {
                nf.push_back(field);
                src.push_back(-1);
                placed = true;
            }
            nf.push_back(h.fields[i]);
            src.push_back(static_cast<int>(i));
        }
        if (!placed) {
            nf.push_back(field);
            src.push_back(-1);
        }
        return d_->rebuild(h, recs, nf, src, false, t.name, nullptr);
    });
}

// Every field except the one named is kept, with its values carried over by index.
void Store::dropColumn(std::string_view table, std::string_view column) {
    Table& t = d_->get(table);
    d_->rewrite(t, [&](const DbfHeader& h, const std::string& recs) -> std::optional<std::string> {
        FieldList nf;
        std::vector<int> src;
        bool found = false;
        for (size_t i = 0; i < h.fields.size(); ++i) {
            if (iequalsAscii(h.fields[i].name, column)) {
                found = true;
                continue;
            }
            nf.push_back(h.fields[i]);
            src.push_back(static_cast<int>(i));
        }
        if (!found) throw StoreError("Campul " + std::string(column) + " nu exista in tabela " + t.name);
        return d_->rebuild(h, recs, nf, src, false, t.name, nullptr);
    });
}

// Only N and C fields can be resized; a C field always gets 0 decimals. When nothing changes,
// std::nullopt is returned instead of a new file.
void Store::alterColumn(std::string_view table, std::string_view column, int width, int decimals) {
    Table& t = d_->get(table);
    d_->rewrite(t, [&](const DbfHeader& h, const std::string& recs) -> std::optional<std::string> {
        FieldList nf = h.fields;
        std::vector<int> src;
        bool found = false;
        for (size_t i = 0; i < nf.size(); ++i) {
            src.push_back(static_cast<int>(i));
            if (iequalsAscii(nf[i].name, column)) {
                if (nf[i].type != 'N' && nf[i].type != 'C')
                    throw StoreError("Campul " + nf[i].name + " nu poate fi redimensionat");
                nf[i].width = width;
                nf[i].decimals = nf[i].type == 'N' ? decimals : 0;
                found = true;
            }
        }
        if (!found) throw StoreError("Campul " + std::string(column) + " nu exista in tabela " + t.name);
        if (nf == h.fields) return std::nullopt;
        return d_->rebuild(h, recs, nf, src, false, t.name, nullptr);
    });
}

// Returns the number of deleted records removed. When no record carries the deletion flag,
// std::nullopt is returned and removed stays 0.
long long Store::pack(std::string_view table) {
    Table& t = d_->get(table);
    long long removed = 0;
    d_->rewrite(t, [&](const DbfHeader& h, const std::string& recs) -> std::optional<std::string> {
        bool any = false;
        for (std::uint32_t i = 0; i < h.recordCount && !any; ++i) any = recs[std::size_t(i) * h.recordLength] == '*';
        if (!any) return std::nullopt;
        return d_->rebuild(h, recs, h.fields,
                           [&] {
                               std::vector<int> s;
                               for (size_t i = 0; i < h.fields.size(); ++i) s.push_back(static_cast<int>(i));
                               return s;
                           }(),
                           true, t.name, &removed);
    });
    return removed;
}

// Fails if this store already holds the table exclusively, and throws TableBusyError if the
// exclusive lock cannot be had. Once exclusive is set, ensureOpen keeps using this handle even
// after the path names a rebuilt file.
ExclusiveTable Store::openExclusive(std::string_view table) {
    Table& t = d_->get(table);
    d_->ensureOpen(t);
    if (t.exclusive) throw StoreError("Tabela " + t.name + " este deja deschisa exclusiv");
    if (!t.file->lockOpenExclusive())
        throw TableBusyError("Tabela " + t.name +
                             " este folosita de alt utilizator si nu poate fi deschisa exclusiv. "
                             "Inchideti programul pe celelalte calculatoare si incercati din nou.");
    t.exclusive = true;
    return ExclusiveTable(this, Impl::keyOf(t.name));
}

}  // namespace qor::store
