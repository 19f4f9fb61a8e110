#!/usr/bin/env python3
"""Writes the fourteen built-in disposition models (D*.rtf) of this folder.

The models are RTF text in Windows-1250 (\\ansicpg1250); letters outside ASCII
are written as \\'xx escapes. Each placeholder stands unbroken on one line. A
common model holds a table whose second row carries [N*] and the per-row
placeholders, followed by one more row, as the row repetition needs.

Run from anywhere: python3 models/rtf/make_dispositions.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def esc(text):
    out = []
    for ch in text:
        b = ch.encode('cp1250')
        if len(b) == 1 and b[0] < 0x80:
            out.append(ch)
        else:
            out.append("\\'%02x" % b[0])
    return ''.join(out)


HEADER = r"""{\rtf1\ansi\ansicpg1250\deff0\deflang1048\deflangfe1048
{\fonttbl{\f0\froman\fcharset238\fprq2 Times New Roman;}{\f1\fswiss\fcharset238\fprq2 Arial;}}
{\colortbl;\red0\green0\blue0;\red31\green73\blue125;}
{\stylesheet{\ql\widctlpar\f0\fs24\lang1048 \snext0 Normal;}}
{\info{\title %(title)s}{\author QOR}}
\paperw11906\paperh16838\margl1134\margr1021\margt851\margb851\gutter0\deftab709\widowctrl\ftnbj\viewkind1\viewscale100
\sectd\sbknone\pgwsxn11906\pghsxn16838\marglsxn1134\margrsxn1021\margtsxn851\margbsxn851
"""

P = r"\pard\plain\ql\sa60\f0\fs24\lang1048 "
PJ = r"\pard\plain\qj\fi709\sa80\f0\fs24\lang1048 "
PC = r"\pard\plain\qc\sa60\f0\fs24\lang1048 "


def para(text, style=PJ):
    return style + esc(text) + r"\par"


def bold_center(text, size=28):
    return PC + r"{\b\fs%d " % size + esc(text) + r"}\par"


def heading(annex):
    return [
        r"\pard\plain\qr\sa0\f0\fs20\lang1048 {\i " + esc(annex) + r"}\par",
        P + r"{\b " + esc("ROMÂNIA") + r"}\par",
        P + r"{\b " + esc("JUDEŢUL [JUDET]") + r"}\par",
        P + r"{\b " + esc("[TipLoc]") + r"}\par",
        P + r"{\b PRIMAR}\par",
        P + esc("Cod fiscal [CUI]") + r"\par",
    ]


def signatures():
    return [
        para("Prezenta dispoziţie se comunică Agenţiei Judeţene pentru Plăţi şi Inspecţie Socială [Judet], "
             "compartimentului de asistenţă socială şi persoanelor interesate, prin grija secretarului general "
             "al unităţii administrativ-teritoriale [Localit]."),
        r"\pard\plain\ql\sb360\sa0\tx5400\f0\fs24\lang1048 {\b PRIMAR,}\tab {\b " +
        esc("Contrasemnează pentru legalitate,") + r"}\par",
        r"\pard\plain\ql\sa0\tx5400\f0\fs24\lang1048 [Primar]\tab " + esc("SECRETAR GENERAL,") + r"\par",
        r"\pard\plain\ql\sa0\tx5400\f0\fs24\lang1048 \tab [Secretar]\par",
    ]


def title(what):
    return [
        r"\pard\plain\qc\sb360\sa60\f1\fs28\lang1048 {\b\cf2 " + esc("DISPOZIŢIA nr. [NrD] din [DataD]") + r"}\par",
        PC + r"{\i " + esc(what) + r"}\par",
    ]


def legal():
    return para("Primarul, pentru [TipLoc], judeţul [Judet], având în vedere prevederile Legii nr. 196/2016 privind "
                "venitul minim de incluziune, cu modificările şi completările ulterioare, şi ale Normelor "
                "metodologice de aplicare aprobate prin H.G. nr. 1154/2022, în temeiul art. 155 alin. (1) lit. d) "
                "şi art. 196 alin. (1) lit. b) din Codul administrativ,")


def article(n, text):
    return PJ + r"{\b " + esc("Art. %d. " % n) + r"}" + esc(text) + r"\par"


def document(title_text, lines):
    body = [l for l in lines]
    return (HEADER % {"title": esc(title_text)}) + "\n".join(body) + "\n}\n"


# ------------------------------------------------------------- individual

def individual(annex, what, articles, extra_intro=None):
    lines = heading(annex) + title(what) + [legal()]
    if extra_intro:
        lines += [para(t) for t in extra_intro]
    lines.append(PC + r"{\b " + esc("DISPUNE:") + r"}\par")
    for i, a in enumerate(articles, 1):
        lines.append(article(i, a))
    lines += signatures()
    return lines


HOLDER = ("[dna] [NumeS] [PrenumeS], CNP [CNPS], cu domiciliul în [AdresaS]")
AMOUNTS = ("Cuantumul lunar este de [QOR] lei, din care ajutorul de incluziune de [AjutIncl] lei şi ajutorul "
           "pentru familiile cu copii de [AjutFam] lei, pentru o familie de [NrPers] persoane. Numărul lunar de "
           "ore de muncă în folosul comunităţii este de [NrOre] ore.")

MODELS = {}

MODELS["DAprobi.rtf"] = individual(
    "Anexa 2", "privind aprobarea dreptului la venitul minim de incluziune",
    ["Se aprobă dreptul la venitul minim de incluziune, începând cu data de [DataStart], pentru " + HOLDER +
     ", în baza cererii nr. [NrC] din [DataC].",
     AMOUNTS,
     "Titularul are obligaţia de a comunica orice modificare intervenită în situaţia familiei în termen de "
     "15 zile de la producerea acesteia."])

MODELS["DRespi.rtf"] = individual(
    "Anexa 4", "privind respingerea cererii de acordare a venitului minim de incluziune",
    ["Se respinge cererea nr. [NrC] din [DataC] pentru acordarea venitului minim de incluziune, depusă de " +
     HOLDER + ".",
     "Motivul respingerii: [Motiv]",
     "Împotriva prezentei dispoziţii se poate face contestaţie în condiţiile Legii contenciosului "
     "administrativ nr. 554/2004."])

MODELS["DModifi.rtf"] = individual(
    "Anexa 6", "privind modificarea titularului dreptului la venitul minim de incluziune",
    ["Începând cu data de [DataStart], titularul dreptului la venitul minim de incluziune acordat în baza "
     "cererii nr. [NrC] din [DataC] se modifică din [NumeSOld] [PrenumeSOld], CNP [CNPOld], în [dna] "
     "[NumeS] [PrenumeS], cu domiciliul în [AdresaS].",
     AMOUNTS,
     "Noul titular, [NumeS] [prenumeS], preia toate obligaţiile prevăzute de lege."])

MODELS["DMentinerei.rtf"] = individual(
    "Anexa 8", "privind menţinerea dreptului la venitul minim de incluziune",
    ["Se menţine dreptul la venitul minim de incluziune stabilit prin Dispoziţia nr. [DispNrOld] din "
     "[DispDataOld], începând cu data de [DataStart], pentru [NumeS] [PrenumeS], CNP [CNPS], în baza cererii "
     "nr. [NrC] din [DataC].",
     "Cuantumul lunar este de [QOR] lei, din care ajutorul de incluziune de [AjutIncl] lei şi ajutorul pentru "
     "familiile cu copii de [AjutFam] lei, pentru o familie de [NrPers] persoane. Numărul lunar de ore de "
     "muncă în folosul comunităţii este de [NrOre] ore."])

MODELS["DSuspendarei.rtf"] = individual(
    "Anexa 12", "privind suspendarea dreptului la venitul minim de incluziune",
    ["Se suspendă, începând cu data de [DataStart], dreptul la venitul minim de incluziune în cuantum de "
     "[QOR] lei, stabilit prin Dispoziţia nr. [DispNrOld] din [DispDataOld], pentru " + HOLDER + ".",
     "Motivul suspendării: [Motiv]"])

MODELS["DIncetarei.rtf"] = individual(
    "Anexa 10", "privind încetarea dreptului la venitul minim de incluziune",
    ["Începând cu data de [DataStart] încetează dreptul la venitul minim de incluziune în cuantum de [QOR] "
     "lei, stabilit prin Dispoziţia nr. [DispNrOld] din [DispDataOld], pentru " + HOLDER + ".",
     "Motivul încetării: [Motiv]"])

MODELS["DPrelungirei.rtf"] = individual(
    "Anexa 14", "privind prelungirea acordării ajutorului de incluziune",
    ["Se prelungeşte acordarea ajutorului de incluziune în cuantum de [AjutIncl] lei pentru familia "
     "[dnei] [NumeS] [PrenumeS], CNP [CNPS], cu domiciliul în [AdresaS].",
     "Prelungirea se face în condiţiile art. 14 din Legea nr. 196/2016, cu modificările şi completările "
     "ulterioare."])


# ------------------------------------------------------------- common

WIDTH = 9751


def table(columns, row_cells):
    """Three rows: the header (irow0), the repeated row (irow1, with [N*]) and a
    closing row (irow2)."""
    total = sum(w for _, w in columns)
    scale = WIDTH / total
    xs, x = [], 0
    for _, w in columns:
        x += int(w * scale)
        xs.append(x)
    xs[-1] = WIDTH

    def rowdef(n, last=False):
        s = r"\trowd \irow%d\irowband%d%s\ts11\trgaph70\trleft0\trftsWidth3\trwWidth%d\trpaddl70\trpaddr70" % (
            n, n, r"\lastrow" if last else "", WIDTH)
        cells = "".join(r"\clvertalc\clbrdrt\brdrs\brdrw10\clbrdrl\brdrs\brdrw10\clbrdrb\brdrs\brdrw10"
                        r"\clbrdrr\brdrs\brdrw10\cellx%d" % cx for cx in xs)
        return s, cells

    lines = []
    for n, cells_text, bold in ((0, [c for c, _ in columns], True), (1, row_cells, False),
                                (2, ["" for _ in columns], False)):
        s, cells = rowdef(n, n == 2)
        lines.append(s)
        lines.append(cells)
        for i, t in enumerate(cells_text):
            content = esc(t)
            if bold:
                content = r"{\b " + content + "}"
            lines.append(r"\pard\plain\qc\intbl\f0\fs18\lang1048 " + content + r"\cell")
        lines.append(r"\pard\plain\intbl\f0\fs18 {" + s + "\n" + cells + r"\row }")
    lines.append(r"\pard\plain\ql\sa60\f0\fs24\lang1048 \par")
    return lines


def common(annex, what, articles, columns, row_cells, after=None):
    lines = heading(annex) + title(what) + [legal()]
    lines.append(PC + r"{\b " + esc("DISPUNE:") + r"}\par")
    for i, a in enumerate(articles, 1):
        lines.append(article(i, a))
    lines += table(columns, row_cells)
    for t in after or []:
        lines.append(para(t))
    lines += signatures()
    return lines


MODELS["DAprobC.rtf"] = common(
    "Anexa 3", "privind aprobarea dreptului la venitul minim de incluziune",
    ["Se aprobă dreptul la venitul minim de incluziune pentru un număr de [NrTit] titulari, cu cuantumurile "
     "lunare şi numărul de ore de muncă în folosul comunităţii din tabelul următor:"],
    [("Nr. crt.", 6), ("Nume şi prenume titular", 26), ("CNP", 16), ("Cererea nr./data", 16),
     ("Ajutor de incluziune (lei)", 12), ("Ajutor familii cu copii (lei)", 12), ("Luna", 8), ("Ore", 6)],
    ["[N*]", "[Nume*]", "[CNP*]", "[NrC*]", "[AjIn*]", "[AjFam*]", "[Luna*]", "[Ore*]"])

MODELS["DRespC.rtf"] = common(
    "Anexa 5", "privind respingerea cererilor de acordare a venitului minim de incluziune",
    ["Se resping cererile de acordare a venitului minim de incluziune pentru un număr de [NrTit] solicitanţi, "
     "din motivele marcate cu X în tabelul următor: (1) neîndeplinirea condiţiilor privind limitele de venituri; "
     "(2) deţinerea unor bunuri din Lista bunurilor care conduc la excludere; (3) refuzul de a furniza "
     "informaţiile necesare; (4) renunţarea titularului la venitul minim de incluziune."],
    [("Nr. crt.", 6), ("Nume şi prenume", 28), ("CNP", 16), ("Cererea nr./data", 16), ("(1)", 6), ("(2)", 6),
     ("(3)", 6), ("(4)", 6)],
    ["[N*]", "[Nume*]", "[CNP*]", "[NrC*]", "[Mot1*]", "[Mot2*]", "[Mot3*]", "[Mot4*]"],
    ["Împotriva prezentei dispoziţii se poate face contestaţie în condiţiile Legii contenciosului "
     "administrativ nr. 554/2004."])

MODELS["DModifC.rtf"] = common(
    "Anexa 7", "privind modificarea titularului dreptului la venitul minim de incluziune",
    ["Începând cu data de [DataStart] se modifică titularii dreptului la venitul minim de incluziune, conform "
     "tabelului următor:"],
    [("Nr. crt.", 5), ("Titular nou", 20), ("CNP", 14), ("Titular anterior", 20), ("CNP anterior", 14),
     ("Cererea nr./data", 13), ("Ajutor de incluziune", 9), ("Ajutor familii", 9), ("Luna", 8), ("Ore", 5)],
    ["[N*]", "[Nume*]", "[CNP*]", "[NumeOld*]", "[CNPOld*]", "[NrC*]", "[AjIn*]", "[AjFam*]", "[Luna*]",
     "[Ore*]"])

MODELS["DMentinereC.rtf"] = common(
    "Anexa 9", "privind menţinerea dreptului la venitul minim de incluziune",
    ["Se menţine dreptul la venitul minim de incluziune pentru titularii din tabelul următor, cu cuantumurile "
     "stabilite anterior şi cele în vigoare:"],
    [("Nr. crt.", 5), ("Nume şi prenume", 22), ("CNP", 14), ("Dispoziţia nr.", 8), ("din data", 10),
     ("Ajutor incluziune anterior", 9), ("Ajutor familii anterior", 9), ("Ajutor incluziune", 9),
     ("Ajutor familii", 9), ("Luna", 8), ("Ore", 5)],
    ["[N*]", "[Nume*]", "[CNP*]", "[NrD*]", "[DataD*]", "[AjIn0*]", "[AjFam0*]", "[Ajin*]", "[AjFam*]",
     "[Luna*]", "[Ore*]"])


def suspension_like(annex, what, verb):
    return common(
        annex, what,
        [verb + " dreptul la venitul minim de incluziune pentru titularii din tabelul următor, din motivele "
         "arătate în dreptul fiecăruia:"],
        [("Nr. crt.", 5), ("Nume şi prenume", 22), ("CNP", 14), ("Dispoziţia nr.", 8), ("din data", 10),
         ("Ajutor incluziune", 9), ("Ajutor familii", 9), ("Luna", 8), ("Motivul", 20)],
        ["[N*]", "[Nume*]", "[CNP*]", "[NrD*]", "[DataD*]", "[Ajin*]", "[AjFam*]", "[Luna*]", "[Motiv*]"])


MODELS["DSuspendareC.rtf"] = suspension_like(
    "Anexa 13", "privind suspendarea dreptului la venitul minim de incluziune", "Se suspendă")
MODELS["DIncetareC.rtf"] = suspension_like(
    "Anexa 11", "privind încetarea dreptului la venitul minim de incluziune", "Încetează")

MODELS["DPrelungireC.rtf"] = common(
    "Anexa 15", "privind prelungirea acordării ajutorului de incluziune",
    ["Se prelungeşte acordarea ajutorului de incluziune pentru titularii din tabelul următor:"],
    [("Nr. crt.", 6), ("Nume şi prenume", 30), ("CNP", 18), ("Dispoziţia nr.", 10), ("din data", 12),
     ("Ajutor incluziune (lei)", 12), ("Luna", 10)],
    ["[N*]", "[Nume*]", "[CNP*]", "[NrD*]", "[DataD*]", "[Ajin*]", "[Luna*]"])


def main():
    for name, lines in MODELS.items():
        text = document(name[:-4], lines)
        with open(os.path.join(HERE, name), 'wb') as f:
            f.write(text.replace('\n', '\r\n').encode('ascii'))


if __name__ == '__main__':
    main()
