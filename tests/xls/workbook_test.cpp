/*
 * Checks the xls Workbook against two two-sheet fixtures, one saved by LibreOffice and one by
 * Gnumeric. A test opens a fixture, changes it (inserting row copies, deleting rows, writing
 * cells), saves it and either reloads it or reads the saved bytes directly. The byte checks go
 * through workbookRecords with rd16/rd32, reading record fields at fixed offsets, so they do not
 * rely only on Workbook's own reader. refs turns a cell name into Workbook::formulaRefs output
 * with writer-specific sheet numbers removed, so both fixtures share one expected string.
 */
#include "documents/xls/workbook.h"

#include <gtest/gtest.h>

#include <map>

#include "documents/xls/bytes.h"
#include "xls_test_util.h"

using namespace qor::xls;
using qor::xls::testing::fixture;
using qor::xls::testing::workbookRecords;

namespace {

const char* kFixtures[] = {"model-lo.xls", "model-gnumeric.xls"};

Workbook openFixture(const std::string& name) { return Workbook::open(fixture(name)); }

// References of a formula with the EXTERNSHEET number of 3D references
// dropped ("[3]C7" -> "!C7"), since each writer numbers them its own way.
std::string refs(const Workbook& wb, int sheet, const std::string& cell) {
    int col = 0;
    std::size_t i = 0;
    while (i < cell.size() && std::isalpha(static_cast<unsigned char>(cell[i]))) col = col * 26 + (cell[i++] - 'A' + 1);
    int row = std::stoi(cell.substr(i)) - 1;
    std::string out;
    for (std::string r : wb.formulaRefs(sheet, row, col - 1)) {
        // "[3]C7" becomes "!C7". Several references are joined by single spaces, e.g. "C7 C$10".
        if (!r.empty() && r[0] == '[') r = "!" + r.substr(r.find(']') + 1);
        out += (out.empty() ? "" : " ") + r;
    }
    return out;
}

// Structural checks of a saved file: every BOUNDSHEET points at a BOF, no
// index records, no record over the size limit, SST counts right.
void checkStructure(const std::string& bytes) {
    // Checks that no record exceeds kMaxRecordData and that no INDEX or DBCELL records are
    // present. It also checks that each BOUNDSHEET's stream offset lands on a BOF, that BOFs and
    // EOFs pair up, and that the SST's total count equals the number of LABELSST cells.
    auto recs = workbookRecords(bytes);
    ASSERT_FALSE(recs.empty());
    // Record offsets are mapped to ids, so each BOUNDSHEET's first 32-bit field, a stream
    // position, can be looked up.
    std::map<std::size_t, std::uint16_t> at;
    for (const auto& r : recs) at[r.offset] = r.id;
    std::uint32_t labels = 0, total = 0, unique = 0;
    int bofs = 0, eofs = 0;
    for (const auto& r : recs) {
        EXPECT_LE(r.data.size(), kMaxRecordData);
        EXPECT_NE(r.id, rec::INDEX);
        EXPECT_NE(r.id, rec::DBCELL);
        if (r.id == rec::BOUNDSHEET) {
            EXPECT_EQ(at[rd32(r.data, 0)], rec::BOF);
        }
        if (r.id == rec::LABELSST) ++labels;
        if (r.id == rec::SST) {
            // The SST begins with the total string-use count, then the unique count.
            total = rd32(r.data, 0);
            unique = rd32(r.data, 4);
        }
        bofs += r.id == rec::BOF;
        eofs += r.id == rec::EOF_;
    }
    EXPECT_EQ(bofs, eofs);
    EXPECT_EQ(total, labels);
    EXPECT_LE(unique, total);
}

// MERGEDCELLS holds a 16-bit count, then 8-byte entries of first row, last row, first column, last
// column. Each entry becomes "first:last", e.g. "B4:C4".
std::vector<std::string> mergedRanges(const std::string& bytes) {
    std::vector<std::string> out;
    for (const auto& r : workbookRecords(bytes))
        if (r.id == rec::MERGEDCELLS)
            for (std::size_t k = 0; k < rd16(r.data, 0); ++k)
                out.push_back(cellName(rd16(r.data, 2 + 8 * k), rd16(r.data, 6 + 8 * k)) + ":" +
                              cellName(rd16(r.data, 4 + 8 * k), rd16(r.data, 8 + 8 * k)));
    return out;
}

std::vector<std::string> condFormatRanges(const std::string& bytes) {
    std::vector<std::string> out;
    for (const auto& r : workbookRecords(bytes))
        if (r.id == rec::CONDFMT || r.id == rec::DV) {
            // CONDFMT's range count sits at byte 12. For DV the code skips 4 bytes, then four
            // strings (16-bit length, a flag byte whose low bit means two bytes per character,
            // then the characters), then two blocks of 4 header bytes plus a 16-bit-sized body.
            std::size_t off = 12;
            if (r.id == rec::DV) {
                off = 4;
                for (int k = 0; k < 4; ++k) off += 3 + rd16(r.data, off) * ((r.data[off + 2] & 1) ? 2 : 1);
                for (int k = 0; k < 2; ++k) off += 4 + rd16(r.data, off);
            }
            for (std::size_t k = 0; k < rd16(r.data, off); ++k) {
                std::size_t q = off + 2 + 8 * k;
                // Ranges use the same row-row-column-column entry layout as merged cells. They are
                // prefixed "CF " or "DV " so both kinds can be searched in one list.
                out.push_back((r.id == rec::DV ? "DV " : "CF ") + cellName(rd16(r.data, q), rd16(r.data, q + 4)) + ":" +
                              cellName(rd16(r.data, q + 2), rd16(r.data, q + 6)));
            }
        }
    return out;
}

}  // namespace

