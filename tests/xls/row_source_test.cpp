// The tab-separated data files of qorctl xls fill and the records in memory.
#include "documents/xls/row_source.h"

#include <gtest/gtest.h>

#include "documents/xls/xls_error.h"

using namespace qor::xls;

namespace {

// The records as "text|number;text|number..." lines ("-" for no number).
std::string records(TableRowSource& src) {
    // Prints every record from first() to eof(), one line each. Fields are joined by ";", and each
    // field is its text, "|", then its parsed number or "-" for none. Text fields carry no number.
    // Dates carry a day number: 2024-01-02 prints 45293.000000.
    std::string out;
    for (src.first(); !src.eof(); src.next()) {
        for (std::size_t f = 0; f < src.fieldCount(); ++f) {
            auto n = src.number(f);
            if (f) out += ';';
            out += src.text(f);
            out += '|';
            out += n ? std::to_string(*n) : std::string("-");
        }
        out += "\n";
    }
    return out;
}

}  // namespace

TEST(TsvRows, ReadsValuesAndRefusesBadLines) {
    struct Case {
        const char* text;
        const char* expected;  // records, or the error message
    };
    // The first case shows CRLF line ends read like LF. A blank line between records becomes an
    // all-empty record, trailing blank lines are dropped, and number text is kept as written ("
    // 12.5 ") while its value still parses.
    const Case cases[] = {
        {"Nume:C\tSuma:N\tData:D\r\nAna\t 12.5 \t2024-01-02\r\n\r\nBob\t\t\n\n\n",
         "Ana|-; 12.5 |12.500000;2024-01-02|45293.000000\n|-;|-;|-\nBob|-;|-;|-\n"},
        {"Nume:C\tSuma:N\tData:D", ""},
        {"Nume:C\tSuma:N\nA\n\tinf\nB\t-0", "A|-;|-\n|-;inf|inf\nB|-;-0|-0.000000\n"},
        {" Nume : c \tSuma:n\nx\t1e3", "x|-;1e3|1000.000000\n"},
        {"", "Fisierul de date este gol (lipseste linia cu numele campurilor)."},
        {"\r\n\n", "Fisierul de date este gol (lipseste linia cu numele campurilor)."},
        {"Nume\tSuma:N\n", "Linia 1: campul \"Nume\" trebuie scris NUME:C, NUME:N sau NUME:D."},
        {"Nume:C\tData:X\n", "Linia 1: campul \"Data:X\" trebuie scris NUME:C, NUME:N sau NUME:D."},
        // Too many values is told before a bad value on the same line.
        {"Nume:C\tSuma:N\nA\t1\nB\tx\tz\n", "Linia 3: are mai multe valori decat campuri."},
        {"Nume:C\tSuma:N\nA\t0x10\n", "Linia 2: \"0x10\" nu este un numar."},
        {"Nume:C\tData:D\nA\t2024-02-29\nB\t2023-02-29\n", "Linia 3: \"2023-02-29\" nu este o data AAAA-LL-ZZ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case either reads or throws XlsError. `expected` holds the printed records or the
        // error message, whichever applies.
        try {
            TableRowSource src = readTsvRows(c.text);
            EXPECT_EQ(records(src), c.expected);
        } catch (const XlsError& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

TEST(TsvRows, CursorOverReadAndAddedRecords) {
    TableRowSource src = readTsvRows("Nume:C\tSuma:N\nAna\t1\nBob\t2\n");
    // Missing trailing values become empty and extra values are dropped. The count of 4 and the
    // printed "Cici|-;|-" and "Dan...4" lines show this.
    src.addRecord({{"Cici", {}}});  // missing values are empty
    src.addRecord({{"Dan", {}}, {"4", 4.0}, {"ignored", {}}});
    EXPECT_EQ(src.recordCount(), 4u);
    EXPECT_EQ(records(src), "Ana|-;1|1.000000\nBob|-;2|2.000000\nCici|-;|-\nDan|-;4|4.000000\n");
    src.setPosition(1);
    EXPECT_EQ(src.text(0), "Bob");
    // A field index past the field count throws std::out_of_range.
    EXPECT_THROW(src.text(2), std::out_of_range);
    // Position 4 equals the record count, which is eof. Reading there gives empty text and no
    // number instead of throwing.
    src.setPosition(4);
    EXPECT_TRUE(src.eof());
    EXPECT_EQ(src.text(0), "");
    EXPECT_FALSE(src.number(1));
}
