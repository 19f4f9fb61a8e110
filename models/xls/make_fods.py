#!/usr/bin/env python3
"""Writes the editable sources (.fods) of the built-in XLS models.
Run once after changing the layout below; scripts/build-models turns the
.fods into the .xls files the program embeds."""
from xml.sax.saxutils import escape
import os

HEAD = '''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:styles>
  <style:style style:name="Default" style:family="table-cell"><style:text-properties style:font-name="Arial" fo:font-size="9pt"/></style:style>
 </office:styles>
 <office:automatic-styles>
  <style:page-layout style:name="pm1"><style:page-layout-properties style:print-orientation="%(orient)s" fo:page-width="%(pw)s" fo:page-height="%(ph)s" fo:margin-top="1cm" fo:margin-bottom="1cm" fo:margin-left="1cm" fo:margin-right="1cm" style:scale-to-X="1" style:scale-to-Y="0"/></style:page-layout>
  <number:date-style style:name="Nd"><number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
  <number:number-style style:name="Nm"><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1"/></number:number-style>
  <style:style style:name="ti" style:family="table-cell" style:parent-style-name="Default"><style:text-properties fo:font-size="13pt" fo:font-weight="bold"/></style:style>
  <style:style style:name="it" style:family="table-cell" style:parent-style-name="Default"><style:text-properties fo:font-style="italic"/></style:style>
  <style:style style:name="hd" style:family="table-cell" style:parent-style-name="Default"><style:table-cell-properties fo:background-color="#d9e2f3" fo:border="0.06pt solid #000000" fo:wrap-option="wrap" style:vertical-align="middle"/><style:paragraph-properties fo:text-align="center"/><style:text-properties fo:font-weight="bold"/></style:style>
  <style:style style:name="bx" style:family="table-cell" style:parent-style-name="Default"><style:table-cell-properties fo:border="0.06pt solid #000000"/></style:style>
  <style:style style:name="bd" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="Nd"><style:table-cell-properties fo:border="0.06pt solid #000000"/></style:style>
  <style:style style:name="bn" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="Nm"><style:table-cell-properties fo:border="0.06pt solid #000000"/></style:style>
  <style:style style:name="tb" style:family="table-cell" style:parent-style-name="Default"><style:table-cell-properties fo:border="0.06pt solid #000000"/><style:text-properties fo:font-weight="bold"/></style:style>
  <style:style style:name="tn" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="Nm"><style:table-cell-properties fo:border="0.06pt solid #000000"/><style:text-properties fo:font-weight="bold"/></style:style>
%(cols)s </office:automatic-styles>
 <office:master-styles><style:master-page style:name="Default" style:page-layout-name="pm1"/></office:master-styles>
 <office:body>
  <office:spreadsheet>
'''
TAIL = '''  </office:spreadsheet>
 </office:body>
</office:document>
'''


def col_styles(widths):
    out = ''
    for i, w in enumerate(widths):
        out += '  <style:style style:name="co%d" style:family="table-column"><style:table-column-properties style:column-width="%s"/></style:style>\n' % (i, w)
    return out


def cell(v=None, style=None, span=1, rows=1, formula=None):
    a = ''
    if style:
        a += ' table:style-name="%s"' % style
    if span > 1:
        a += ' table:number-columns-spanned="%d"' % span
    if rows > 1:
        a += ' table:number-rows-spanned="%d"' % rows
    if formula:
        return '<table:table-cell%s table:formula="of:=%s" office:value-type="float" office:value="0"/>' % (a, escape(formula, {'"': '&quot;'}))
    if v is None:
        return '<table:table-cell%s/>' % a
    if isinstance(v, (int, float)):
        return '<table:table-cell%s office:value-type="float" office:value="%s"/>' % (a, v)
    return '<table:table-cell%s office:value-type="string"><text:p>%s</text:p></table:table-cell>' % (a, escape(v))


def covered(n=1):
    return '<table:covered-table-cell/>' * n


def colname(i):
    s = ''
    i += 1
    while i:
        i, m = divmod(i - 1, 26)
        s = chr(65 + m) + s
    return s


