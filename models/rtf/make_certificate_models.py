#!/usr/bin/env python3
"""Writes the models of certificates, notifications, declarations, intervention
plans and the synthesis report (A4 RTF, Windows-1250, one paragraph a line so
that no placeholder is broken across lines). Run it from this folder after
changing a text; the .rtf files are what the program embeds."""

HEADER = r"""{\rtf1\ansi\ansicpg1250\deff0\deflang1048
{\fonttbl{\f0\froman\fcharset238\fprq2 Times New Roman;}{\f1\fswiss\fcharset238\fprq2 Arial;}}
{\colortbl;\red0\green0\blue0;\red31\green73\blue125;}
{\info{\title %s}{\author QOR}}
\paperw11906\paperh16838\margl1418\margr1134\margt1134\margb1134\deftab709\widowctrl
\sectd\pgwsxn11906\pghsxn16838\marglsxn1418\margrsxn1134\margtsxn1134\margbsxn1134
"""

BODY = r"\qj\fi709\sa120\f0\fs24"
LEFT = r"\ql\sa0\f0\fs24"


def esc(text):
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ch == "\t":
            out.append("\\tab ")
        elif ord(ch) < 128:
            out.append(ch)
        else:
            out.append("\\'%02x" % ch.encode("cp1250")[0])
    return "".join(out)


def para(text, fmt=BODY, raw=False):
    return r"\pard\plain%s %s\par" % (fmt, text if raw else esc(text))


def bold(text, fmt=LEFT):
    return para(r"{\b " + esc(text) + "}", fmt, raw=True)


def title(text, sub=None):
    out = [para(r"{\b\fs30\cf2 " + esc(text) + "}", r"\qc\sb240\sa60\f1\fs30", raw=True)]
    if sub:
        out.append(para(r"{\i " + esc(sub) + "}", r"\qc\sa240\f0\fs24", raw=True))
    return out


def model(name, doc_title, lines):
    text = HEADER % esc(doc_title) + "\r\n".join(lines) + "\r\n}\r\n"
    text = text.replace("\r\n", "\n").replace("\n", "\r\n")
    with open(name, "wb") as f:
        f.write(text.encode("ascii"))


def office_head(extra=None):
    out = [bold("ROMÂNIA"), bold("JUDEŢUL [JUDET]"), bold("[PRIMARIA]")]
    if extra:
        out.append(para(extra, LEFT))
    return out


def signatures(left, right, lname, rname):
    return [
        para("", r"\ql\sa240\f0\fs24"),
        para(esc(left + "\t" + right), r"\ql\tqr\tx9354\sa0\f0\fs24", raw=True),
        para(esc(lname + "\t" + rname), r"\ql\tqr\tx9354\sa0\f0\fs24", raw=True),
    ]


def certificate(name, common):
    lines = office_head("Cod fiscal [CF]" if common else None)
    lines.append(para("Nr. [NrA] din [DataA]", r"\qr\sa240\f0\fs24"))
    lines += title("ADEVERINŢĂ")
    if common:
        lines.append(para("Prin prezenta se adevereşte că [dl] [NumeB], C.N.P. [CNPB], posesor al actului de "
                          "identitate [ActB] seria [CISeriaB] nr. [CINrB], eliberat de [CIElibB] la data de "
                          "[CIDataB], domiciliat în localitatea [LocalitB], [Adresa], judeţul [JudetB], "
                          "beneficiază de venitul minim de incluziune, în calitate de titular, împreună cu "
                          "membrii familiei sale:"))
        lines.append(para("[NumeCNPA]", r"\ql\li709\sa120\f0\fs24"))
    else:
        lines.append(para("Prin prezenta se adevereşte că [dl] [NumeB], C.N.P. [CNPB], [domiciliat] în "
                          "localitatea [LocalitB], [Adresa], judeţul [JudetB], [Coasigurat] beneficiază de venitul "
                          "minim de incluziune acordat de [Primaria] în baza cererii nr. [NrC] din [DataC], în "
                          "cuantum de [Suma] lei lunar, pentru o familie de [NrPers] persoane."))
        lines.append(para("Membrii familiei, potrivit dispoziţiei în vigoare:"))
        lines.append(para("[NumeCNPA]", r"\ql\li709\sa120\f0\fs24"))
    lines.append(para("Prezenta se eliberează pentru a-i servi la [Serveste]."))
    lines += signatures("Primar,", "Întocmit,", "[PRIMAR]", "[Operator]")
    if not common:
        lines.append(para("Secretar general, [Secretar]", r"\ql\sb240\sa0\f0\fs24"))
    model(name, "Adeverinta", lines)


