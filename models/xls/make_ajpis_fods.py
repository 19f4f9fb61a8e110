#!/usr/bin/env python3
"""Writes the editable sources (.fods) of the AJPIS models and of the expiry
schedule: OREAJPIS, APROBATEAJPIS, EXPIRA. scripts/build-models turns them
into the .xls files the program embeds."""
import os

from make_fods import HEAD, TAIL, cell, col_styles, colname, covered


# Numbers of the marker row right-aligned (a zero written as the text "0"
# too), and the header rows high enough for their wrapped titles.
EXTRA_STYLES = (
    '  <style:style style:name="bxr" style:family="table-cell" style:parent-style-name="Default">'
    '<style:table-cell-properties fo:border="0.06pt solid #000000"/>'
    '<style:paragraph-properties fo:text-align="end"/></style:style>\n'
    '  <style:style style:name="rh" style:family="table-row"><style:table-row-properties '
    'style:row-height="%s" style:use-optimal-row-height="false"/></style:style>\n'
    '  <style:style style:name="rl" style:family="table-row"><style:table-row-properties '
    'style:row-height="%s" style:use-optimal-row-height="false"/></style:style>\n')


def sheet(name, widths, rows, header_rows, marker_row, date_cols=(), spans=None, num_cols=(), heights=('0.6cm', '0.9cm')):
    """A report model on A4 landscape, fitted to the page width. rows maps a
    1-based row number to {column letter: text, or '=' + formula}; spans maps
    a top-left cell ('B5') to (columns, rows) merged. Header rows are boxed
    and bold, the marker row boxed (its last column, "#DBF", left plain)."""
    spans = spans or {}
    ncols = len(widths)
    hidden = set()
    for ref, (w, h) in spans.items():
        c0 = ord(ref[0]) - 65
        r0 = int(ref[1:])
        for r in range(r0, r0 + h):
            for c in range(c0, c0 + w):
                if (r, c) != (r0, c0):
                    hidden.add((r, c))
    last = max(rows)
    body = '   <table:table table:name="%s">\n' % name
    for i in range(ncols):
        body += '    <table:table-column table:style-name="co%d"/>\n' % i
    for r in range(1, last + 1):
        cells = rows.get(r, {})
        out = ''
        for c in range(ncols):
            if (r, c) in hidden:
                out += covered()
                continue
            letter = colname(c)
            v = cells.get(letter)
            st = None
            if r in header_rows and c < ncols - 1:
                st = 'hd'
            elif r == marker_row and c < ncols - 1:
                st = 'bd' if letter in date_cols else 'bxr' if letter in num_cols else 'bx'
            elif v is not None and r == 1:
                st = 'ti'
            w, h = spans.get('%s%d' % (letter, r), (1, 1))
            if isinstance(v, str) and v.startswith('='):
                out += cell(style='tb', formula=v[1:], span=w, rows=h)
            else:
                out += cell(v, st, span=w, rows=h)
        row_style = ''
        if r in header_rows:
            row_style = ' table:style-name="%s"' % ('rl' if r == max(header_rows) else 'rh')
        body += '    <table:table-row%s>' % row_style + out + '</table:table-row>\n'
    body += '   </table:table>\n'
    styles = col_styles(widths) + EXTRA_STYLES % heights
    return HEAD % {'orient': 'landscape', 'pw': '29.7cm', 'ph': '21cm', 'cols': styles} + body + TAIL


def ore_ajpis():
    rows = {
        1: {'A': '[UAT]'},
        2: {'A': 'SITUATIA LUNARA A PERSOANELOR MAJORE APTE DE MUNCA DIN FAMILIILE BENEFICIARE'},
        3: {'A': 'DE AJUTOR DE INCLUZIUNE SI A ACTIVITATILOR EFECTUATE DE ACESTEA'},
        4: {'A': 'în luna [Luna]'},
        5: {'J': 'Salar minim brut', 'K': '#SalarM'},
        6: {'J': 'Nr.ore lucratoare mediu lunar', 'K': '#NrOre'},
        7: {'A': 'Nr. crt', 'B': 'Titularul ajutorului de incluziune', 'E': 'Persoana apta de munca din familie',
            'H': 'Ajutor de incluziune (lei)', 'I': 'Nr. ore de munca datorate pentru ajutor',
            'J': 'Nr. ore efectuate', 'K': 'Activitati / lucrari efectuate'},
        8: {'B': 'Nume', 'C': 'Prenume', 'D': 'CNP', 'E': 'Nume', 'F': 'Prenume', 'G': 'CNP'},
        9: {'A': '%NRCRT', 'B': '#NUMES', 'C': '#PRENUMES', 'D': '#CNPS', 'E': '#NUMEA', 'F': '#PRENUMEA',
            'G': '#CNPA', 'H': '#AjutInc', 'I': '#OreCalc', 'J': '#OreEfect', 'K': '#Activitati', 'L': '#DBF'},
        11: {'B': 'PRIMAR', 'G': 'Asistent social,'},
        12: {'B': '#PRIMAR', 'G': '#ASISTENT'},
    }
    spans = {'A7': (1, 2), 'B7': (3, 1), 'E7': (3, 1), 'H7': (1, 2), 'I7': (1, 2), 'J7': (1, 2), 'K7': (1, 2)}
    return sheet('OreAJPIS', ['1.0cm', '3.0cm', '3.0cm', '2.6cm', '3.0cm', '3.0cm', '2.6cm', '2.2cm', '2.6cm',
                              '2.2cm', '4.2cm', '0.8cm'], rows, {7, 8}, 9, spans=spans, num_cols=('H', 'I', 'J'),
                 heights=('1.1cm', '0.9cm'))