TEST(Workbook, ReadsCellsOfLibreOfficeAndGnumericFiles) {
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        Workbook wb = openFixture(name);
        ASSERT_EQ(wb.sheetCount(), 2);
        EXPECT_EQ(wb.sheetName(0), "Model");
        EXPECT_EQ(wb.sheetName(1), "Sumar");
        EXPECT_EQ(wb.cellText(0, 0, 0), "Primăria [Localitate] – situație");
        EXPECT_EQ(wb.cellText(0, 8, 1), "Semnătura: ţ ş ă î â");
        EXPECT_EQ(wb.cell(0, 9, 0).type, CellType::Number);
        EXPECT_EQ(wb.cell(0, 11, 1).type, CellType::Formula);
        // A formula cell reads as its cached result.
        EXPECT_EQ(wb.cellText(0, 11, 1), "30");
        EXPECT_EQ(wb.cellText(1, 2, 1), "Semnătura: ţ ş ă î â");  // a cached text result
        // lastRow is 0-based, so 12 means 13 rows.
        EXPECT_EQ(wb.lastRow(0), 12);
        EXPECT_EQ(refs(wb, 0, "B12"), "A12");  // a member of a shared formula
        EXPECT_EQ(refs(wb, 0, "C7"), "C5:C6");
        EXPECT_EQ(refs(wb, 1, "B1"), "!C7");
    }
}

TEST(Workbook, SavesAnUnchangedWorkbookSoundAndAlike) {
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        Workbook wb = openFixture(name);
        std::string bytes = wb.save();
        checkStructure(bytes);
        Workbook again = Workbook::load(bytes);
        // After reloading, every used cell of both sheets must keep its text and type.
        for (int s = 0; s < 2; ++s)
            for (int r = 0; r <= wb.lastRow(s); ++r)
                for (int c = 0; c <= wb.lastCol(s); ++c) {
                    EXPECT_EQ(again.cellText(s, r, c), wb.cellText(s, r, c)) << cellName(r, c);
                    EXPECT_EQ(again.cell(s, r, c).type, wb.cell(s, r, c).type) << cellName(r, c);
                }
        // Streams other than Workbook are kept byte for byte.
        CompoundFile a = CompoundFile::parse(qor::test::readFile(fixture(name)));
        CompoundFile b = CompoundFile::parse(bytes);
        EXPECT_EQ(a.root().clsid, b.root().clsid);
        for (const auto& e : a.root().children) {
            if (e.name == u"Workbook") continue;
            ASSERT_NE(b.root().child(e.name), nullptr);
            EXPECT_EQ(b.root().child(e.name)->data, e.data);
        }
    }
}

