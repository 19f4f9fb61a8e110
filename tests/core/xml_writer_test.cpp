// The XML writer: escaping, refusals and the shape of the document.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/xml_writer.h"

namespace qor::xml {
namespace {

TEST(XmlWriter, DeclarationIndentationAndEmptyElements) {
    // Attributes are written in the order they were added, children are indented two spaces per
    // level, an element with no content closes itself, and an element holding only text stays on
    // one line.
    XmlWriter w;
    w.start("F2201");
    w.attribute("b", "2");
    w.attribute("a", "1");
    w.start("persoane");
    w.attribute("cif", "x");
    w.end();
    w.start("nume");
    w.text("Ion");
    w.end();
    w.start("grup");
    w.start("gol");
    w.end();
    w.end();
    w.end();
    EXPECT_EQ(w.finish(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<F2201 b=\"2\" a=\"1\">\n"
              "  <persoane cif=\"x\"/>\n"
              "  <nume>Ion</nume>\n"
              "  <grup>\n"
              "    <gol/>\n"
              "  </grup>\n"
              "</F2201>\n");
}

TEST(XmlWriter, EscapesWhatAReaderWouldChange) {
    // Attribute values also escape tab, line feed and carriage return, which a reader would
    // otherwise turn into blanks; text escapes only the carriage return. Double quotes are escaped
    // in both, apostrophes in neither. An existing entity is escaped again, and non-ASCII letters
    // pass through unchanged.
    struct Case {
        const char* in;
        const char* attribute;
        const char* text;
    } cases[] = {
        {"a & b", "a &amp; b", "a &amp; b"},
        {"<x>", "&lt;x&gt;", "&lt;x&gt;"},
        {"\"citat\" 'simplu'", "&quot;citat&quot; 'simplu'", "&quot;citat&quot; 'simplu'"},
        {"l1\nl2\tt\r", "l1&#10;l2&#9;t&#13;", "l1\nl2\tt&#13;"},
        {"&amp;", "&amp;amp;", "&amp;amp;"},
        {"Şerban ţăran ș", "Şerban ţăran ș", "Şerban ţăran ș"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapeAttribute(c.in), c.attribute) << c.in;
        EXPECT_EQ(escapeText(c.in), c.text) << c.in;
    }
}

TEST(XmlWriter, RefusesWhatXmlCannotHold) {
    const std::string refused[] = {
        std::string("a\0b", 3),   // NUL
        "a\x01" "b",              // other C0 controls
        "\x1f",
        "\xC3",                   // cut UTF-8
        "\xC0\xAF",               // overlong
        "\xED\xA0\x80",           // a surrogate
        "\xEF\xBF\xBE",           // U+FFFE
        "\xEF\xBF\xBF",           // U+FFFF
        "\xF4\x90\x80\x80",       // past U+10FFFF
    };
    // The same refusal shows in every entry point: isXmlText returns false, escapeAttribute
    // throws, and the writer throws from both attribute and text.
    for (const std::string& s : refused) {
        EXPECT_FALSE(isXmlText(s));
        EXPECT_THROW(escapeAttribute(s), XmlError);
        XmlWriter w;
        w.start("r");
        EXPECT_THROW(w.attribute("a", s), XmlError);
        EXPECT_THROW(w.text(s), XmlError);
    }
    // Tab, line feed, carriage return, the DEL byte and valid multi-byte sequences outside the
    // refused ranges are accepted.
    for (const char* ok : {"\t\n\r", "\x7f", "\xEF\xBF\xBD", "\xF0\x9F\x98\x80", "\xEE\x80\x80"})
        EXPECT_TRUE(isXmlText(ok)) << ok;
}

TEST(XmlWriter, NamesAndMisuse) {
    for (const char* good : {"a", "_a", "xmlns:xsi", "xsi:schemaLocation", "Req_id", "a-b.c1"})
        EXPECT_TRUE(isXmlName(good)) << good;
    // A name holds at most one colon, not at either end, and the part after it must also start
    // like a name. Digits, hyphens and non-ASCII letters cannot start a name, and non-ASCII
    // letters are refused anywhere.
    for (const char* bad : {"", "1a", "-a", "a b", "a>b", "a\"", ":a", "a:", "a:b:c", "a:1", "ş"})
        EXPECT_FALSE(isXmlName(bad)) << bad;

    XmlWriter w;
    // A bad name throws XmlError and opens nothing, so the following end still finds no open
    // element.
    EXPECT_THROW(w.start("a b"), XmlError);
    EXPECT_THROW(w.end(), std::logic_error);
    EXPECT_THROW(w.finish(), std::logic_error);
    w.start("r");
    w.attribute("a", "1");
    // A repeated attribute name is an XmlError, while calls made in the wrong order are
    // logic_error. After text, no attributes or child elements may be added, and a second root is
    // refused.
    EXPECT_THROW(w.attribute("a", "2"), XmlError);
    w.text("t");
    EXPECT_THROW(w.attribute("b", "1"), std::logic_error);
    EXPECT_THROW(w.start("c"), std::logic_error);
    w.end();
    EXPECT_THROW(w.start("second"), std::logic_error);
    // None of the refused calls changed the document: only the accepted calls appear in the
    // output.
    EXPECT_EQ(w.finish(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r a=\"1\">t</r>\n");
}

}  // namespace
}  // namespace qor::xml
