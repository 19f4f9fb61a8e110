#!/usr/bin/env python3
"""Writes the referral models (Ref*.rtf) and the field verification sheet
(Anexa10.rtf) of this folder: A4 RTF, Windows-1250, one paragraph a line so
that no placeholder is ever broken across lines. Run it from this folder
after changing a text; the .rtf files are what the program embeds."""

HEADER = r"""{\rtf1\ansi\ansicpg1250\deff0\deflang1048
{\fonttbl{\f0\froman\fcharset238\fprq2 Times New Roman;}{\f1\fswiss\fcharset238\fprq2 Arial;}}
{\colortbl;\red0\green0\blue0;\red31\green73\blue125;}
{\info{\title %s}{\author QOR}}
\paperw11906\paperh16838\margl1418\margr1134\margt1134\margb1134\deftab709\widowctrl
\sectd\pgwsxn11906\pghsxn16838\marglsxn1418\margrsxn1134\margtsxn1134\margbsxn1134
"""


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


def para(text, fmt=r"\ql\sa120\sb0\f0\fs24", raw=False):
    body = text if raw else esc(text)
    return r"\pard\plain%s %s\par" % (fmt, body)


def office_block():
    return [
        para(r"{\b " + esc("ROMÂNIA") + "}", raw=True),
        para(r"{\b " + esc("JUDEŢUL [JUDET]") + "}", r"\ql\sa0\f0\fs24", raw=True),
        para(r"{\b [Unitate]}", r"\ql\sa0\f0\fs24", raw=True),
        para(esc("Compartimentul de asistenţă socială"), r"\ql\sa240\f0\fs24", raw=True),
        para(esc("Nr. [NrRef] din [DataRef]"), r"\qr\sa240\f0\fs24", raw=True),
    ]


def title(text, sub):
    return [
        para(r"{\b\fs32\cf2 " + esc(text) + "}", r"\qc\sb240\sa60\f1\fs32", raw=True),
        para(r"{\i " + esc(sub) + "}", r"\qc\sa360\f0\fs24", raw=True),
        para(esc("Către: Domnul/Doamna Primar [PRIMAR]"), r"\ql\sa240\f0\fs24", raw=True),
    ]


def signatures(last_extra=""):
    return [
        para("", r"\ql\sa240\f0\fs24"),
        para(esc("Aprob,\tÎntocmit,"), r"\ql\tqr\tx9354\sa0\f0\fs24", raw=True),
        para(esc("Primar,\tReferent,"), r"\ql\tqr\tx9354\sa0\f0\fs24", raw=True),
        para(esc("[PRIMAR]\t[REFERENT]") + last_extra, r"\ql\tqr\tx9354\sa0\f0\fs24", raw=True),
    ]


BODY = r"\qj\fi709\sa120\f0\fs24"


def model(name, doc_title, lines):
    text = HEADER % esc(doc_title) + "\r\n".join(lines) + "\r\n}\r\n"
    text = text.replace("\r\n", "\n").replace("\n", "\r\n")
    with open(name, "wb") as f:
        f.write(text.encode("ascii"))


def referral(name, title_text, sub, paragraphs, page=False):
    lines = office_block() + title(title_text, sub)
    lines += [para(esc(p), BODY, raw=True) for p in paragraphs]
    lines += signatures("{[page]}" if page else "")
    model(name, title_text, lines)


INTRO = ("Subsemnatul(a) [Referent], referent în cadrul compartimentului de asistenţă socială al [Unitate], "
         "judeţul [Judet], în temeiul Legii nr. 196/2016 privind venitul minim de incluziune şi al normelor sale "
         "metodologice aprobate prin H.G. nr. 1154/2022, ")

referral("RefAprobare.rtf", "REFERAT", "privind acordarea venitului minim de incluziune", [
    INTRO + "am analizat cererea [dlui] [NumeS] [PrenumeS], CNP [CNPS], [domiciliat] în [AdresaS], judeţul [JudetS].",
    "Din documentele depuse şi din verificarea situaţiei familiei rezultă că sunt îndeplinite condiţiile legale "
    "pentru acordarea ajutorului, în cuantum lunar de [TAJUT] lei.",
    "Propun acordarea venitului minim de incluziune începând cu luna [LunaStart] şi emiterea dispoziţiei "
    "primarului în acest sens.",
], page=True)