def aprobate_ajpis():
    rows = {
        1: {'A': '[UAT]'}, 2: {'A': 'Lista cererilor APROBATE'}, 3: {'A': 'in luna [Luna]'},
        5: {'A': 'Nr. crt.', 'B': 'Cerere', 'D': 'Dispozitia de aprobare', 'F': 'Solicitant', 'I': 'Adresa',
            'M': 'Ajutor incluziune', 'N': 'Ajutor familia cu copii', 'O': 'Total Q.O.R.', 'P': 'Ore de munca'},
        6: {'B': 'Numar', 'C': 'Din data', 'D': 'Numar', 'E': 'Din data', 'F': 'Nume', 'G': 'Prenume',
            'H': 'C.N.P.', 'I': 'Localitatea', 'J': 'Strada', 'K': 'Nr.', 'L': 'Bloc.'},
        7: {'A': '%NRCRT', 'B': '#NrC', 'C': '#Datac', 'D': '#NrD', 'E': '#DataD', 'F': '#NUMES', 'G': '#PRENUMES',
            'H': '#CNPS', 'I': '#LocalitS', 'J': '#StrS', 'K': '#StrNrS', 'L': '#BlocS', 'M': '#AjutInc',
            'N': '#AjutFam', 'O': '#QOR', 'P': '#ORECALC', 'Q': '#DBF'},
        8: {'L': 'TOTAL', 'M': '=SUM([.M6:.M7])', 'N': '=SUM([.N6:.N7])', 'O': '=SUM([.O5:.O7])',
            'P': '=SUM([.P5:.P7])'},
        11: {'D': 'PRIMAR, ', 'K': 'INSPECTOR,'},
        12: {'D': '[Primar]', 'K': '[Asistent]'},
    }
    spans = {'A5': (1, 2), 'B5': (2, 1), 'D5': (2, 1), 'F5': (3, 1), 'I5': (4, 1), 'M5': (1, 2), 'N5': (1, 2),
             'O5': (1, 2), 'P5': (1, 2)}
    return sheet('Cereri_Aprobate', ['1.0cm', '1.3cm', '2.0cm', '1.3cm', '2.0cm', '2.6cm', '2.6cm', '2.5cm',
                                     '2.4cm', '2.6cm', '1.0cm', '1.4cm', '1.8cm', '1.8cm', '1.6cm', '1.4cm',
                                     '0.8cm'], rows, {5, 6}, 7, date_cols=('C', 'E'), spans=spans,
                 num_cols=('B', 'D', 'M', 'N', 'O', 'P'), heights=('0.8cm', '0.9cm'))


def expira():
    rows = {
        1: {'A': 'BORDEROU CU TERMENE DE EXPIRARE'}, 2: {'A': 'in perioada [perioada]'},
        4: {'A': 'Nr. crt.', 'B': 'Cererea', 'F': 'Solicitant', 'H': 'Solicitant', 'K': 'Fisa de verificare',
            'L': 'Dispozitii - Expira:', 'N': 'Membrii familiei'},
        5: {'B': 'Nr.', 'C': 'Din data', 'D': 'Stare', 'E': 'Tip familie', 'F': 'Nume', 'G': 'Prenume',
            'H': 'Implineste 65 ani', 'I': 'Expira C.I.', 'J': 'Expira Polita de asigurare', 'L': 'Suspendare',
            'M': 'Prelungire', 'N': 'Calitate', 'O': 'Nume', 'P': 'Prenume', 'Q': 'Expira C.I./C.N.',
            'R': 'Expira Scutirea', 'S': 'Adeverinta de somaj', 'T': 'Adeverinta de venit', 'U': 'Implineste 3 ani',
            'V': 'Implineste 6 ani', 'W': 'Implineste 14 ani', 'X': 'Implineste 18 ani',
            'Y': 'Adeverinta strainatate'},
        6: {'A': '%NRCRT', 'B': '#NrC', 'C': '#DataC', 'D': '#STARE', 'E': '#TipPers', 'F': '#NUMES',
            'G': '#PRENUMES', 'H': '#S1', 'I': '#S2', 'J': '#S3', 'K': '#S4', 'L': '#S5', 'M': '#S6',
            'N': '#RUDENIE', 'O': '#NUMEA', 'P': '#PRENUMEA', 'Q': '#S7', 'R': '#S8', 'S': '#S9', 'T': '#S10',
            'U': '#S11', 'V': '#S12', 'W': '#S13', 'X': '#S14', 'Y': '#S15', 'Z': '#DBF'},
    }
    spans = {'A4': (1, 2), 'B4': (4, 1), 'F4': (2, 1), 'H4': (3, 1), 'K4': (1, 2), 'L4': (2, 1), 'N4': (12, 1)}
    widths = ['0.8cm', '0.9cm', '2.0cm', '1.6cm', '2.2cm', '2.0cm', '2.0cm', '1.7cm', '1.7cm', '1.7cm', '1.7cm',
              '1.7cm', '1.7cm', '1.5cm', '2.0cm', '2.0cm', '1.7cm', '1.7cm', '1.7cm', '1.7cm', '1.7cm', '1.7cm',
              '1.7cm', '1.7cm', '1.7cm', '0.8cm']
    return sheet('Raport', widths, rows, {4, 5}, 6, date_cols=('C',), spans=spans, num_cols=('B',),
                 heights=('0.6cm', '1.4cm'))


if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    for name, fn in (('OREAJPIS', ore_ajpis), ('APROBATEAJPIS', aprobate_ajpis), ('EXPIRA', expira)):
        open(os.path.join(here, name + '.fods'), 'w', encoding='utf-8').write(fn())
