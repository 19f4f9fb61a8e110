#pragma once
// The RTF template engine. A model is an RTF file in which the variable parts
// are placeholders in square brackets ([NumeS], [DataD]). The engine copies
// the model's header, appends one filled copy of the model's body per record
// (separated by page breaks) and closes the document.
//
// Model layout, by text lines:
//  - header: the lines before the first line holding "\pard", plus the text of
//    that line before "\pard" (trimmed, written only when not empty);
//  - body: from that "\pard" to the line on which the brace count (1 for the
//    open document group, then "{" minus "}" line by line) reaches 0; the
//    closing brace of the document is dropped, and lines after it ignored.
//    A model whose braces never balance is taken to its end, the last
//    character of its last line dropped.
//  - logical lines: a line that opens a group it does not close (LibreOffice
//    ends lines inside groups: "{\loch" / "[X]}") is joined with the lines
//    that follow until every group it opened is closed. Logical lines are the
//    lines of the search and of the repetition of multi-valued names; a model
//    whose lines already balance fills exactly line by line.
//
// Filling: placeholders are matched ignoring the case of a-z. A placeholder
// written without any letter a-z and longer than 4 characters ([JUDET]) gets
// the value with a-z in capitals. An empty value is written as ten dots. A
// name added several times in a row is multi-valued: a body line holding it
// is written once per value, each time with the next value.
//
// Documents are Windows-1250; names and values are given in UTF-8. A model
// that is not read as Windows-1250 (fonts without the Central European
// character set 238, as LibreOffice saves, or, without font character sets,
// another \ansicpg) gets the values' letters beyond ASCII as Unicode escapes
// (\uN?), so they read the same.
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

class DocumentOpener;

class TRTFReplace {
public:
    explicit TRTFReplace(DocumentOpener* opener = nullptr) : opener_(opener) {}
    ~TRTFReplace();
    TRTFReplace(const TRTFReplace&) = delete;
    TRTFReplace& operator=(const TRTFReplace&) = delete;

    std::filesystem::path RTFSursa;  // the model being read
    std::filesystem::path RTFDest;   // the document being written

    // Clears the lists, reads the model, creates RTFDest and writes the
    // model's header into it. False when RTFSursa is empty, missing or
    // unreadable, when the model is empty or has no "\pard", or when RTFDest
    // cannot be created (a document created by this call is then deleted).
    bool StartDoc();

    // Appends a name and its value (converted to Windows-1250 and escaped).
    void AddReplace(std::string_view name, std::string_view value);

    // Appends one filled copy of the body to RTFDest; clears the lists.
    void AppendBody();
    // Appends a page break; clears the lists.
    void NewPage();
    // Appends the closing brace of the document; clears the lists.
    void EndDoc();

    // Opens RTFDest with the desktop when it names an existing file with a
    // folder part. Also used alone, to open any existing file.
    void OpenDoc();

    // True while AddReplace calls wait for the next AppendBody.
    bool hasPending() const { return count_ > 0; }

    // A value as AddReplace stores it: Windows-1250 text in which "{" and "}"
    // become "(" and ")", and the bytes 0xAA (Ş) and 0xDE (Ţ) the escapes
    // \'aa and \'de.
    static std::string escapeValue(std::string_view utf8Value);
    // The same, appended to out.
    static void appendEscapedValue(std::string& out, std::string_view utf8Value);

    // One filled copy of the given body lines (Windows-1250) with the given
    // names and escaped values, each written line ending in CR LF. The last
    // body line is filled and written once; an empty line is not written.
    // byLogicalLines false fills each text line alone (as before logical
    // lines; kept to show that balanced models fill the same).
    static std::string fillBody(const std::vector<std::string>& bodyLines,
                                const std::vector<std::string>& names,
                                const std::vector<std::string>& values, bool byLogicalLines = true);

    // Fills one line in place with names that all differ (none multi-valued),
    // as AppendBody fills a line holding them: name after name, at every
    // place, the search going on after each value written. scratch is a
    // buffer kept by the caller.
    static void fillLine(std::string& line, const std::string_view* names, const std::string_view* values,
                         std::size_t n, std::string& scratch);

    // The logical lines of body lines (see above): lines joined by CR LF.
    static std::vector<std::string> logicalLines(const std::vector<std::string>& bodyLines);

    // True when a document with this header reads bytes as Windows-1250.
    static bool readsAsCp1250(std::string_view header);

    // The header and body of a model's text, as StartDoc splits them.
    struct Split {
        bool ok = false;                 // false: empty model, or no "\pard"
        std::string header;              // lines, each ending in CR LF
        std::vector<std::string> body;   // lines, without line ends
    };
    static Split splitModel(std::string_view modelText);

    // The same with the body as logical lines: views into the text, or into
    // the lines joined from several text lines (kept here). The text must
    // outlive the views.
    struct Lines {
        bool ok = false;
        std::string header;
        std::vector<std::string_view> body;
        std::deque<std::string> joined;
    };
    static Lines modelLines(std::string_view modelText);

    // The body lines that hold none of the names given (kept between records).
    struct PlainLines {
        std::vector<std::string> names;  // the distinct names, in order
        std::size_t bodyLines = 0;
        std::vector<char> plain;         // by body line
    };

private:
    void append(std::string_view bytes);
    void clearLists();
    bool closeDest();

    DocumentOpener* opener_;
    std::string model_;  // the model's bytes, which body_ views
    Lines body_;
    std::vector<std::string> names_;   // Windows-1250
    std::vector<std::string> values_;  // Windows-1250, escaped
    std::size_t count_ = 0;            // names_ and values_ in use
    bool unicodeValues_ = false;       // values beyond ASCII as \uN? (see above)
    std::string filled_, line_, scratch_;  // buffers kept between records
    PlainLines plain_;
    // The document stays open for appending from StartDoc to EndDoc, which
    // writes out what is buffered; it is a whole file only after EndDoc.
    std::FILE* dest_ = nullptr;
    std::filesystem::path destPath_;
};

}  // namespace qor
