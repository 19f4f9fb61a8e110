#!/usr/bin/env python3
"""Writes the editable sources (.fodt, .fods, .rtf) of the reference documents.

The texts are summaries written for this program; the official consolidated
texts are published in Monitorul Oficial al Romaniei and on the legislation
portal of the Ministry of Justice (legislatie.just.ro). Run build.sh after
editing to make the PDF and XLS files that the program carries.
"""
from xml.sax.saxutils import escape

HEAD = '''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:styles>
  <style:style style:name="Standard" style:family="paragraph">
   <style:paragraph-properties fo:margin-bottom="0.18cm" fo:line-height="125%"/>
   <style:text-properties style:font-name="DejaVu Sans" fo:font-family="'DejaVu Sans'" fo:font-size="10.5pt"/>
  </style:style>
  <style:style style:name="Title" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:text-align="center" fo:margin-bottom="0.4cm"/>
   <style:text-properties fo:font-size="15pt" fo:font-weight="bold"/>
  </style:style>
  <style:style style:name="Sub" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:text-align="center" fo:margin-bottom="0.5cm"/>
   <style:text-properties fo:font-style="italic"/>
  </style:style>
  <style:style style:name="H" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:margin-top="0.35cm"/>
   <style:text-properties fo:font-size="12pt" fo:font-weight="bold"/>
  </style:style>
  <style:style style:name="Line" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:margin-bottom="0.45cm"/>
  </style:style>
 </office:styles>
 <office:automatic-styles>
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm"
    fo:margin-bottom="2cm" fo:margin-left="2.2cm" fo:margin-right="2cm"/>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"/></office:master-styles>
 <office:body><office:text>
'''
TAIL = ' </office:text></office:body>\n</office:document>\n'

SOURCE = ('Textul oficial, cu toate modificarile, se publica in Monitorul Oficial al Romaniei; '
          'forma consolidata poate fi consultata pe portalul legislativ al Ministerului Justitiei '
          '(legislatie.just.ro). Acest document este un rezumat facut pentru utilizatorii programului '
          'Q.O.R. si nu inlocuieste textul oficial.')


def p(style, text):
    return f'  <text:p text:style-name="{style}">{escape(text)}</text:p>\n'


def doc(title, subtitle, sections):
    out = [HEAD, p('Title', title), p('Sub', subtitle)]
    for head, paras in sections:
        out.append(p('H', head))
        for t in paras:
            out.append(p('Standard', t))
    out.append(p('H', 'Unde gasiti textul oficial'))
    out.append(p('Standard', SOURCE))
    out.append(TAIL)
    return ''.join(out)


def form(title, subtitle, lines):
    out = [HEAD, p('Title', title), p('Sub', subtitle)]
    for t in lines:
        out.append(p('Line', t))
    out.append(TAIL)
    return ''.join(out)


DOTS = '.' * 60

