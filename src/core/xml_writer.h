#pragma once
// A small XML writer: the declaration, elements with their attributes in the
// order given, one child element per line, indented. Every name and value is
// checked and escaped here; callers never paste markup together.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qor::xml {

// Thrown for a name or a value the writer refuses; what() is Romanian.
struct XmlError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// True when the bytes are well-formed UTF-8 and every character is one an
// XML 1.0 document can hold (tab, line feed, carriage return, U+0020-U+D7FF,
// U+E000-U+FFFD, U+10000-U+10FFFF).
bool isXmlText(std::string_view utf8);
// True for a name of ASCII letters, digits, '_', '-', '.' and ':', starting
// with a letter or '_', with at most one ':' that neither starts nor ends it.
bool isXmlName(std::string_view name);

// Attribute value or text escaped for the place it goes: &, <, >, " always;
// tab, line feed and carriage return as character references so a reader
// gets them back unchanged. Throws XmlError for a text isXmlText refuses.
std::string escapeAttribute(std::string_view value);
std::string escapeText(std::string_view value);

// Builds one document in memory:
//   XmlWriter w;                      // <?xml version="1.0" encoding="utf-8"?>
//   w.start("F2201"); w.attribute("Req_id", "7");
//   w.start("persoane"); w.attribute("cif", "1"); w.end();   // <persoane cif="1"/>
//   w.end();
//   std::string doc = w.finish();
// An element holds either text or child elements. Attributes follow their
// start() directly; a repeated attribute name is refused. Misuse (attribute
// after content, end() with nothing open, finish() with elements open, a
// second root) throws std::logic_error.
class XmlWriter {
public:
    explicit XmlWriter(int indent = 2);

    void start(std::string_view name);
    void attribute(std::string_view name, std::string_view value);
    void text(std::string_view value);
    void end();
    // The whole document, ending with a line break.
    std::string finish();

private:
    struct Open {
        std::string name;
        std::vector<std::string> attributes;
        bool startClosed = false;  // the '>' of the start tag is written
        bool hasChildren = false;
        bool hasText = false;
    };
    void closeStartTag();
    void newLine(std::size_t depth);

    std::string out_;
    std::vector<Open> open_;
    int indent_;
    bool rootDone_ = false;
};

}  // namespace qor::xml