def exptab():
    # (band, sub-title or None, marker, kind): kind t text, n number, d date
    cols = [
        ('Nr. crt.', None, '%NRCRT', 'n'), ('Stare', None, '#Stare_', 't'),
        ('Tip beneficiar', None, '#TipPers_', 't'),
        ('Cerere', 'Numar', '#NrC', 'n'), ('Cerere', 'Din data', '#DataC', 'd'),
        ('Dispozitia de aprobare', 'Numar', '#NrD', 'n'), ('Dispozitia de aprobare', 'Din data', '#DataD', 'd'),
        ('Nr. adulti', None, '#NrAdulti', 'n'), ('Nr. copii', None, '#NrCopii', 'n'),
        ('Solicitant', 'Nume', '#NumeS', 't'), ('Solicitant', 'Prenume', '#PrenumeS', 't'),
        ('Solicitant', 'C.N.P.', '#CNPS', 't'),
        ('Adresa', 'Localitatea', '#LocalitS', 't'), ('Adresa', 'Strada', '#StrS', 't'),
        ('Adresa', 'Nr.', '#StrnrS', 't'), ('Adresa', 'Bloc.', '#BlocS', 't'),
        ('Telefon', 'Fix', '#TelS', 't'), ('Telefon', 'Mobil', '#MobilS', 't'),
        ('Ajutoare', 'Q.O.R.', '#QOR', 't'), ('Ajutoare', 'Incalz.', '#Incalz', 't'),
        ('Ajutoare', 'Supliment', '#Suplim', 't'),
        ('Stimulent', None, '#Stimulent', 'm'), ('Venit total', None, '#TVenit', 'm'),
        ('Venit lunar ajustat', None, '#VenitLAj', 'm'),
        ('V.M.G.', 'Refuz VMG', '#RefuzaVMG', 't'), ('V.M.G.', 'Despartit de fapt', '#Despartita', 't'),
        ('V.M.G.', 'Ore de munca', '#NrOre', 'n'), ('V.M.G.', 'Ajutor', '#AjutIncl', 'm'),
        ('A.S.F.', 'Copii fara studii', '#NrCopExcl', 'n'), ('A.S.F.', 'Copii in calcul', '#NrCopCalc', 'n'),
        ('A.S.F.', 'Ajutor', '#AjutFam', 'm'),
        ('Total Q.O.R.', None, '#TAjut', 'm'), ('Plata mandat', None, '#Mandat', 't'),
        ('Incalzire', None, '#TipEnerg_', 't'), (None, None, '#DBF', 't'),
    ]
    widths = ['1.0cm', '2.2cm', '2.6cm', '1.4cm', '2.0cm', '1.4cm', '2.0cm', '1.3cm', '1.3cm', '2.6cm', '2.6cm',
              '2.6cm', '2.4cm', '2.6cm', '1.0cm', '1.2cm', '2.0cm', '2.0cm', '1.3cm', '1.3cm', '1.6cm', '1.6cm',
              '1.8cm', '1.8cm', '1.4cm', '1.6cm', '1.4cm', '1.8cm', '1.4cm', '1.4cm', '1.8cm', '1.8cm', '1.6cm',
              '2.2cm', '0.8cm']
    n = len(cols)
    rows = []
    rows.append(cell('Lista cererilor aflate in evidenta', 'ti') + cell() * (n - 1))
    rows.append(cell('[Data]', 'it') + cell() * (n - 1))
    rows.append(cell() * n)
    # Row 4: bands; row 5: sub-titles.
    r4, r5 = '', ''
    i = 0
    while i < n:
        band, sub = cols[i][0], cols[i][1]
        if band is None:
            r4 += cell()
            r5 += cell()
            i += 1
        elif sub is None:
            r4 += cell(band, 'hd', rows=2)
            r5 += covered()
            i += 1
        else:
            j = i
            while j < n and cols[j][0] == band and cols[j][1] is not None:
                j += 1
            r4 += cell(band, 'hd', span=j - i) + covered(j - i - 1)
            for k in range(i, j):
                r5 += cell(cols[k][1], 'hd')
            i = j
    rows.append(r4)
    rows.append(r5)
    r6 = ''
    for band, sub, marker, kind in cols:
        st = {'t': 'bx', 'n': 'bx', 'd': 'bd', 'm': 'bn'}[kind] if band else None
        r6 += cell(marker, st)
    rows.append(r6)
    sums = {'H': 'SUM([.H4:.H6])', 'I': 'SUM([.I4:.I6])', 'AB': 'SUM([.AB5:.AB6])', 'AC': 'SUM([.AC5:.AC6])',
            'AD': 'SUM([.AD5:.AD6])', 'AE': 'SUM([.AE5:.AE6])', 'AF': 'SUM([.AF4:.AF6])'}
    r7 = ''
    for i in range(n):
        c = colname(i)
        if c in ('G', 'X'):
            r7 += cell('TOTAL', 'tb')
        elif c in sums:
            r7 += cell(style='tn' if cols[i][3] == 'm' else 'tb', formula=sums[c])
        else:
            r7 += cell()
    rows.append(r7)
    body = '   <table:table table:name="Cereri">\n'
    for i in range(n):
        body += '    <table:table-column table:style-name="co%d"/>\n' % i
    for r in rows:
        body += '    <table:table-row>' + r + '</table:table-row>\n'
    body += '   </table:table>\n'
    return HEAD % {'orient': 'landscape', 'pw': '42cm', 'ph': '29.7cm', 'cols': col_styles(widths)} + body + TAIL