referral("RefRespingere.rtf", "REFERAT", "privind respingerea cererii de acordare a venitului minim de incluziune", [
    INTRO + "am analizat cererea nr. [NrC] din [DataC] a [dlui] [NumeS] [PrenumeS], CNP [CNPS], "
    "[domiciliat] în [AdresaS], judeţul [JudetS].",
    "Din documentele depuse şi din verificarea situaţiei familiei rezultă că nu sunt îndeplinite condiţiile "
    "legale de acordare, din următorul motiv: [Motiv].",
    "Propun respingerea cererii şi emiterea dispoziţiei primarului în acest sens.",
], page=True)

referral("RefModificare.rtf", "REFERAT", "privind modificarea titularului venitului minim de incluziune", [
    INTRO + "vă aduc la cunoştinţă că, prin cererea nr. [NrC] din [DataC], [dna] [NumeS] [PrenumeS], CNP [CNPS], "
    "[domiciliat] în [AdresaS], a solicitat preluarea calităţii de titular al ajutorului.",
    "Titularul de până acum este [dluiOld] [NumeSOld] [PrenumeSOld], CNP [CNPSOld], [DomiciliatOld] în judeţul "
    "[JudetSOld].",
    "Propun modificarea titularului începând cu luna [LunaStart] şi emiterea dispoziţiei primarului în acest sens.",
])

referral("RefMentinere.rtf", "REFERAT", "privind menţinerea dreptului la venitul minim de incluziune", [
    INTRO + "am reanalizat situaţia familiei [dlui] [NumeS] [PrenumeS], CNP [CNPS], [domiciliat] în [AdresaS], "
    "judeţul [JudetS].",
    "Din documentele depuse rezultă că familia îndeplineşte în continuare condiţiile legale, cuantumul lunar "
    "al ajutorului fiind de [TAJUT] lei.",
    "Propun menţinerea dreptului începând cu luna [LunaStart] şi emiterea dispoziţiei primarului în acest sens.",
])

referral("RefSuspendare.rtf", "REFERAT", "privind suspendarea venitului minim de incluziune", [
    INTRO + "vă aduc la cunoştinţă situaţia familiei [dlui] [NumeS] [PrenumeS], CNP [CNPS], [domiciliat] în "
    "[AdresaS], judeţul [JudetS], beneficiară a unui ajutor lunar de [TAJUT] lei.",
    "Motivul suspendării: [Motiv].",
    "Propun suspendarea plăţii ajutorului începând cu data de [DataStart] şi emiterea dispoziţiei primarului "
    "în acest sens.",
])

referral("RefIncetare.rtf", "REFERAT", "privind încetarea dreptului la venitul minim de incluziune", [
    INTRO + "vă aduc la cunoştinţă situaţia familiei [dlui] [NumeS] [PrenumeS], CNP [CNPS], [domiciliat] în "
    "[AdresaS], judeţul [JudetS].",
    "Motivul încetării: [Motiv].",
    "Propun încetarea dreptului începând cu data de [DataStart] şi emiterea dispoziţiei primarului în acest sens.",
])

referral("RefPrelungire.rtf", "REFERAT", "privind prelungirea dreptului la venitul minim de incluziune", [
    INTRO + "am reanalizat situaţia familiei [dlui] [NumeS] [PrenumeS], CNP [CNPS], [domiciliat] în [AdresaS], "
    "judeţul [JudetS], beneficiară a ajutorului de incluziune în cuantum lunar de [AjutInclOld] lei.",
    "Din documentele depuse rezultă că familia îndeplineşte în continuare condiţiile legale.",
    "Propun prelungirea dreptului începând cu luna [LunaStart] şi emiterea dispoziţiei primarului în acest sens.",
])

# ---- Anexa 10: the field verification sheet, its eight chapters in a table

