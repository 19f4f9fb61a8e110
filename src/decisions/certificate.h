#pragma once
// Certificates ("Adeverinta") and notifications ("Notificare") of an
// application: rows of Adeverinte told apart by Tip, common (for the whole
// household) or individual (for one member, the others named as
// co-insured). Their content comes from the household as the disposition in
// force at the document's date froze it.
#include <optional>
#include <string>
#include <vector>

#include "core/dates.h"
#include "decisions/certificate_common.h"

namespace qor::decisions::forms {

inline constexpr int kTipAdeverinta = 1;
inline constexpr int kTipNotificare = 2;

// The texts of a kind (by Tip).
struct CertificateKind {
    std::string word;         // "Adeverinta" / "Notificare"
    std::string caption;      // "Adeverinte" / "Notificari"
    std::string listLabel;    // "Adeverinte eliberate"
    std::string common;       // "Adeverinta Comuna"
    std::string individual;   // "Adeverinta Individuala"
    std::string typeLabel;    // "Tipul Adeverintei"
    std::string counter;      // "NrA" / "Nr2"
};
const CertificateKind& certificateKind(int tip);

// The application's disposition with the highest idDisp among those dated on
// or before `date`; nullopt when there is none.
std::optional<long long> referenceDisposition(store::Store& store, long long idCere, const Date& date);

// One person of the editor's list: the members of the reference disposition.
struct CertificatePerson {
    long long idOm = 0;
    int tipAD = 0;       // 0 holder, 1 partner, 2 other adult, 3 child
    std::string nume;    // name and first name
    std::string cnp;
    bool operator==(const CertificatePerson&) const = default;
};
// From AdultiOld and CopiiOld of the disposition, ordered by role, then name.
std::vector<CertificatePerson> certificatePersons(store::Store& store, long long idCere, long long idDisp);
// "Beneficiar", "Partener/a", "Pers.majora", "Copil" (the editor's grid).
std::string personRole(int tipAD);
// "Beneficiar", "Partener/a", "Pers.majota", "Copil", "-" (the list).
std::string listRole(int tipAD);

// "Nr." + NrC + "/" + DataC + " - " + NUMES + " " + PRENUMES; empty when the
// application is missing.
std::string certificateHeader(store::Store& store, long long idCere);

// A row of the list, newest DataA first.
struct CertificateListRow {
    long long idAdev = 0;
    long long nrA = 0;
    std::optional<Date> dataA;
    std::string pentru;    // "Adeverinta comuna" or the person
    std::string calitate;  // listRole
    std::string serveste;
};
std::vector<CertificateListRow> certificateList(store::Store& store, long long idCere, int tip);
// AddAdevB: STARE 1, 3, 4 or 7.
bool canAddCertificate(int stare);
// The distinct earlier "Serveste la" values of a kind, in order.
std::vector<std::string> servesteChoices(store::Store& store, int tip);

// The editor as it opens.
struct CertificateEditor {
    std::string caption;       // kind word + " noua" / "Modificare " + kind word
    long long referenceDisp = 0;
    std::vector<CertificatePerson> persons;
    bool typeFixed = false;    // a single person: individual only
    bool common = true;
    int selected = 0;          // the person row selected
    long long nrA = 0;         // proposed (PeekIdText of the kind's counter) or the row's
    Date dataA;
    std::string serveste;
};
// Opens the editor for a new document (idAdev 0) or an existing one. Without
// a reference disposition shows "Nu gasesc nicio Dispozitie memorata inainte
// de <date> !" under the caption and returns nullopt.
std::optional<CertificateEditor> openCertificateEditor(const FormsContext& ctx, long long idCere, int tip,
                                                       long long idAdev = 0);

// What the editor saves.
struct CertificateInput {
    long long nrA = 0;
    Date dataA;
    std::string serveste;
    bool common = true;
    int person = 0;  // index in the editor's persons (individual documents)
};
// The save checks: "Numar incorect!" at NrA; "Alegeti persoana!" at the
// person grid when an individual document has nobody to name.
std::optional<Problem> checkCertificate(const CertificateEditor& editor, const CertificateInput& in);

// Writes a new row (NextId idAdev), moves the kind's counter to NrA + 1, logs
// "Adaugare ..." and prints at once. The new idAdev, or nullopt when a check
// failed (the problem in *problem).
std::optional<long long> addCertificate(const FormsContext& ctx, long long idCere, int tip,
                                        const CertificateEditor& editor, const CertificateInput& in,
                                        Problem* problem = nullptr);
// Rewrites the row by the same rules; logs "Modificare ...". False when a
// check failed or the row is gone.
bool editCertificate(const FormsContext& ctx, long long idAdev, const CertificateEditor& editor,
                     const CertificateInput& in, Problem* problem = nullptr);
// Asks "Stergere <kind word>"; on Da logs and deletes. True when deleted.
bool deleteCertificate(const FormsContext& ctx, long long idAdev);
// Prints the document; the path written, or empty (the reason shown).
std::filesystem::path printCertificate(const FormsContext& ctx, long long idAdev);

// The member lines and [CoAsigurat] of a printed document.
struct CertificateTexts {
    std::string memberLines;  // joined by " \par "
    std::string coAsigurat;
};
CertificateTexts certificateTexts(store::Store& store, long long idCere, long long idDisp, int tip, bool common,
                                  int tipAD, long long idOm);

}  // namespace qor::decisions::forms