def venit():
    items = [('Teren arabil', 'ha'), ('Pasuni', 'ha'), ('Fanete', 'ha'), ('Vii', 'ha'), ('Livezi', 'ha'),
             ('Gradina de legume', 'ha'), ('Bovine', 'capete'), ('Ovine si caprine', 'capete'),
             ('Porcine', 'capete'), ('Pasari', 'capete'), ('Familii de albine', 'familii')]
    widths = ['1.1cm', '5.2cm', '1.8cm', '2.4cm', '3.0cm', '3.0cm', '3.0cm']
    rows = []
    rows.append(cell('Primaria [Localitate]', 'it') + cell() * 6)
    rows.append(cell() * 7)
    rows.append(cell('Evaluarea veniturilor din activitati agricole', 'ti') + cell() * 6)
    rows.append(cell() * 7)
    rows.append(cell('Solicitant: [Nume]') + cell() * 6)
    rows.append(cell('C.N.P.: [CNP]') + cell() * 6)
    rows.append(cell('Domiciliul: [Adresa]') + cell() * 6)
    rows.append(cell() * 7)
    rows.append(cell('Nr. crt.', 'hd') + cell('Categoria', 'hd') + cell('U.M.', 'hd') + cell('Cantitate', 'hd') +
                cell('Venit anual pe unitate (lei)', 'hd') + cell('Venit anual (lei)', 'hd') +
                cell('Venit lunar (lei)', 'hd'))
    first = 10
    for k, (name, um) in enumerate(items):
        r = first + k
        rows.append(cell(k + 1, 'bx') + cell(name, 'bx') + cell(um, 'bx') + cell(style='bn') + cell(style='bn') +
                    cell(style='bn', formula='[.D%d]*[.E%d]' % (r, r)) +
                    cell(style='bn', formula='ROUND([.F%d]/12;2)' % r))
    last = first + len(items) - 1
    rows.append(cell(style='tb') + cell('TOTAL', 'tb') + cell(style='tb') + cell(style='tb') + cell(style='tb') +
                cell(style='tn', formula='SUM([.F%d:.F%d])' % (first, last)) +
                cell(style='tn', formula='SUM([.G%d:.G%d])' % (first, last)))
    rows.append(cell() * 7)
    rows.append(cell('Declar pe propria raspundere ca datele de mai sus sunt reale.') + cell() * 6)
    rows.append(cell() * 7)
    rows.append(cell('Data: [Data]') + cell() * 3 + cell('Semnatura solicitantului,') + cell() * 2)
    rows.append(cell() * 7)
    rows.append(cell('Intocmit: [Intocmit]') + cell() * 3 + cell('Verificat: [Verificat]') + cell() * 2)
    body = '   <table:table table:name="Venit">\n'
    for i in range(7):
        body += '    <table:table-column table:style-name="co%d"/>\n' % i
    for r in rows:
        body += '    <table:table-row>' + r + '</table:table-row>\n'
    body += '   </table:table>\n'
    return HEAD % {'orient': 'portrait', 'pw': '21cm', 'ph': '29.7cm', 'cols': col_styles(widths)} + body + TAIL