def notification(name, common):
    lines = office_head("Cod fiscal [CF]" if common else None)
    lines.append(para("Nr. [NrA] din [DataA]", r"\qr\sa240\f0\fs24"))
    lines += title("NOTIFICARE", "privind efectuarea orelor de muncă în folosul comunităţii")
    if common:
        lines.append(para("Către [dl] [NumeB], posesor al actului de identitate [ActB] seria [CISeriaB] nr. "
                          "[CINrB], eliberat de [CIElibB] la data de [CIDataB], domiciliat în localitatea "
                          "[LocalitB], [Adresa], judeţul [JudetB]."))
        lines.append(para("Vă aducem la cunoştinţă că dumneavoastră şi membrii familiei apţi de muncă aveţi "
                          "obligaţia de a presta lunar orele de muncă stabilite în folosul comunităţii:"))
        lines.append(para("[NumeCNPA]", r"\ql\li709\sa120\f0\fs24"))
    else:
        lines.append(para("Către [dl] [NumeB], [domiciliat] în localitatea [LocalitB], [Adresa], judeţul "
                          "[JudetB]."))
        lines.append(para("Vă aducem la cunoştinţă că, în baza cererii nr. [NrC] din [DataC], prin care "
                          "familia de [NrPers] persoane beneficiază de [Suma] lei lunar, [Coasigurat] aveţi "
                          "obligaţia de a presta lunar orele de muncă stabilite de [Primaria]."))
        lines.append(para("Membrii familiei:"))
        lines.append(para("[NumeCNPA]", r"\ql\li709\sa120\f0\fs24"))
    lines.append(para("Neprezentarea nejustificată atrage încetarea dreptului, potrivit legii."))
    lines += signatures("Primar,", "Întocmit,", "[PRIMAR]", "[Operator]")
    lines.append(para("Secretar general, [Secretar]", r"\ql\sb240\sa0\f0\fs24"))
    model(name, "Notificare", lines)


def applicant_block():
    return para("Subsemnatul(a) [NumeS] [PrenumeS], C.N.P. [CNPS], posesor al actului de identitate [ActS] seria "
                "[CISeriaS] nr. [CINrS], domiciliat în localitatea [LocalitS], str. [StrS] nr. [StrNrS], bl. "
                "[BlocS], ap. [AptS], judeţul [JudetS], în calitate de [TipPers],")


def declaration():
    lines = [para("[UAT]", LEFT), para("Anexa nr. 3", r"\qr\sa240\f0\fs24")]
    lines += title("DECLARAŢIE PE PROPRIA RĂSPUNDERE", "privind veniturile familiei")
    lines.append(applicant_block())
    lines.append(para("declar pe propria răspundere că familia mea:"))
    lines.append(para("[[Alte1]] realizează şi alte venituri decât cele declarate în cerere;", r"\ql\li709\sa60\f0\fs24"))
    lines.append(para("[[Alte2]] nu realizează alte venituri decât cele declarate în cerere.", r"\ql\li709\sa120\f0\fs24"))
    lines.append(para("Cunoscând prevederile Codului penal privind falsul în declaraţii, declar că datele de mai sus "
                      "sunt reale."))
    lines += signatures("Data: [Azi]", "Semnătura,", "Primit: [Operator]", "")
    model("ModelDeclaratie.rtf", "Anexa 3", lines)


def anexa5(name, head, what):
    lines = [para("[UAT]", LEFT), para(head, r"\qr\sa240\f0\fs24")]
    lines += title(what[0], what[1])
    lines.append(applicant_block())
    lines.append(para("declar pe propria răspundere că familia mea are următoarea componenţă:"))
    lines.append(bold("Persoane majore:", r"\ql\sa60\f0\fs24"))
    lines.append(para("[Adulti]", r"\ql\li709\sa60\f0\fs24"))
    lines.append(bold("Copii:", r"\ql\sa60\f0\fs24"))
    lines.append(para("[Copii]", r"\ql\li709\sa60\f0\fs24"))
    lines.append(para("Venitul net lunar total al familiei este de [TVenit] lei."))
    lines.append(para("Cunoscând prevederile Codului penal privind falsul în declaraţii, declar că datele de mai sus "
                      "sunt reale."))
    lines += signatures("Data: [Azi]", "Semnătura,", "Primit: [Operator]", "")
    model(name, what[0], lines)