BORDER = r"\brdrs\brdrw10"
ROW = (r"\trowd\trgaph70\trleft0\trkeep" + "".join(r"\trbrdr%s%s" % (s, BORDER) for s in "tlbr") +
       "".join(r"\clbrdr%s%s" % (s, BORDER) for s in "tlbr") + r"\cellx3100" +
       "".join(r"\clbrdr%s%s" % (s, BORDER) for s in "tlbr") + r"\cellx9354")
CELL = r"\pard\plain\intbl\ql\sa60\f0\fs22 "

CHAPTERS = [
    ("1. Componenţa familiei", "Situaţia declarată se confirmă: [11]", [("", "[12]")]),
    ("2. Locuinţa", "", [("Descrierea locuinţei şi a condiţiilor de locuit:", "[21]"),
                          ("Identificarea surselor de încălzire:", "[22]"),
                          ("Nevoi identificate pentru măsuri suplimentare:", "[23]")]),
    ("3. Bunuri", "Situaţia declarată se confirmă: [31]", [("", "[32]")]),
    ("4. Educaţie", "", [("Nivelul de educaţie al fiecărui membru de familie - conform declaraţiei:", "[41]"),
                         ("Nevoi identificate pentru măsuri suplimentare:", "[42]")]),
    ("5. Ocupare", "", [("Situaţia fiecărui membru al familiei cu vârsta între 16 şi 65 de ani:", "[51]"),
                        ("Nevoi identificate pentru măsuri suplimentare:", "[52]")]),
    ("6. Sănătate", "", [("Situaţia fiecărui membru al familiei:", "[61]"),
                         ("Nevoi identificate pentru măsuri suplimentare:", "[62]")]),
    ("7. Venituri", "", [("Bugetul familiei - venituri şi cheltuieli:", "[71]"),
                         ("Identificarea nevoilor de măsuri suplimentare:", "[72]")]),
    ("8. Alte aspecte", "", [("Dacă locuiesc împreună cu alte persoane sau familii:", "[81]"),
                             ("Dacă sunt prezente situaţiile prevăzute la art. 14 din Legea nr. 196/2016:", "[82]"),
                             ("Informarea asupra drepturilor şi obligaţiilor, măsurile suplimentare şi "
                              "planificarea intervenţiilor viitoare:", "[83]")]),
]

lines = [
    para(r"{\i " + esc("Anexa nr. 10 la normele metodologice") + "}", r"\qr\sa120\f0\fs20", raw=True),
    para(r"{\b\fs30\cf2 " + esc("FIŞA DE VERIFICARE ÎN TEREN") + "}", r"\qc\sb120\sa120\f1\fs30", raw=True),
    para(esc("Cererea nr. [Nrc] din [DataC], titular [NumeS] [PrenumeS]"), r"\qc\sa60\f0\fs24", raw=True),
    para(esc("Perioada verificării: [perioada]; fişa întocmită la data de [DataF]"), r"\qc\sa240\f0\fs24",
         raw=True),
    ROW,
    CELL + r"{\b " + esc("Capitolul") + r"}\cell",
    CELL + r"{\b " + esc("Constatări şi observaţii") + r"}\cell",
    r"\pard\intbl\row",
]
for chapter, confirm, obs in CHAPTERS:
    lines.append(ROW)
    first = CELL + r"{\b " + esc(chapter) + "}"
    if confirm:
        first += r"\par " + esc(confirm)
    lines.append(first + r"\cell")
    parts = []
    for caption, name in obs:
        parts.append((r"{\i " + esc(caption) + r"}\par " if caption else "") + name)
    lines.append(CELL + r"\par ".join(parts) + r"\cell")
    lines.append(r"\pard\intbl\row")
lines += [
    para(r"{\b " + esc("Concluzii şi propuneri:") + "} [91]", r"\qj\sb240\sa240\f0\fs24", raw=True),
    para(esc("Întocmit,\tAm luat la cunoştinţă,"), r"\ql\tqr\tx9354\sa0\f0\fs24", raw=True),
    para(esc("[NumeOp] [PrenumeOp]\t[NumeS] [PrenumeS]"), r"\ql\tqr\tx9354\sa0\f0\fs24", raw=True),
    para(esc("Operator: [Operator]"), r"\ql\sa0\f0\fs20", raw=True),
]
model("Anexa10.rtf", "Fişa de verificare în teren", lines)
