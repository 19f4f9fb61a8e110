// The dBase reader/writer: values, headers, bad files.
#include <gtest/gtest.h>

#include "store/dbf_table.h"
#include "test_support.h"

using namespace qor;
using namespace qor::store;
using qor::test::TempDir;

namespace {

// Built by a function: brace-initialised FieldDefs inside case tables trip a
// false maybe-uninitialized warning of GCC 12.
FieldDef fd(const char* name, char type, int width, int decimals) { return FieldDef{name, type, width, decimals}; }

// Each record is 1 + 6 + 10 + 8 + 8 = 33 bytes: a leading deletion-flag byte, then the field
// widths. The later tests use this list as the layout of every table they write.
const FieldList kFields = {{"ID", 'N', 6, 0}, {"NUME", 'C', 10, 0}, {"SUMA", 'N', 8, 2}, {"DATA", 'D', 8, 0}};

// Numbers are right-aligned and rounded to the field's decimals (2.5 gives 3, 12.345 gives 12.35).
// Null and empty text become all spaces. Dates are written as YYYYMMDD, whether they come from a
// Date, ISO text or dd.mm.yyyy text. Text is cut or padded with spaces to the width, and Romanian
// letters take one byte each.
TEST(DbfField, EncodesValues) {
    struct Case {
        FieldDef f;
        Value v;
        std::string bytes;
    };
    const Case cases[] = {
        {fd("N", 'N', 6, 0), Value(42), "    42"},
        {fd("N", 'N', 6, 0), Value(-7), "    -7"},
        {fd("N", 'N', 6, 0), Value(), "      "},
        {fd("N", 'N', 6, 0), Value(""), "      "},
        {fd("N", 'N', 6, 0), Value(2.5), "     3"},
        {fd("N", 'N', 8, 2), Value(12.345), "   12.35"},
        {fd("N", 'N', 8, 2), Value(3), "    3.00"},
        {fd("N", 'N', 8, 2), Value("1.5"), "    1.50"},
        {fd("N", 'N', 10, 4), Value(0.1), "    0.1000"},
        {fd("N", 'N', 6, 0), Value(999999), "999999"},
        {fd("D", 'D', 8, 0), Value(Date{2024, 3, 5}), "20240305"},
        {fd("D", 'D', 8, 0), Value("2024-03-05"), "20240305"},
        {fd("D", 'D', 8, 0), Value("05.03.2024"), "20240305"},
        {fd("D", 'D', 8, 0), Value(), "        "},
        {fd("C", 'C', 5, 0), Value("abcdefgh"), "abcde"},
        {fd("C", 'C', 5, 0), Value("ab"), "ab   "},
        {fd("C", 'C', 5, 0), Value(), "     "},
        {fd("C", 'C', 3, 0), Value("ăîş"), "\xE3\xEE\xBA"},
        {fd("C", 'C', 3, 0), Value("ș"), "\xBA  "},  // comma below stored as cedilla
        {fd("C", 'C', 4, 0), Value(12), "12  "},
    };
    // The type and width are printed with the value so a failure points at its case.
    for (const auto& c : cases) EXPECT_EQ(encodeField(c.f, c.v), c.bytes) << c.f.type << c.f.width << " " << c.v.toText();
}

// Each case fails in one way. 1000 needs 4 digits, and 123.4 becomes 123.40, 6 characters in a
// width of 5. "abc" and a date are not numbers. 31 February does not exist. A plain integer is not
// accepted for a date.
TEST(DbfField, RefusesWhatDoesNotFit) {
    struct Case {
        FieldDef f;
        Value v;
    };
    const Case cases[] = {
        {fd("N", 'N', 3, 0), Value(1000)},
        {fd("N", 'N', 5, 2), Value(123.4)},
        {fd("N", 'N', 6, 0), Value("abc")},
        {fd("N", 'N', 6, 0), Value(Date{2024, 1, 1})},
        {fd("D", 'D', 8, 0), Value("31.02.2024")},
        {fd("D", 'D', 8, 0), Value(20240101)},
    };
    for (const auto& c : cases) {
        try {
            // The third argument is only checked to appear in the error text, together with the
            // field name.
            encodeField(c.f, c.v, "Cereri");
            ADD_FAILURE() << "accepted " << c.v.toText();
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(c.f.name), std::string::npos);
            EXPECT_NE(std::string(e.what()).find("Cereri"), std::string::npos);
        }
    }
}

