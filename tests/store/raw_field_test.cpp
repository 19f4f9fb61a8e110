// Loading decodes each field straight from the record bytes; it must give
// what the general decoding gives for the same bytes, on the odd fields
// office files hold as well as on the plain ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>

#include "store/dbf_table.h"
#include "store/raw_field.h"
#include "store/sql_functions.h"
#include "store/store.h"
#include "test_support.h"

using namespace qor;
using namespace qor::store;
using qor::test::TempDir;

namespace {

FieldDef fd(const char* name, char type, int width, int decimals) { return FieldDef{name, type, width, decimals}; }

// The value the mirror holds, as a Value, for comparing with decodeField.
Value asValue(const FieldDef& f, const MirrorField& m) {
    switch (m.kind) {
        case MirrorField::Int: return Value(static_cast<long long>(m.i));
        case MirrorField::Real: return Value(m.d);
        case MirrorField::Text:
            if (f.type == 'D') return Value::date(parseIsoDate(m.text));
            return Value(std::string(m.text));
        default: return Value();
    }
}

// Same value, same type; reals to the bit (the sign of a zero included).
void expectSame(const Value& got, const Value& want, const std::string& what) {
    ASSERT_EQ(got.storage().index(), want.storage().index()) << what << " got " << got.toText();
    if (want.isReal()) {
        const double a = std::get<double>(got.storage()), b = std::get<double>(want.storage());
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << what << " " << a << " vs " << b;
    } else {
        EXPECT_EQ(got, want) << what;
    }
}

const FieldDef kN0 = fd("N", 'N', 12, 0), kN2 = fd("S", 'N', 12, 2), kF = fd("F", 'F', 20, 5),
               kD = fd("D", 'D', 8, 0), kC = fd("C", 'C', 20, 0), kL = fd("L", 'L', 1, 0);

struct Case {
    FieldDef f;
    std::string raw;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> c = {
        {kN0, "          42"}, {kN0, "         -42"}, {kN0, "           0"}, {kN0, "          -0"},
        {kN0, "            "}, {kN0, "     ***    "}, {kN0, "          +5"}, {kN0, "         1e3"},
        {kN0, "         12."}, {kN0, "         .50"}, {kN0, "      12.000"}, {kN0, "      12.500"},
        {kN0, "  -   5     "}, {kN0, "\t         7"}, {kN0, "12 34       "}, {kN0, "           -"},
        {kN0, "123456789012"}, {kN0, "       -0.00"}, {kN0, "1.2.3       "}, {kN0, std::string("\0\0\0\0\0\0\0\0\0\0\0\0", 12)},
        {kN2, "       12.50"}, {kN2, "        0.10"}, {kN2, "       -0.00"}, {kN2, "        3.00"},
        {kN2, "     -123.45"}, {kN2, "         .05"}, {kN2, "1234567890.1"}, {kN2, "          12"},
        {kF, "   0.30000000000000"}, {kF, "  123456789012.34567"}, {kF, " 999999999999999.9  "},
        {kF, "   -0.12345678901234"}, {kF, "     1234567890123456"}, {kF, " 9223372036854775807"},
        {kF, "  0.1234567890123456"},
        {kD, "20240229"}, {kD, "20230229"}, {kD, "00000000"}, {kD, "        "}, {kD, "2024 1 5"},
        {kD, "19991231"}, {kD, "00010101"}, {kD, "20241301"}, {kD, "2024-1-5"}, {kD, "20241232"},
        {kC, "Pop                 "}, {kC, "                    "}, {kC, ""},
        {kC, std::string("Ana\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20)}, {kC, "\xAA" "tefan \xDE" "uc\xE3 \xE2\xEE\xBA\xFE   "},
        {kC, "a       b           "}, {kC, "x  \x81\x83\x88\x98     end"}, {kC, std::string("  \0 mid \0       ", 16)},
        {kL, "T"}, {kL, " "},
    };
    return c;
}

TEST(MirrorField, GivesWhatTheGeneralDecodingGives) {
    std::string buf;
    for (const auto& c : cases()) {
        const std::string what = std::string(1, c.f.type) + std::to_string(c.f.decimals) + " [" + c.raw + "]";
        expectSame(asValue(c.f, mirrorField(c.f, c.raw, buf)), decodeField(c.f, c.raw), what);
    }
    // Many numbers with and without decimals, against reading the text.
    std::mt19937_64 rng(1234);
    for (int i = 0; i < 20000; ++i) {
        const int decimals = static_cast<int>(rng() % 6);
        const FieldDef f = fd("N", 'N', 18, decimals);
        const long long whole = static_cast<long long>(rng() % 1000000000000ULL) * (rng() % 2 ? 1 : -1);
        std::string text = std::to_string(whole / (decimals ? 1000 : 1));
        if (decimals) {
            std::string frac = std::to_string(rng() % 1000000);
            frac.resize(static_cast<size_t>(decimals), '0');
            text += "." + frac;
        }
        const std::string raw = std::string(18 - std::min<size_t>(18, text.size()), ' ') + text;
        expectSame(asValue(f, mirrorField(f, raw, buf)), decodeField(f, raw), raw);
    }
}

// A value as a column of the mirror keeps it: a number with decimals is a
// REAL column, which holds whole numbers as reals and has no negative zero.
Value asColumnKeepsIt(const FieldDef& f, const Value& v) {
    if ((f.type != 'N' && f.type != 'F') || f.decimals == 0) return v;
    if (v.isInt()) return Value(static_cast<double>(v.toInt()));
    if (v.isReal() && v.toDouble() == 0) return Value(0.0);
    return v;
}

// A whole table loaded through SQL gives what decodeRecord gives for the
// same bytes, row by row.
TEST(MirrorField, LoadedTableEqualsTheRecordsDecoded) {
    TempDir dir;
    const FieldList fields = {kN0, kN2, kF, kD, kC, kL};
    std::vector<std::string> recs;
    // Enough records for several chunks of reading: texts handed over
    // without a copy must not outlive the chunk they point into.
    const size_t n = 8000;
    // Each record takes the i-th case of each field's type, cycling.
    std::vector<std::vector<std::string>> mine(fields.size());
    for (size_t k = 0; k < fields.size(); ++k)
        for (const auto& c : cases())
            if (c.f == fields[k]) {
                std::string raw = c.raw;
                raw.resize(static_cast<size_t>(fields[k].width), ' ');
                mine[k].push_back(raw);
            }
    for (size_t i = 0; i < n; ++i) {
        std::string r = i % 997 == 3 ? "*" : " ";  // some deleted records
        for (size_t k = 0; k < fields.size(); ++k) r += mine[k][i % mine[k].size()];
        recs.push_back(r);
    }
    // The header as an office program writes it (F and L fields included).
    std::string file(32, '\0');
    file[0] = '\x03';
    file[1] = 124;
    file[2] = 12;
    file[3] = 13;
    const auto put = [&](size_t at, std::uint32_t v, int bytes) {
        for (int b = 0; b < bytes; ++b) file[at + static_cast<size_t>(b)] = static_cast<char>((v >> (8 * b)) & 0xFF);
    };
    int recordLength = 1;
    for (const FieldDef& f : fields) recordLength += f.width;
    put(4, static_cast<std::uint32_t>(n), 4);
    put(8, static_cast<std::uint32_t>(32 + 32 * fields.size() + 1), 2);
    put(10, static_cast<std::uint32_t>(recordLength), 2);
    file[29] = '\xC8';
    for (const FieldDef& f : fields) {
        std::string d(32, '\0');
        std::memcpy(d.data(), f.name.data(), f.name.size());
        d[11] = f.type;
        d[16] = static_cast<char>(f.width);
        d[17] = static_cast<char>(f.decimals);
        file += d;
    }
    file += '\x0D';
    for (const auto& r : recs) file += r;
    file += '\x1A';
    {
        std::ofstream o(dir.path() / "Probe.dbf", std::ios::binary);
        o << file;
    }
    const DbfHeader h = parseHeader(file, file.size(), "Probe.dbf");
    Store s(dir.path());
    const Rows all = s.query("SELECT rowid, N, S, F, D, C, L FROM Probe ORDER BY rowid");
    const size_t live = n - (n - 3 + 996) / 997;
    ASSERT_EQ(all.size(), live);
    for (const Row& row : all) {
        const auto rec = static_cast<size_t>(row[0].toInt()) - 1;
        const std::vector<Value> want = decodeRecord(h, recs[rec]);
        for (size_t k = 0; k < fields.size(); ++k)
            expectSame(row[k + 1], asColumnKeepsIt(fields[k], want[k]), "record " + std::to_string(rec + 1) + " field " + fields[k].name);
    }
    // Only some columns, then the rest: the second load keeps the first.
    Store narrow(dir.path());
    EXPECT_EQ(narrow.query("SELECT C FROM Probe ORDER BY rowid").size(), live);
    const Rows later = narrow.query("SELECT rowid, N, S, F, D, C, L FROM Probe ORDER BY rowid");
    ASSERT_EQ(later.size(), live);
    for (size_t i = 0; i < later.size(); ++i)
        for (size_t k = 0; k < later[i].size(); ++k) expectSame(later[i][k], all[i][k], "narrow " + std::to_string(i));
}

// Rows handed one by one reuse their values: a column whose type and length
// change from row to row still gives each row's own value.
TEST(MirrorField, RowsHandedOneByOneKeepTheirOwnValues) {
    TempDir dir;
    Store s(dir.path());
    const std::string sql =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
        "SELECT i, CASE i % 5 WHEN 0 THEN NULL WHEN 1 THEN substr('un text lung care nu incape in loc', 1, 40 - i) "
        "WHEN 2 THEN i * 1.5 WHEN 3 THEN 'ş' ELSE i END AS v FROM n";
    const Rows all = s.query(sql);
    ASSERT_EQ(all.size(), 40u);
    size_t k = 0;
    s.queryEach(sql, {}, [&](const Row& r) {
        expectSame(r[1], all[k][1], "row " + std::to_string(k));
        ++k;
    });
    EXPECT_EQ(k, 40u);
}

}  // namespace

namespace {

int sign(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

// The Romanian order skips a common start; the order of two texts must not
// depend on what they share in front, wherever the first difference falls
// (inside a two-byte letter too, and on broken UTF-8).
TEST(RomanianOrder, ACommonStartChangesNothing) {
    const std::vector<std::string> words = {
        "", "a", "A", "ă", "Ă", "â", "b", "s", "S", "ş", "ș", "Ş", "Ș", "t", "ţ", "ț", "Ţ", "z", "î", "i",
        "ştefan", "Ştefănescu", "stefan", "Tudor", "ţară", "tara", "\xC5", "\xC5\x9F", "\xC5\xA3", "\xC4", "\xFF", "x\xC5",
        "Ionescu Maria", "Ionescu Mărioara", "12", "1", "-"};
    const std::vector<std::string> fronts = {"", "a", "Popescu ", "Ştefănescu Ana-", "Str. Mihai Viteazu nr. 12 bl. ",
                                             "ţ", "\xC5\x9E"};
    for (const auto& a : words)
        for (const auto& b : words) {
            const int alone = sign(compareRomanian(a, b));
            EXPECT_EQ(sign(compareRomanian(b, a)), -alone) << a << " | " << b;
            for (const auto& f : fronts)
                EXPECT_EQ(sign(compareRomanian(f + a, f + b)), alone) << "[" << f << "] " << a << " | " << b;
        }
    // The order itself, with the first difference late and inside a letter.
    EXPECT_LT(compareRomanian("Popescu Sorin", "Popescu Şerban"), 0);
    EXPECT_LT(compareRomanian("Popescu Şerban", "Popescu Tudor"), 0);
    EXPECT_LT(compareRomanian("Popescu Ştefan", "Popescu Ţuţu"), 0);  // ş (C5 9F) before ţ (C5 A3)
    EXPECT_LT(compareRomanian("Ionescu Maria Ana", "Ionescu Mărioara"), 0);
    // Ş and ş differ in their second byte only, and weigh the same.
    EXPECT_GT(compareRomanian("Ştefănescu", "ştefan"), 0);
    EXPECT_GT(compareRomanian("Popescu Şb", "Popescu şa"), 0);
    EXPECT_LT(compareRomanian("Popescu ŢA", "Popescu ţb"), 0);
    EXPECT_EQ(sign(compareRomanian("Ionescu ŞTEFAN", "Ionescu ştefan")), sign(std::string("Ionescu ŞTEFAN").compare("Ionescu ştefan")));
}

}  // namespace