// Long texts in both encodings cross CONTINUE records of the SST.
TEST(Workbook, LongTextsSurviveTheSharedStringTable) {
    Workbook wb = openFixture("model-lo.xls");
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) {
        std::string t;
        // Lengths run from 300 to 300+39*97=4083 characters plus the number. The texts go into
        // rows 20..59.
        for (int k = 0; k < 300 + i * 97; ++k) t += (i % 2) ? "ș" : "a";
        t += std::to_string(i);
        texts.push_back(t);
        wb.setText(0, 20 + i, 0, t);
    }
    std::string bytes = wb.save();
    checkStructure(bytes);
    Workbook again = Workbook::load(bytes);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(again.cellText(0, 20 + i, 0), texts[i]) << i;
    // A string that was in the table before must still read right after the new ones are added.
    EXPECT_EQ(again.cellText(0, 0, 0), "Primăria [Localitate] – situație");
}

// Inserting three copies of the marker row (row 6) moves every reference as
// a spreadsheet application does.
TEST(Workbook, RowCopiesMoveReferencesEverywhere) {
    struct Case {
        int sheet;
        const char* cell;
        const char* refs;
    };
    const Case cases[] = {
        {0, "E6", "C6"}, {0, "E8", "C8"}, {0, "E9", "C9"},   // copies and the moved original
        {0, "H7", "C7 C$10"},                                // absolute row follows the totals row
        {0, "C10", "C5:C9"},                                 // a sum ending at the marker row grows
        {0, "E10", "$E$5:$E$9"},                             // absolute ranges too
        {0, "B16", "A16"},                                   // a shared formula below moved
        {1, "B1", "!C10"},                                   // the second sheet follows
        {1, "B3", "!B12"},
    };
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        Workbook wb = openFixture(name);
        // Three copies of 0-based row 5 fill rows 5..8 with the copies and the original, all
        // checked by "#NUME" in column 1. The totals move from 1-based row 7 to 10.
        wb.insertRowCopies(0, 5, 3);
        std::string bytes = wb.save();
        checkStructure(bytes);
        Workbook again = Workbook::load(bytes);
        for (const Case& c : cases) EXPECT_EQ(refs(again, c.sheet, c.cell), c.refs) << c.cell;
        for (int r = 5; r < 9; ++r) EXPECT_EQ(again.cellText(0, r, 1), "#NUME");
        auto cf = condFormatRanges(bytes);
        // The conditional format and the validation on C6 grow to C6:C9 to cover the copies.
        EXPECT_NE(std::find(cf.begin(), cf.end(), "CF C6:C9"), cf.end());
        EXPECT_NE(std::find(cf.begin(), cf.end(), "DV C6:C9"), cf.end());
    }
}

TEST(Workbook, CopiedHeaderRowCarriesItsMergedCells) {
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        Workbook wb = openFixture(name);
        // 0-based row 3 holds the merge B4:C4, and two copies add B5:C5 and B6:C6. Sorting makes
        // the comparison ignore record order.
        wb.insertRowCopies(0, 3, 2);
        auto m = mergedRanges(wb.save());
        std::sort(m.begin(), m.end());
        EXPECT_EQ(m, (std::vector<std::string>{"B4:C4", "B5:C5", "B6:C6"}));
    }
}

TEST(Workbook, DeletingRowsShrinksRangesAndBreaksReferencesIntoThem) {
    const struct {
        int sheet;
        const char* cell;
        const char* refs;
    } cases[] = {
        {0, "C6", "C5:C5"}, {0, "E6", "$E$5:$E$5"}, {1, "B1", "!C6"}, {1, "B2", "#REF!"}, {0, "B11", "A11"},
    };
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        Workbook wb = openFixture(name);
        // Deleting the marker row shrinks C5:C6 to C5:C5 and moves Sumar's reference from C7 to
        // C6. The reference that pointed only into the deleted row becomes #REF!, and no CF range
        // is left.
        wb.deleteRows(0, 5, 1);
        Workbook again = Workbook::load(wb.save());
        EXPECT_EQ(again.cellText(0, 5, 1), "Total");
        for (const auto& c : cases) EXPECT_EQ(refs(again, c.sheet, c.cell), c.refs) << c.cell;
        auto cf = condFormatRanges(wb.save());
        EXPECT_EQ(std::count_if(cf.begin(), cf.end(), [](const std::string& s) { return s.rfind("CF", 0) == 0; }), 0);
    }
}