// Blank, starred, non-numeric, all-zero and impossible (30 February) contents all decode to null.
// "  12.0" in a field with no decimals becomes the integer 12. Text keeps its leading spaces but
// loses trailing spaces and NUL bytes.
TEST(DbfField, DecodesForeignForms) {
    struct Case {
        FieldDef f;
        std::string raw;
        Value v;
    };
    const Case cases[] = {
        {fd("N", 'N', 6, 0), "    42", Value(42)},
        {fd("N", 'N', 6, 0), "      ", Value()},
        {fd("N", 'N', 6, 0), "******", Value()},
        {fd("N", 'N', 6, 2), "  1.50", Value(1.5)},
        {fd("N", 'N', 6, 0), "  12.0", Value(12)},
        {fd("N", 'N', 6, 0), "  zz  ", Value()},
        {fd("D", 'D', 8, 0), "00000000", Value()},
        {fd("D", 'D', 8, 0), "        ", Value()},
        {fd("D", 'D', 8, 0), "20240230", Value()},
        {fd("D", 'D', 8, 0), "19991231", Value(Date{1999, 12, 31})},
        {fd("C", 'C', 6, 0), " ab   ", Value(" ab")},
        {fd("C", 'C', 6, 0), "\xC8\xE3\0\0\0\0", Value("Čă")},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeField(c.f, c.raw), c.v) << c.raw;
}

TEST(DbfFile, WritesReadsAndHidesDeletedRecords) {
    TempDir dir;
    auto p = dir / "T.dbf";
    DbfFile::writeWhole(p, kFields,
                        {{1, "Ion", 12.5, Date{2024, 1, 2}}, {2, "Ştefan", Value(), Value()}, {3, "", 0, Value()}});
    std::string bytes = test::readFile(p);
    // The first byte of a dBase III file is 0x03. Byte 29 carries 0xC8, which the peers test sees
    // reported as cp1250.
    EXPECT_EQ(bytes[0], 0x03);
    EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0xC8);
    EXPECT_EQ(bytes[28], 0);
    // The file ends with the 0x1A end-of-file marker.
    EXPECT_EQ(bytes.back(), 0x1A);
    DbfFile f = DbfFile::open(p);
    DbfHeader h = f.readHeader();
    EXPECT_EQ(h.fields, kFields);
    EXPECT_EQ(h.recordCount, 3u);
    // The file size is header + 3 × 33 + 1, the final byte being the end marker.
    EXPECT_EQ(bytes.size(), h.headerLength + 3u * h.recordLength + 1);
    // mark the second record deleted by hand
    bytes[h.headerLength + h.recordLength] = '*';
    test::writeFile(p, bytes);
    // readAll skips the record flagged '*' but keeps the numbers of the others, so the third
    // record stays number 3.
    auto recs = DbfFile::open(p).readAll();
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].number, 1u);
    EXPECT_EQ(recs[0].values[1], Value("Ion"));
    EXPECT_EQ(recs[0].values[2], Value(12.5));
    EXPECT_EQ(recs[0].values[3], Value(Date{2024, 1, 2}));
    EXPECT_EQ(recs[1].number, 3u);
    // Empty text reads back as an empty string, not as null.
    EXPECT_EQ(recs[1].values[1], Value(""));
}

// Missing parent folders are created, but a parent that is a regular file must raise StoreError.
TEST(DbfFile, CreateAndWriteWholeMakeTheFolder) {
    TempDir dir;
    DbfFile::create(dir / "nou" / "gol" / "T.dbf", kFields);
    EXPECT_EQ(DbfFile::open(dir / "nou" / "gol" / "T.dbf").readHeader().recordCount, 0u);
    DbfFile::writeWhole(dir / "alt" / "T.dbf", kFields, {{1, "a"}, {2, "b"}});
    EXPECT_EQ(DbfFile::open(dir / "alt" / "T.dbf").readAll().size(), 2u);
    test::writeFile(dir / "fisier", "x");
    EXPECT_THROW(DbfFile::create(dir / "fisier" / "T.dbf", kFields), StoreError);
}