docs = {
    'Legis1.fodt': doc(
        'Legea 193/2014 - forma din 19.11.2023',
        'Rezumat al prevederilor folosite de program',
        [('Ce reglementeaza', [
            'Actul stabileste cadrul in care autoritatile administratiei publice locale acorda ajutoare '
            'sociale persoanelor si familiilor fara venituri suficiente si obligatiile beneficiarilor fata '
            'de primarie.']),
         ('Ce aplica programul', [
            'Evidenta cererilor: fiecare cerere se inregistreaza cu numar si data, iar familia se descrie '
            'prin membrii ei (titular, sot/sotie, alti adulti, copii), veniturile si bunurile lor.',
            'Dispozitiile primarului: acordarea, respingerea, modificarea, suspendarea si incetarea '
            'dreptului se fac prin dispozitie scrisa, comunicata beneficiarului.',
            'Obligatiile beneficiarului: comunicarea oricarei schimbari de venit sau de componenta a '
            'familiei (declaratia de modificari, Anexa 5) si efectuarea orelor de munca in folosul '
            'comunitatii, acolo unde sunt datorate.',
            'Verificarea periodica: ancheta sociala si fisa de verificare in teren se refac la termenele '
            'stabilite de lege.'])]),
    'Legis2.fodt': doc(
        'H.G. 1154/2022 - Norme metodologice',
        'Rezumat al normelor de aplicare a Legii 196/2016 privind venitul minim de incluziune',
        [('Ce reglementeaza', [
            'Normele arata cum se depune si se analizeaza cererea de venit minim de incluziune, cum se '
            'calculeaza ajutorul si cum circula documentele intre primarie si agentia judeteana pentru '
            'plati si inspectie sociala (AJPIS).']),
         ('Ce aplica programul', [
            'Cele doua componente ale venitului minim de incluziune: ajutorul de incluziune si ajutorul '
            'pentru familia cu copii; programul le calculeaza separat si le insumeaza.',
            'Venitul familiei: se iau in calcul veniturile nete lunare ale membrilor, inclusiv venitul '
            'agricol estimat dupa suprafete si animale (formularul de venit agricol), mai putin veniturile '
            'pe care legea le exclude.',
            'Pragurile si sumele: valorile de referinta sunt parametri ai programului (Administrare > '
            'Parametri de calcul) si se actualizeaza cand se schimba legislatia.',
            'Orele de munca: pentru ajutorul de incluziune se stabileste numarul lunar de ore de munca '
            'in folosul comunitatii, pornind de la suma primita si salariul minim brut orar.',
            'Raportarea: listele lunare (borderouri, stat de plata, anexe) se transmit catre AJPIS.'])]),
    'Legis6.fodt': doc(
        'Ordin M.M.S.S. 546/2024 - Dispozitii',
        'Rezumat al modelelor de dispozitie folosite de program',
        [('Ce reglementeaza', [
            'Ordinul aproba modelele documentelor prin care primarul decide asupra dreptului la venitul '
            'minim de incluziune.']),
         ('Ce aplica programul', [
            'Tipurile de dispozitie: aprobare, respingere, modificare (schimbarea titularului sau a '
            'cuantumului), mentinere, suspendare, incetare si prelungire.',
            'Continutul dispozitiei: temeiul legal, datele titularului si ale familiei, cuantumul fiecarei '
            'componente a ajutorului, data de la care produce efecte si calea de contestare.',
            'Dispozitiile comune: cand aceeasi masura priveste mai multe cereri, programul emite o singura '
            'dispozitie cu un tabel al beneficiarilor.',
            'Modelele pot fi adaptate fiecarei primarii din meniul Utilitare > Modele de Listare.'])]),
    'Legis3.fodt': form(
        'Anexa 1 - Cerere',
        'Cerere si declaratie pe propria raspundere pentru acordarea venitului minim de incluziune',
        ['Nr. inregistrare ........................ Data ........................',
         'Catre Primaria ' + DOTS,
         'Subsemnatul/Subsemnata ' + DOTS,
         'CNP ............................... act de identitate seria ...... nr. ..............',
         'domiciliat(a) in localitatea ........................................, judetul ......................',
         'strada .............................................. nr. ...... bl. ...... sc. ...... ap. ......',
         'telefon ............................ e-mail ............................................',
         'solicit acordarea:   [ ] ajutorului de incluziune     [ ] ajutorului pentru familia cu copii',
         'Componenta familiei (nume, prenume, CNP, relatia cu titularul):',
         '1. ' + DOTS, '2. ' + DOTS, '3. ' + DOTS, '4. ' + DOTS, '5. ' + DOTS, '6. ' + DOTS,
         'Veniturile lunare ale familiei (sursa si suma): ' + DOTS,
         DOTS + DOTS[:20],
         'Bunuri detinute (cladiri, terenuri, animale, vehicule, depozite): ' + DOTS,
         DOTS + DOTS[:20],
         'Contul bancar (IBAN) in care solicit plata: ' + '.' * 40,
         'Declar pe propria raspundere ca datele de mai sus sunt adevarate si ma oblig sa comunic orice '
         'modificare in termen de 15 zile.',
         'Data ........................                                   Semnatura ........................']),
}

for name, text in docs.items():
    with open(name, 'w', encoding='utf-8') as f:
        f.write(text)