def plan(name, who):
    lines = [para("[Operator]", LEFT)]
    lines += title("PLAN DE INTERVENŢIE", who)
    lines.append(para("Data întocmirii: [Azi]"))
    lines.append(para("Beneficiar: [NumeS] [PrenumeS], C.N.P. [CNPS], telefon [TelS][MobilS]"))
    lines.append(para("Dispoziţia de acordare a venitului minim de incluziune nr. [NrD] din [DataD]."))
    chapters = ["Informare şi consiliere", "Promovarea unui stil de viaţă sănătos"]
    if "copii" in who:
        chapters.append("Educaţie")
    chapters += ["Facilitarea accesului pe piaţa muncii", "Facilitarea accesului la o locuinţă",
                 "Reţeaua de suport (procurare acte de identitate)",
                 "Siguranţă (monitorizarea persoanei aflate în dificultate)"]
    for i, c in enumerate(chapters, 1):
        lines.append(para("%d. %s: ........................................................" % (i, c),
                          r"\ql\sa120\f0\fs24"))
    lines += signatures("Întocmit,", "Beneficiar,", "[Operator]", "[NumeS] [PrenumeS]")
    model(name, "Plan de interventie", lines)


def plan2():
    lines = [para("[UAT]", LEFT)]
    lines += title("PLAN DE INTERVENŢIE", "Modelul 2")
    lines.append(para("Data: [Azi]"))
    lines.append(para("Titular: [NumeA] [PrenumeA], C.N.P. [CNPA], domiciliat în [Adresa], telefon [TelS][MobilS]"))
    lines.append(para("Actul de identitate: seria [CISeriaA] nr. [CINrA], eliberat de [CIElibA] la data de [CIDataA]"))
    boxes = ["carte de identitate", "paşaport", "buletin de identitate", "carte de identitate provizorie",
             "permis de şedere temporară", "permis de şedere pe termen lung", "document de identitate",
             "certificat de rezidenţă", "carte de identitate nouă"]
    for i, b in enumerate(boxes, 1):
        lines.append(para("[C%d] %s" % (i, b), r"\ql\li709\sa0\f0\fs24"))
    lines.append(para("Obiective şi activităţi: ......................................................",
                      r"\ql\sb120\sa120\f0\fs24"))
    lines += signatures("Întocmit,", "Titular,", "", "")
    model("PlanInt2.rtf", "Plan de interventie", lines)


def synthesis():
    lines = [para("[Operator]", LEFT)] if False else []
    lines += title("RAPORT DE SINTEZĂ", "privind verificarea îndeplinirii condiţiilor de acordare")
    lines.append(para("Data raportului: [DataF]. Verificările au fost făcute în perioada [perioada]."))
    lines.append(para("Titular: [NumeS] [PrenumeS], C.N.P. [CNPS], act de identitate [ActS] seria [CISeriaS] nr. "
                      "[CINrS], domiciliat în [AdresaS], telefon [TelS] / [MobilS]."))
    lines.append(para("Familia are [NrMembri] membri: [NrAd] adulţi şi [NrCop] copii; numărul de persoane "
                      "echivalente este [DFam]."))
    lines.append(para("Venitul net lunar total: [TVenit] lei, din care venit din agricultură [VenitAgr] lei; "
                      "venitul lunar ajustat: [VAj] lei."))
    lines.append(para("Familia [DetineB] bunuri din lista de excludere; [DetineL] conturi ale căror sume "
                      "[DepasesteL] limita prevăzută de lege."))
    lines.append(para("Ajutor de incluziune: [Da1]. Ajutor pentru familia cu copii: [Da2]."))
    lines.append(para("Rezultatul verificării: [Valideaza]"))
    lines += signatures("Întocmit,", "", "[NumeOp] [PrenumeOp]", "")
    model("RapSinteza.rtf", "Raport de sinteza", lines)


certificate("AdevIndiv.rtf", False)
certificate("AdevCom.rtf", True)
notification("NotifIndiv.rtf", False)
notification("NotifCom.rtf", True)
declaration()
anexa5("ModelAnexa5.rtf", "Anexa nr. 5", ("DECLARAŢIE PE PROPRIA RĂSPUNDERE", "privind modificările intervenite"))
anexa5("Anexa12.rtf", "Anexa nr. 12", ("CERERE", "pentru acordarea unui ajutor de urgenţă"))
plan("PlanIntAd.rtf", "pentru adulţi")
plan("PlanIntFam.rtf", "pentru familia cu copii")
plan2()
synthesis()