def col_index(letter):
    n = 0
    for ch in letter:
        n = n * 26 + ord(ch) - 64
    return n - 1


def report(sheet, ncols, widths, rows, header_rows, marker_row, date_cols=()):
    """A report model on A4 landscape: rows maps a 1-based row number to
    {column letter: text, or '=' + formula in OpenFormula form}; the header
    rows are boxed and bold, the marker row boxed."""
    last = max(rows)
    body = '   <table:table table:name="%s">\n' % sheet
    for i in range(ncols):
        body += '    <table:table-column table:style-name="co%d"/>\n' % i
    for r in range(1, last + 1):
        cells = rows.get(r, {})
        out = ''
        for c in range(ncols):
            v = cells.get(colname(c))
            st = None
            if r in header_rows:
                st = 'hd'
            elif r == marker_row and c < ncols - 1:
                st = 'bd' if colname(c) in date_cols else 'bx'
            elif v is not None and r == 1:
                st = 'ti'
            if isinstance(v, str) and v.startswith('='):
                out += cell(style='tb', formula=v[1:])
            else:
                out += cell(v, st)
        body += '    <table:table-row>' + out + '</table:table-row>\n'
    body += '   </table:table>\n'
    return HEAD % {'orient': 'landscape', 'pw': '29.7cm', 'ph': '21cm', 'cols': col_styles(widths)} + body + TAIL


def stat():
    rows = {
        1: {'A': '[UAT]'}, 2: {'A': 'Stat de plata cu beneficiarii de Q.O.R.'}, 3: {'A': 'in luna [Luna]'},
        5: {'A': 'Nr. crt.', 'B': 'Numele si prenumele', 'D': 'Adresa', 'E': 'Ajutor acordat', 'G': 'Total ajutor'},
        6: {'E': 'incluziune', 'F': 'sustinerea familiei'},
        7: {'A': '%NRCRT', 'B': '#NUMES', 'C': '#PRENUMES', 'D': '#Adresa', 'E': '#INCL', 'F': '#ASF', 'G': '#QOR',
            'H': '#DBF'},
        8: {'D': 'TOTAL', 'E': '=SUM([.E6:.E7])', 'F': '=SUM([.F6:.F7])', 'G': '=SUM([.G6:.G7])'},
        10: {'B': 'PRIMAR,', 'F': 'Intocmit,'}, 11: {'B': '[Primar]', 'F': '[Asistent]'},
    }
    return report('Stat de plata', 8, ['1.1cm', '3.6cm', '3.6cm', '8.0cm', '2.4cm', '2.4cm', '2.4cm', '0.8cm'],
                  rows, {5, 6}, 7)


def borderou_ore():
    rows = {
        1: {'A': 'ROMANIA'}, 2: {'A': '[CONSILIUL]'}, 3: {'A': '[JUDET]'},
        5: {'A': 'TABEL NOMINAL CU PERSOANELE CARE TREBUIE SA PRESTEZE MUNCA IN FOLOSUL COMUNITATII'},
        6: {'A': '[Luna]'},
        7: {'I': 'Salar minim brut', 'J': '#SalarM'}, 8: {'I': 'Nr.ore lucratoare mediu lunar', 'J': '#NrOre'},
        10: {'A': 'Nr. crt.', 'B': 'Nume si prenume', 'C': 'Adresa', 'G': 'C.N.P.', 'H': 'Suma primita',
             'I': 'Ore de munca', 'J': 'Observatii'},
        11: {'C': 'Localitatea', 'D': 'Judetul', 'E': 'Strada', 'F': 'Numar'},
        12: {'A': '%NRCRT', 'B': '#NUMEP', 'C': '#LocalitA', 'D': '#JudetA', 'E': '#StrA', 'F': '#StrNrA',
             'G': '#CNPA', 'H': '#AjutInc', 'I': '=INT([.H12]/([.$J$7]/[.$J$8]))', 'K': '#DBF'},
        13: {'G': 'TOTAL', 'H': '=SUM([.H10:.H12])', 'I': '=SUM([.I10:.I12])'},
        15: {'B': 'PRIMAR', 'G': 'Asistent social,'}, 16: {'B': '#PRIMAR', 'G': '#ASISTENT'},
    }
    return report('Borderou Ore', 11, ['1.1cm', '4.6cm', '3.0cm', '2.4cm', '3.4cm', '1.4cm', '3.0cm', '2.0cm',
                                       '2.0cm', '3.0cm', '0.8cm'], rows, {10, 11}, 12)