# Anexa 5: a blank declaration in RTF (Windows-1250, no placeholders).
rtf_lines = [
    ('b', 'Anexa 5'),
    ('c', 'DECLARATIE PRIVIND MODIFICARILE INTERVENITE'),
    ('c', 'in componenta familiei si in veniturile acesteia'),
    ('', ''),
    ('', 'Subsemnatul/Subsemnata ' + DOTS),
    ('', 'CNP ...............................  titular al cererii nr. ............ din ..................'),
    ('', 'domiciliat(a) in ' + DOTS),
    ('', 'declar ca, incepand cu data de ...................., au intervenit urmatoarele modificari:'),
    ('', '[ ] in componenta familiei: ' + DOTS),
    ('', DOTS + DOTS[:25]),
    ('', '[ ] in veniturile familiei: ' + DOTS),
    ('', DOTS + DOTS[:25]),
    ('', '[ ] in bunurile detinute: ' + DOTS),
    ('', DOTS + DOTS[:25]),
    ('', '[ ] alte modificari (domiciliu, cont bancar, situatia scolara a copiilor): ' + '.' * 20),
    ('', DOTS + DOTS[:25]),
    ('', 'Anexez urmatoarele acte doveditoare: ' + DOTS),
    ('', 'Declar pe propria raspundere ca datele de mai sus sunt reale.'),
    ('', ''),
    ('', 'Data ......................                              Semnatura ......................'),
]
rtf = [r'{\rtf1\ansi\ansicpg1250\deff0{\fonttbl{\f0\fswiss\fcharset238 Arial;}}',
       r'\paperw11906\paperh16838\margl1250\margr1134\margt1134\margb1134\f0\fs22']
for kind, text in rtf_lines:
    if kind == 'b':
        rtf.append(r'\pard\qr\b ' + text + r'\b0\par')
    elif kind == 'c':
        rtf.append(r'\pard\qc\b\fs26 ' + text + r'\fs22\b0\par')
    else:
        rtf.append(r'\pard\ql\sa240 ' + text + r'\par')
rtf.append('}')
with open('Anexa5.rtf', 'w', encoding='cp1250', newline='\r\n') as f:
    f.write('\n'.join(rtf) + '\n')

# The agricultural income form: a flat OpenDocument spreadsheet.
rows = [('FORMULAR PENTRU CALCULUL VENITULUI AGRICOL', '', '', ''),
        ('Titular: ' + '.' * 40, '', '', ''),
        ('', '', '', ''),
        ('Categoria', 'Suprafata (ha) / numar', 'Venit lunar pe unitate (lei)', 'Venit lunar (lei)')]
items = ['Teren arabil', 'Pasuni si fanete', 'Vii', 'Livezi', 'Gradina de legume', 'Bovine', 'Ovine, caprine',
         'Porcine', 'Pasari', 'Familii de albine', 'Alte venituri agricole']
body = []
def cell(v, formula=None, num=False):
    if formula:
        return f'<table:table-cell table:formula="of:{formula}" office:value-type="float" office:value="0"><text:p>0</text:p></table:table-cell>'
    if num:
        return '<table:table-cell/>'
    return f'<table:table-cell office:value-type="string"><text:p>{escape(v)}</text:p></table:table-cell>'
for r in rows:
    body.append('<table:table-row>' + ''.join(cell(v) for v in r) + '</table:table-row>')
first = len(rows) + 1
for i, name in enumerate(items):
    n = first + i
    body.append('<table:table-row>' + cell(name) + cell('', num=True) + cell('', num=True) +
                cell('', formula=f'[.B{n}]*[.C{n}]') + '</table:table-row>')
last = first + len(items) - 1
body.append('<table:table-row>' + cell('TOTAL venit agricol lunar') + cell('', num=True) + cell('', num=True) +
            cell('', formula=f'SUM([.D{first}:.D{last}])') + '</table:table-row>')
body.append('<table:table-row>' + cell('') + '</table:table-row>')
body.append('<table:table-row>' + cell('Data ..................') + cell('') + cell('Semnatura ..................') + '</table:table-row>')
fods = f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:automatic-styles>
  <style:style style:name="co1" style:family="table-column"><style:table-column-properties style:column-width="6.5cm"/></style:style>
  <style:style style:name="co2" style:family="table-column"><style:table-column-properties style:column-width="4.2cm"/></style:style>
 </office:automatic-styles>
 <office:body><office:spreadsheet><table:table table:name="Venit agricol">
  <table:table-column table:style-name="co1"/><table:table-column table:style-name="co2" table:number-columns-repeated="3"/>
  {''.join(body)}
 </table:table></office:spreadsheet></office:body>
</office:document>
'''
with open('Venit.fods', 'w', encoding='utf-8') as f:
    f.write(fods)