// b opens before a appends, yet b's append gets number 2. Each append therefore reads the record
// count from the file rather than from its handle.
TEST(DbfFile, AppendRereadsTheCountOfAnotherHandle) {
    TempDir dir;
    auto p = dir / "T.dbf";
    DbfFile::create(p, kFields);
    DbfFile a = DbfFile::open(p), b = DbfFile::open(p);
    EXPECT_EQ(a.append({1, "a"}), 1u);
    EXPECT_EQ(b.append({2, "b"}), 2u);
    EXPECT_EQ(a.append({3, "c"}), 3u);
    auto recs = a.readAll();
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[1].values[1], Value("b"));
    // After appends from two handles, the end marker is still the last byte.
    EXPECT_EQ(test::readFile(p).back(), 0x1A);
}

// Each corrupted copy breaks one header rule. The byte before the data is no longer the
// terminator. The record length at bytes 10–11 is 3 too large. The count at byte 4 claims 50
// records. The header length at bytes 8–9 becomes 0x7FFF.
TEST(DbfFile, BadFilesGiveAClearErrorNamingTheFile) {
    TempDir dir;
    auto good = dir / "G.dbf";
    DbfFile::writeWhole(good, kFields, {{1, "x"}, {2, "y"}});
    const std::string g = test::readFile(good);
    // parseHeader takes the bytes, the file size and the name used in error messages.
    DbfHeader h = parseHeader(g, g.size(), "G");
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string noTerm = g;
    noTerm[h.headerLength - 1] = 'X';
    std::string badLen = g;
    badLen[10] = static_cast<char>(h.recordLength + 3);
    std::string bigCount = g;
    bigCount[4] = 50;
    std::string hugeHeader = g;
    hugeHeader[8] = static_cast<char>(0xFF);
    hugeHeader[9] = static_cast<char>(0x7F);
    Case cases[] = {
        {"Empty.dbf", ""},
        {"Short.dbf", g.substr(0, 20)},
        {"Cut.dbf", g.substr(0, h.headerLength + h.recordLength)},
        {"NoTerm.dbf", noTerm},
        {"BadLen.dbf", badLen},
        {"BigCount.dbf", bigCount},
        {"HugeHeader.dbf", hugeHeader},
        {"NotDbf.dbf", std::string(64, 'A')},
    };
    for (const auto& c : cases) {
        auto p = dir / c.name;
        test::writeFile(p, c.bytes);
        try {
            DbfFile::open(p).readAll();
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
        // A rejected file must be left byte for byte as it was.
        EXPECT_EQ(test::readFile(p), c.bytes) << c.name << " was changed";
        // The in-memory reader must reject the same bytes as the file reader.
        EXPECT_THROW(readTableBytes(c.bytes, c.name), StoreError) << c.name;
    }
}

// Each list breaks one rule: no fields, a 12-character name, zero width, width 255, N wider than
// 20, 4 decimals in width 5, a date not 8 wide, the type M, two names differing only in case, a
// space in a name.
TEST(DbfFile, ChecksFieldLists) {
    const FieldList bad[] = {
        {},
        {{"TOOLONGNAME1", 'C', 5, 0}},
        {{"A", 'C', 0, 0}},
        {{"A", 'C', 255, 0}},
        {{"A", 'N', 21, 0}},
        {{"A", 'N', 5, 4}},
        {{"A", 'D', 6, 0}},
        {{"A", 'M', 10, 0}},
        {fd("A", 'C', 5, 0), {"a", 'C', 5, 0}},
        {{"A B", 'C', 5, 0}},
    };
    for (const auto& f : bad) EXPECT_THROW(checkFieldList(f), StoreError);
}

}  // namespace