def lista_membri():
    rows = {
        1: {'A': '[UAT]'}, 2: {'A': 'LISTA PERSOANELOR [TipB] Q.O.R.'}, 3: {'A': 'la data de [Data]'},
        5: {'A': 'Nr. crt.', 'B': 'Cererea', 'D': 'Q.O.R. (lei)', 'F': 'Solicitant', 'J': 'Membru familie',
            'M': 'Munca'},
        6: {'B': 'Numar', 'C': 'Data', 'D': 'V.M.G.', 'E': 'A.S.F.', 'F': 'Nume si prenume', 'G': 'CNP',
            'H': 'Localitatea', 'I': 'Adresa', 'J': 'Calitate', 'K': 'Nume si prenume', 'L': 'CNP', 'M': 'Apt',
            'N': 'Prest.'},
        7: {'A': '%NRCRT', 'B': '#NRC', 'C': '#DATAC', 'D': '#VMG', 'E': '#ASF', 'F': '#NUMEPS', 'G': '#CNPS',
            'H': '#LocalitS', 'I': '#Adresa', 'J': '#Calit', 'K': '#NUMEPM', 'L': '#CNPM', 'M': '#Apt', 'N': '#Prest',
            'O': '#DBF'},
        8: {'C': 'TOTAL', 'D': '=SUM([.D6:.D7])', 'E': '=SUM([.E6:.E7])'},
    }
    return report('ListaPers', 15, ['1.0cm', '1.2cm', '1.8cm', '1.4cm', '1.4cm', '3.4cm', '2.6cm', '2.2cm', '3.6cm',
                                    '1.8cm', '3.4cm', '2.6cm', '0.8cm', '0.9cm', '0.8cm'], rows, {5, 6}, 7)


def scutiti():
    rows = {
        2: {'A': 'LISTA PERSOANELOR SCUTITE DE MUNCA'},
        4: {'A': 'Nr. crt.', 'B': 'Nume si prenume', 'C': 'C.N.P.'},
        6: {'A': '%NRCRT', 'B': '#NUME', 'C': '#CNP', 'D': '#DBF'},
    }
    return report('Scutiti', 4, ['1.2cm', '7.0cm', '3.4cm', '0.8cm'], rows, {4}, 6)



def tichete():
    rows = {
        1: {'A': 'LISTA'}, 2: {'A': 'copiilor beneficiari de Tichete pentru prescolari'},
        3: {'A': 'anul [Anul], luna [Luna], ziua [Ziua]'},
        5: {'A': 'Nr. crt.', 'B': 'Nume si prenume copil', 'C': 'C.N.P.', 'D': 'Adresa de domiciliu',
            'L': 'Unitatea de invatamant', 'N': 'Titularul ajutorului', 'P': 'Cererea'},
        6: {'D': 'Localitatea', 'E': 'Judetul', 'F': 'Strada', 'G': 'Numar', 'H': 'Bloc', 'I': 'Scara', 'J': 'Etaj',
            'K': 'Ap.', 'L': 'Denumire', 'M': 'Localitatea', 'N': 'Nume si prenume', 'O': 'C.N.P.', 'P': 'Numar',
            'Q': 'Data'},
        7: {'A': '%NRCRT', 'B': '#NUMEPC', 'C': '#CNPC', 'D': '#LocalitS', 'E': '#JudetS', 'F': '#StrS',
            'G': '#StrNrS', 'H': '#BlocS', 'I': '#ScaraS', 'J': '#EtajS', 'K': '#AptS', 'L': '#Scoala', 'M': '#Loc',
            'N': '#NumePS', 'O': '#CNPS', 'P': '#NrC', 'Q': '#DataC', 'R': '#DBF'},
        9: {'B': 'Intocmit, [Operator]', 'L': '[Localit], [Judet]'},
    }
    return report('RaportTichete', 18, ['0.9cm', '3.2cm', '2.5cm', '1.9cm', '1.4cm', '2.4cm', '0.9cm', '0.9cm',
                                        '0.8cm', '0.8cm', '0.8cm', '2.6cm', '1.9cm', '3.2cm', '2.5cm', '1.1cm',
                                        '1.7cm', '0.8cm'], rows, {5, 6}, 7, ('Q',))