TEST(Workbook, RefusesToCutThroughAnArrayFormula) {
    Workbook wb = openFixture("model-lo.xls");  // E10:E11 is one array formula
    // In 0-based terms the array covers rows 9..10. Inserting at row 10 or deleting row 10 alone
    // or rows 8..9 would split it.
    EXPECT_THROW(wb.insertRows(0, 10, 1), XlsError);
    EXPECT_THROW(wb.insertRowCopies(0, 10, 1), XlsError);
    EXPECT_THROW(wb.deleteRows(0, 10, 1), XlsError);
    EXPECT_THROW(wb.deleteRows(0, 8, 2), XlsError);
    EXPECT_NO_THROW(wb.insertRows(0, 9, 1));   // above it: the array moves whole
    // After the insert, the row that was at 9 is now at 10 and reads "1" in column 0.
    EXPECT_EQ(wb.cellText(0, 10, 0), "1");
    // The array now sits on rows 10..11, so deleting exactly those two rows removes it whole.
    EXPECT_NO_THROW(wb.deleteRows(0, 10, 2));  // the whole array goes
}

TEST(Workbook, RefusesEncryptedAndOlderFormats) {
    std::string good = qor::test::readFile(fixture("model-lo.xls"));
    CompoundFile f = CompoundFile::parse(good);
    // FILEPASS right after the first BOF.
    CompoundFile enc = f;
    std::string& wbData = enc.root().child(u"Workbook")->data;
    // The first BOF's length is its 4-byte header plus the 16-bit size at offset 2. FILEPASS, with
    // six zero bytes of data, goes right after it, and loading must fail with a message containing
    // "parola".
    std::size_t bofLen = 4 + rd16(wbData, 2);
    std::string filepass;
    appendRecord(filepass, rec::FILEPASS, std::string(6, '\0'));
    wbData.insert(bofLen, filepass);
    try {
        Workbook::load(enc.serialize());
        FAIL();
    } catch (const XlsError& e) {
        EXPECT_NE(std::string(e.what()).find("parola"), std::string::npos);
    }
    CompoundFile old = f;
    // With no stream named Workbook, only Book, the load is refused with a message naming Excel
    // 5.0/95.
    old.root().child(u"Workbook")->name = u"Book";
    try {
        Workbook::load(old.serialize());
        FAIL();
    } catch (const XlsError& e) {
        EXPECT_NE(std::string(e.what()).find("Excel 5.0/95"), std::string::npos);
    }
}

TEST(Workbook, WritingKeepsTheCellFormatAndMarksFormulasForRecalculation) {
    Workbook wb = openFixture("model-lo.xls");
    // A date written over a cell that held a LABELSST string must keep that cell's XF index. It is
    // stored as a NUMBER record with day number 45366 for 2024-03-15.
    wb.setDate(0, 5, 3, qor::toDayNumber({2024, 3, 15}));
    wb.setNumber(0, 4, 2, 2.5);
    std::string bytes = wb.save();
    std::uint16_t xfBefore = 0, xfAfter = 0;
    for (const auto& r : workbookRecords(qor::test::readFile(fixture("model-lo.xls"))))
        if ((r.id == rec::LABELSST) && rd16(r.data, 0) == 5 && rd16(r.data, 2) == 3) xfBefore = rd16(r.data, 4);
    bool emptyResults = true;
    for (const auto& r : workbookRecords(bytes)) {
        if (r.id == rec::NUMBER && rd16(r.data, 0) == 5 && rd16(r.data, 2) == 3) {
            xfAfter = rd16(r.data, 4);
            EXPECT_EQ(rdDouble(r.data, 6), 45366);
        }
        // Every FORMULA record must carry type byte 3 at offset 6 and 0xFF at offset 12 in its
        // result field, and must have the low bit of the 16-bit flags at offset 14 set.
        if (r.id == rec::FORMULA)
            emptyResults = emptyResults && static_cast<std::uint8_t>(r.data[6]) == 3 &&
                           static_cast<std::uint8_t>(r.data[12]) == 0xFF && (rd16(r.data, 14) & 1);
        if (r.id == rec::RECALCID) {
            // RECALCID's 32-bit field at offset 4 must be 0.
            EXPECT_EQ(rd32(r.data, 4), 0u);
        }
        // No STRING record may appear anywhere in the saved file.
        EXPECT_NE(r.id, rec::STRING);
    }
    EXPECT_NE(xfBefore, 0);
    EXPECT_EQ(xfAfter, xfBefore);
    EXPECT_TRUE(emptyResults);
}
