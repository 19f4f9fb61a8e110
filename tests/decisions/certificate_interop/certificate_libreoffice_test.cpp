// Every built-in model of certificates, forms, plans and the synthesis
// report, filled and converted by LibreOffice: no placeholder is left but
// [Valideaza], which the office fills by hand.
#include <regex>
#include <set>

#include "certificate_fixture.h"
#include "decisions/certificate.h"
#include "decisions/intervention_plan.h"
#include "decisions/other_forms.h"
#include "decisions/synthesis_report.h"

namespace qor::decisions::forms::test {
namespace {

using qor::test::runCommand;
using qor::test::shellQuote;

// The LibreOffice checks run against the same office as the other forms tests.
class LibreOfficeForms : public FormsOffice {};

// Collects each distinct bracketed name that starts with a letter and contains only letters and
// digits; "[X]" is left out, so it never counts as an unfilled placeholder.
std::set<std::string> placeholders(const std::string& text) {
    std::set<std::string> out;
    static const std::regex name(R"(\[[A-Za-z][A-Za-z0-9]*\])");
    for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it)
        if (it->str() != "[X]") out.insert(it->str());
    return out;
}

TEST_F(LibreOfficeForms, EveryFilledModelLeavesNoPlaceholder) {
    // The test needs the soffice command and is skipped, not failed, without it.
    if (runCommand("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice is not installed";
    application(1, 3);
    disposition(1, 1, "2024-03-10");
    frozenFamily(1, 1);
    // Live rows use idDisp 0; the snapshot rows above belong to disposition 1.
    adult("Adulti", 1, 1, 0, 0, "Moldovan", "Ion", "1800101060012");
    adult("Adulti", 2, 1, 0, 1, "Moldovan", "Ana", "2820202060013");
    child("Copii", 1, 1, 0, "Moldovan", "Elena", "6120404060015");
    auto ctx = context();
    std::vector<std::filesystem::path> docs;
    // Pointing ctx.document at the target before make() makes each generator write to a known
    // file, which is then listed for conversion.
    auto add = [&](const char* name, auto&& make) {
        ctx.document = dir / name;
        make();
        EXPECT_TRUE(std::filesystem::exists(ctx.document)) << name;
        docs.push_back(ctx.document);
    };
    for (int tip : {kTipAdeverinta, kTipNotificare})
        for (bool common : {true, false}) {
            // Four files: tip 1 gives "adev", the other tip "notif", each as "com" or "indiv",
            // e.g. "adevcom.rtf".
            std::string name = std::string(tip == 1 ? "adev" : "notif") + (common ? "com" : "indiv") + ".rtf";
            add(name.c_str(), [&] {
                auto e = openCertificateEditor(ctx, 1, tip);
                ASSERT_TRUE(e);
                CertificateInput in{5, ctx.now.date, "banca", common, 1};
                ASSERT_TRUE(addCertificate(ctx, 1, tip, *e, in));
            });
        }
    for (const OtherFormInfo& f : otherForms()) {
        std::string name = std::string(f.key) + ".rtf";
        add(name.c_str(), [&] { printOtherForm(ctx, f.form, 1); });
    }
    add("rapsin.rtf", [&] { printSynthesisReport(ctx, {ctx.now.date, "MARTIE 2025", 1, 5}); });
    // The adults plan gets six chapter letters and the family plan seven; at least one D is
    // needed, since all N is refused.
    add("planad.xls", [&] { EXPECT_FALSE(printWorkbookPlan(ctx, false, 1, "DDDDDD").defective); });
    add("planfam.xls", [&] { EXPECT_FALSE(printWorkbookPlan(ctx, true, 1, "DNDNDND").defective); });

    std::string files;
    for (const auto& p : docs) files += " " + shellQuote(p.string());
    // A private profile under the temporary folder keeps soffice away from the user's own profile,
    // and the cd makes --convert-to write its output next to each input.
    const std::string soffice = "cd " + shellQuote(dir.path().string()) + " && soffice -env:UserInstallation=file://" +
                                (dir / "profile").string() + " --headless ";
    std::string rtfs, xlss;
    for (const auto& p : docs) (p.extension() == ".rtf" ? rtfs : xlss) += " " + shellQuote(p.string());
    // RTF becomes UTF-8 text and workbooks become CSV, so both kinds can be searched for
    // placeholders as plain text.
    runCommand(soffice + "--convert-to 'txt:Text (encoded):UTF8'" + rtfs + " >/dev/null 2>&1");
    runCommand(soffice + "--convert-to csv" + xlss + " >/dev/null 2>&1");
    for (const auto& p : docs) {
        std::filesystem::path conv = p;
        conv.replace_extension(p.extension() == ".rtf" ? ".txt" : ".csv");
        ASSERT_TRUE(std::filesystem::exists(conv)) << conv;
        std::string text = qor::test::readFile(conv);
        std::set<std::string> left = placeholders(text);
        if (p.filename() == "rapsin.rtf") {
            // The synthesis report is the one document allowed to keep a placeholder, and it must
            // show the operator taken from the local setting.
            EXPECT_EQ(left, std::set<std::string>{"[Valideaza]"});
            EXPECT_NE(text.find("Pop Ana Maria"), std::string::npos);
        } else {
            EXPECT_TRUE(left.empty()) << p.filename() << ": " << *left.begin();
        }
        EXPECT_NE(text.find("Moldovan"), std::string::npos) << p.filename();
    }
    // Anexa 5: the adult line twice, the child line once, bold names as text.
    std::string a5 = qor::test::readFile(dir / "anexa5.txt");
    // Adults and children are numbered separately, so both an adult line and the child line start
    // with "1.".
    EXPECT_NE(a5.find("1. Nume si prenume Moldovan Ion , avand CNP 1800101060012"), std::string::npos);
    EXPECT_NE(a5.find("2. Nume si prenume Moldovan Ana , avand CNP 2820202060013"), std::string::npos);
    EXPECT_NE(a5.find("1. Nume si prenume Moldovan Elena , avand CNP 6120404060015;"), std::string::npos);
    EXPECT_NE(qor::test::readFile(dir / "adevcom.txt").find("Şieu"), std::string::npos);
}

}  // namespace
}  // namespace qor::decisions::forms::test