def plan(family):
    # The header placeholders, the "TIPUL" row and one block per chapter: the
    # chapter's name in column A on its first row, its further activities on
    # rows whose column A is blank. The last chapter is a single row.
    chapters = [('Informare si consiliere', ['Informarea familiei asupra drepturilor si obligatiilor',
                                             'Consiliere sociala lunara']),
                ('Promovarea unui stil de viata sanatos', ['Indrumare catre medicul de familie',
                                                           'Campanii de informare'])]
    if family:
        chapters.append(('Educatie', ['Urmarirea frecventei scolare a copiilor', 'Legatura cu scoala']))
    chapters += [('Facilitarea accesului pe piata muncii', ['Inscriere la AJOFM', 'Cursuri de calificare']),
                 ('Facilitarea accesului la o locuinta', ['Sprijin pentru acte de proprietate']),
                 ('Reteaua de suport (procurare acte de identitate)', ['Sprijin pentru acte de identitate',
                                                                      'Legatura cu serviciul de evidenta']),
                 ('Siguranta (monitorizare pers.aflata in dificultate)', ['Vizite periodice la domiciliu'])]
    widths = ['6.0cm', '8.0cm', '3.5cm', '3.0cm']
    rows = []
    rows.append(cell('Plan de interventie' + (' - familia cu copii' if family else ' - adulti'), 'ti') + cell() * 3)
    rows.append(cell('Data: [Azi]', 'it') + cell() * 3)
    rows.append(cell('Beneficiar: [NumeS]') + cell('C.N.P.: [CNPS]') + cell() * 2)
    rows.append(cell('Dispozitia nr.: [NrD]') + cell('Telefon: [TelS]') + cell() * 2)
    rows.append(cell() * 4)
    rows.append(cell('TIPUL', 'hd') + cell('Activitati', 'hd') + cell('Responsabil', 'hd') + cell('Termen', 'hd'))
    for name, acts in chapters:
        rows.append(cell(name, 'tb') + cell(acts[0], 'bx') + cell('Asistent social', 'bx') + cell('lunar', 'bx'))
        if name.startswith('Siguranta'):
            break
        for a in acts[1:]:
            rows.append(cell(style='bx') + cell(a, 'bx') + cell('Asistent social', 'bx') + cell('lunar', 'bx'))
    rows.append(cell() * 4)
    rows.append(cell() + cell('Intocmit: [Operator]') + cell() + cell('Beneficiar,'))
    body = '   <table:table table:name="Plan">\n'
    for i in range(4):
        body += '    <table:table-column table:style-name="co%d"/>\n' % i
    for r in rows:
        body += '    <table:table-row>' + r + '</table:table-row>\n'
    body += '   </table:table>\n'
    return HEAD % {'orient': 'portrait', 'pw': '21cm', 'ph': '29.7cm', 'cols': col_styles(widths)} + body + TAIL


if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    open(os.path.join(here, 'EXPTABXLS.fods'), 'w', encoding='utf-8').write(exptab())
    open(os.path.join(here, 'Venit.fods'), 'w', encoding='utf-8').write(venit())
    for name, fn in (('STAT', stat), ('BORDEROUORE', borderou_ore), ('LISTAMEMBRI', lista_membri),
                     ('SCUTITI', scutiti), ('TICHETE', tichete)):
        open(os.path.join(here, name + '.fods'), 'w', encoding='utf-8').write(fn())
    open(os.path.join(here, 'PlanIntAdX.fods'), 'w', encoding='utf-8').write(plan(False))
    open(os.path.join(here, 'PlanIntFamX.fods'), 'w', encoding='utf-8').write(plan(True))
