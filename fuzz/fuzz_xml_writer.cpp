// The XML writer on arbitrary names, values and texts: every call either is
// refused (XmlError, or a logic error for a misplaced call) or leaves a
// document that a strict reader parses back into exactly the elements,
// attributes and texts given, in their order.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/utf8.h"
#include "core/xml_writer.h"

namespace {

using qor::xml::XmlError;
using qor::xml::XmlWriter;

// What a reader sees: "<name", "@name=value", "#text", ">" for an end.
using Events = std::vector<std::string>;

[[noreturn]] void fail() { std::abort(); }

// A strict reader of the writer's shape: the declaration, elements,
// attributes in double quotes, the five entities and character references,
// attribute-value and line-end normalisation as XML 1.0 prescribes.
class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}

    Events read() {
        expect("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
        skipBlanks();
        element();
        skipBlanks();
        if (pos_ != s_.size()) fail();
        return events_;
    }

private:
    void expect(std::string_view w) {
        if (s_.substr(pos_, w.size()) != w) fail();
        pos_ += w.size();
    }
    bool at(char c) const { return pos_ < s_.size() && s_[pos_] == c; }
    void skipBlanks() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\t' || s_[pos_] == '\r')) ++pos_;
    }
    std::string name() {
        const std::size_t from = pos_;
        while (pos_ < s_.size() && s_[pos_] != ' ' && s_[pos_] != '=' && s_[pos_] != '>' && s_[pos_] != '/' &&
               s_[pos_] != '\n')
            ++pos_;
        std::string n(s_.substr(from, pos_ - from));
        if (!qor::xml::isXmlName(n)) fail();
        return n;
    }
    // Decodes up to the terminator; literal whitespace in an attribute
    // becomes a blank, CR LF and lone CR in text become LF.
    std::string chars(char terminator, bool attribute) {
        std::string out;
        while (true) {
            if (pos_ >= s_.size()) fail();
            const char c = s_[pos_];
            if (c == terminator) return out;
            if (c == '<') fail();
            if (c == '&') {
                const std::size_t semi = s_.find(';', pos_);
                if (semi == std::string_view::npos) fail();
                const std::string_view ref = s_.substr(pos_ + 1, semi - pos_ - 1);
                pos_ = semi + 1;
                if (ref == "amp") out += '&';
                else if (ref == "lt") out += '<';
                else if (ref == "gt") out += '>';
                else if (ref == "quot") out += '"';
                else if (ref == "apos") out += '\'';
                else if (ref.size() > 1 && ref[0] == '#') {
                    long cp = 0;
                    for (char d : ref.substr(1)) {
                        if (d < '0' || d > '9' || cp > 0x10FFFF) fail();
                        cp = cp * 10 + (d - '0');
                    }
                    std::string one;
                    qor::utf8Append(one, cp);
                    if (!qor::xml::isXmlText(one)) fail();
                    out += one;
                } else {
                    fail();
                }
                continue;
            }
            ++pos_;
            if (attribute && (c == '\t' || c == '\n' || c == '\r')) {
                out += ' ';
            } else if (!attribute && c == '\r') {
                if (at('\n')) ++pos_;
                out += '\n';
            } else {
                out += c;
            }
        }
    }
    void element() {
        expect("<");
        const std::string n = name();
        events_.push_back("<" + n);
        while (true) {
            if (at(' ')) {
                ++pos_;
                const std::string a = name();
                expect("=\"");
                std::string v = chars('"', true);
                expect("\"");
                events_.push_back("@" + a + "=" + v);
                continue;
            }
            if (at('/')) {
                expect("/>");
                events_.push_back(">");
                return;
            }
            expect(">");
            break;
        }
        // Content: child elements (whitespace between them ignored) or text.
        const std::size_t contentStart = pos_;
        std::string text = chars('<', false);
        bool children = false;
        while (s_.substr(pos_, 2) != "</") {
            if (text.find_first_not_of(" \n") != std::string::npos) fail();  // mixed content is never written
            children = true;
            element();
            text = chars('<', false);
        }
        if (!children && pos_ > contentStart) events_.push_back("#" + text);
        else if (children && text.find_first_not_of(" \n") != std::string::npos) fail();
        expect("</");
        if (name() != n) fail();
        expect(">");
        events_.push_back(">");
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    Events events_;
};

// Reads a piece of the input: a length byte, then that many bytes.
std::string piece(const uint8_t*& p, const uint8_t* end) {
    if (p >= end) return {};
    std::size_t n = *p++ % 24;
    if (n > static_cast<std::size_t>(end - p)) n = static_cast<std::size_t>(end - p);
    std::string s(reinterpret_cast<const char*>(p), n);
    p += n;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    XmlWriter w(p < end ? *p++ % 5 : 2);
    Events expected;
    std::vector<bool> hasText;  // per open element: text written
    int depth = 0;
    bool rootDone = false;
    while (p < end && !rootDone) {
        const int op = *p++ % 4;
        try {
            if (op == 0) {
                const std::string n = piece(p, end);
                w.start(n);
                expected.push_back("<" + n);
                hasText.push_back(false);
                ++depth;
            } else if (op == 1) {
                const std::string n = piece(p, end), v = piece(p, end);
                w.attribute(n, v);
                expected.push_back("@" + n + "=" + v);
            } else if (op == 2) {
                const std::string t = piece(p, end);
                w.text(t);
                // Consecutive texts read back as one.
                if (hasText.back()) expected.back() += t;
                else expected.push_back("#" + t);
                hasText.back() = true;
            } else {
                w.end();
                expected.push_back(">");
                hasText.pop_back();
                rootDone = --depth == 0;
            }
        } catch (const XmlError&) {
        } catch (const std::logic_error&) {
        }
    }
    while (depth > 0) {
        w.end();
        expected.push_back(">");
        --depth;
        rootDone = true;
    }
    if (!rootDone) return 0;
    // An element whose only text was empty reads as one without content.
    Events cleaned;
    for (const std::string& e : expected)
        if (e != "#") cleaned.push_back(e);
    const std::string doc = w.finish();
    if (!qor::xml::isXmlText(doc)) fail();
    Events got = Reader(doc).read();
    Events gotCleaned;
    for (const std::string& e : got)
        if (e != "#") gotCleaned.push_back(e);
    if (gotCleaned != cleaned) fail();
    return 0;
}
