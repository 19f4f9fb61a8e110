/*
 * Builds XML documents in memory and checks every name and value before it reaches the output.
 * escape tests the text with isXmlText, then replaces the characters that markup or a parser's
 * normalization would change. XmlWriter keeps a stack of open elements and leaves each start tag
 * without its '>' until content or end() arrives, so attributes can still be added and an empty
 * element can close as "/>". Each start tag, and each closing tag after children, begins a new
 * indented line; text stays inline between its tags.
 */
#include "core/xml_writer.h"

#include "core/utf8.h"

namespace qor::xml {

namespace {

bool xmlChar(long cp) {
    // The -1 from utf8Next marks malformed UTF-8, which is refused like a forbidden character.
    if (cp < 0) return false;
    if (cp == 0x9 || cp == 0xA || cp == 0xD) return true;
    if (cp < 0x20) return false;
    if (cp <= 0xD7FF) return true;
    if (cp >= 0xE000 && cp <= 0xFFFD) return true;
    return cp >= 0x10000 && cp <= 0x10FFFF;
}

bool nameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool nameChar(char c) { return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

void checkName(std::string_view name) {
    // Called before anything is written, so a refused name leaves the output unchanged.
    if (!isXmlName(name)) throw XmlError("Nume de element sau atribut XML incorect!");
}

std::string escape(std::string_view value, bool attribute) {
    if (!isXmlText(value)) throw XmlError("Textul contine caractere care nu pot fi scrise in XML!");
    std::string out;
    out.reserve(value.size() + 8);
    for (char c : value) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            // A parser's line-end handling would turn a raw carriage return into a line feed, so
            // it is always written as a reference.
            case '\r': out += "&#13;"; break;
            // A parser turns a raw tab or line feed inside an attribute into a space, so they are
            // escaped there; in element text they are read back as written.
            case '\t': out += attribute ? "&#9;" : "\t"; break;
            case '\n': out += attribute ? "&#10;" : "\n"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

bool isXmlText(std::string_view utf8) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        // Printable ASCII is accepted without decoding; control bytes and every byte from 0x80 up
        // go through utf8Next and xmlChar.
        if (b >= 0x20 && b < 0x80) {
            ++i;
            continue;
        }
        if (!xmlChar(utf8Next(utf8, i))) return false;
    }
    return true;
}

bool isXmlName(std::string_view name) {
    if (name.empty() || !nameStart(name.front())) return false;
    int colons = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == ':') {
            // A colon must be the only one and be followed by a letter or '_': "a:b" passes, while
            // "a::b", "a:" and "a:1" fail. A leading colon has already failed the first-character
            // test.
            if (++colons > 1 || i + 1 == name.size() || !nameStart(name[i + 1])) return false;
        } else if (!nameChar(c)) {
            return false;
        }
    }
    return true;
}

std::string escapeAttribute(std::string_view value) { return escape(value, true); }
std::string escapeText(std::string_view value) { return escape(value, false); }

// A negative indent becomes 0. The declaration ends without a line break because newLine writes
// one before every start tag.
XmlWriter::XmlWriter(int indent) : indent_(indent < 0 ? 0 : indent) {
    out_ = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
}

void XmlWriter::newLine(std::size_t depth) {
    out_ += '\n';
    out_.append(depth * static_cast<std::size_t>(indent_), ' ');
}

void XmlWriter::closeStartTag() {
    Open& o = open_.back();
    if (!o.startClosed) {
        out_ += '>';
        o.startClosed = true;
    }
}

void XmlWriter::start(std::string_view name) {
    checkName(name);
    if (open_.empty()) {
        if (rootDone_) throw std::logic_error("XmlWriter: a second root element");
    } else {
        Open& parent = open_.back();
        if (parent.hasText) throw std::logic_error("XmlWriter: an element after text");
        closeStartTag();
        parent.hasChildren = true;
    }
    // The depth is taken before the push, so the root gets no indent and each child of the root
    // one step.
    newLine(open_.size());
    out_ += '<';
    out_ += name;
    open_.push_back(Open{std::string(name), {}, false, false, false});
}

void XmlWriter::attribute(std::string_view name, std::string_view value) {
    checkName(name);
    if (open_.empty() || open_.back().startClosed) throw std::logic_error("XmlWriter: an attribute after content");
    Open& o = open_.back();
    // The duplicate check and the escape both come before the first write, so a refused attribute
    // leaves the tag as it was.
    for (const std::string& a : o.attributes)
        if (a == name) throw XmlError("Atribut XML repetat: " + std::string(name));
    std::string escaped = escapeAttribute(value);  // throws before anything is written
    o.attributes.emplace_back(name);
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    out_ += escaped;
    out_ += '"';
}

void XmlWriter::text(std::string_view value) {
    if (open_.empty()) throw std::logic_error("XmlWriter: text outside the root");
    Open& o = open_.back();
    if (o.hasChildren) throw std::logic_error("XmlWriter: text after an element");
    std::string escaped = escapeText(value);
    // Even an empty text closes the start tag, so the element ends as <a></a> rather than <a/>.
    closeStartTag();
    o.hasText = true;
    out_ += escaped;
}

void XmlWriter::end() {
    if (open_.empty()) throw std::logic_error("XmlWriter: end() with nothing open");
    Open o = std::move(open_.back());
    open_.pop_back();
    // An element with neither text nor children still lacks its '>' and closes as "/>".
    if (!o.startClosed) {
        out_ += "/>";
    } else {
        // Only an element with children puts its closing tag on a new line; after text the tag
        // follows at once.
        if (o.hasChildren) newLine(open_.size());
        out_ += "</";
        out_ += o.name;
        out_ += '>';
    }
    // Once the root is closed, start() refuses another element and finish() is allowed.
    if (open_.empty()) rootDone_ = true;
}

std::string XmlWriter::finish() {
    if (!open_.empty() || !rootDone_) throw std::logic_error("XmlWriter: finish() before the root is closed");
    out_ += '\n';
    // out_ is moved out, so the writer no longer holds the document afterwards.
    return std::move(out_);
}

}  // namespace qor::xml
