#!/usr/bin/env python3
"""Writes the editable sources (.fods) of the annex 7 and annex 9 models
(ANEXA7.fods, ANEXA9.fods); scripts/build-models turns them into the .xls
files the program embeds."""
import os

from make_fods import HEAD, TAIL, cell, col_styles, colname, covered

# Styles of the annexes' title block, added to the shared ones.
EXTRA = (
    '  <style:style style:name="an" style:family="table-cell" style:parent-style-name="Default">'
    '<style:text-properties fo:font-size="10pt" fo:font-weight="bold"/></style:style>\n'
    '  <style:style style:name="ce" style:family="table-cell" style:parent-style-name="Default">'
    '<style:paragraph-properties fo:text-align="center"/><style:text-properties fo:font-size="10pt"/></style:style>\n'
    '  <style:style style:name="cb" style:family="table-cell" style:parent-style-name="Default">'
    '<style:paragraph-properties fo:text-align="center"/><style:text-properties fo:font-size="12pt" '
    'fo:font-weight="bold"/></style:style>\n'
    '  <style:style style:name="tx" style:family="table-cell" style:parent-style-name="Default">'
    '<style:text-properties fo:font-size="10pt"/></style:style>\n'
)


def sheet(name, widths, rows):
    """rows maps a 1-based row number to a list of (column letter, text,
    style, columns spanned, rows spanned); the cells a span covers are
    written as covered cells, the others empty."""
    n = len(widths)
    last = max(rows)
    covers = set()
    for r, cells in rows.items():
        for col, _, _, span, down in cells:
            c0 = ord(col) - 65
            for dr in range(down):
                for dc in range(span):
                    if dr or dc:
                        covers.add((r + dr, c0 + dc))
    body = '   <table:table table:name="%s">\n' % name
    for i in range(n):
        body += '    <table:table-column table:style-name="co%d"/>\n' % i
    for r in range(1, last + 1):
        at = {ord(c[0]) - 65: c for c in rows.get(r, [])}
        out = ''
        for c in range(n):
            if (r, c) in covers:
                out += covered()
            elif c in at:
                _, v, st, span, down = at[c]
                out += cell(v, st, span=span, rows=down)
            else:
                out += cell()
        body += '    <table:table-row>' + out + '</table:table-row>\n'
    body += '   </table:table>\n'
    return HEAD % {'orient': 'landscape', 'pw': '29.7cm', 'ph': '21cm',
                   'cols': col_styles(widths) + EXTRA} + body + TAIL


def c(col, v, st=None, span=1, down=1):
    return (col, v, st, span, down)


def headers(bands, first_row):
    """bands: (title, [sub-titles] or None); a band without sub-titles spans
    both header rows. Gives the two header rows from column A."""
    top, sub = [], []
    i = 0
    for title, subs in bands:
        if not subs:
            top.append(c(colname(i), title, 'hd', 1, 2))
            i += 1
        else:
            top.append(c(colname(i), title, 'hd', len(subs)))
            for s in subs:
                sub.append(c(colname(i), s, 'hd'))
                i += 1
    return {first_row: top, first_row + 1: sub}


def markers(row, names, date_cols):
    out = []
    for i, m in enumerate(names):
        col = colname(i)
        st = None if m == '#DBF' else ('bd' if col in date_cols else 'bx')
        out.append(c(col, m, st))
    return {row: out}


def anexa9():
    rows = {
        1: [c('G', 'Anexa 9', 'an')],
        2: [c('I', 'la normele metodologice', 'it')],
        3: [c('A', 'SOLICITARE,', 'cb', 9)],
        4: [c('A', 'în vederea înregistrării persoanelor apte de muncă la agenţia teritorială pentru ocuparea '
                  'forţei de muncă', 'ce', 9)],
        6: [c('A', 'Primăria localităţii [Localit], judeţul [Judet]', 'tx')],
        7: [c('A', 'Adresa: ..........................................................................', 'tx')],
        8: [c('A', 'Telefon: .....................................', 'tx')],
        9: [c('A', 'E-mail: ......................................', 'tx')],
        10: [c('A', 'Serviciul public de asistenţă socială (SPAS)', 'tx')],
        11: [c('A', 'Numele şi prenumele persoanei de contact:', 'tx'), c('E', '[Operator]', 'tx')],
        12: [c('A', 'Telefon: ..................................... E-mail: ......................................',
               'tx')],
        14: [c('A', 'LISTA', 'cb', 9)],
        15: [c('A', 'persoanelor apte de muncă din familiile beneficiare de ajutor de incluziune,', 'ce', 9)],
        16: [c('A', 'care solicită înregistrarea la agenţia teritorială pentru ocuparea forţei de muncă', 'ce', 9)],
        17: [c('A', 'anul [Anul], luna [Luna], ziua [Ziua]', 'ce', 9)],
    }
    rows.update(headers([('Nr. crt.', None), ('Numele', None), ('Prenumele', None), ('C.N.P.', None),
                         ('Adresa de domiciliu/rezidenta', ['Judet', 'Localitate', 'Strada']),
                         ('Cererea', ['Numar', 'Data'])], 19))
    rows.update(markers(21, ['%NRCRT', '#NUMEA', '#PRENUMEA', '#CNPA', '#JUDETA', '#LOCALITA', '#AdresaA', '#NrC',
                             '#DataC', '#DBF'], ('I',)))
    widths = ['1.2cm', '3.8cm', '3.8cm', '2.9cm', '2.6cm', '3.4cm', '5.0cm', '1.6cm', '2.2cm', '0.8cm']
    return sheet('Raport', widths, rows)


def anexa7():
    rows = {
        1: [c('F', 'Anexa 7', 'an')],
        2: [c('Q', 'la normele metodologice', 'it')],
        3: [c('A', 'LISTA', 'cb', 17)],
        4: [c('A', 'copiilor de varsta scolara din familiile beneficiare de ajutor de incluziune care frecventeaza '
                  'o unitate de invatamant', 'ce', 17)],
        5: [c('A', 'anul [Anul], luna [Luna], ziua [Ziua]', 'ce', 17)],
    }
    rows.update(headers([('Nr. crt.', None), ('Nume si prenume copil', None), ('C.N.P.', None),
                         ('Adresa de domiciliu', ['Localitatea', 'Judetul', 'Strada', 'Numar', 'Bloc', 'Scara',
                                                  'Etaj', 'Ap.']),
                         ('Unitatea de invatamant', ['Denumire', 'Localitatea']),
                         ('Titular ajutor', ['Nume si prenume', 'C.N.P.']),
                         ('Cererea', ['Numar', 'Data'])], 7))
    rows.update(markers(9, ['%NRCRT', '#NUMEPC', '#CNPC', '#LocalitS', '#JudetS', '#StrS', '#StrNrS', '#BlocS',
                            '#ScaraS', '#EtajS', '#AptS', '#Scoala', '#Loc', '#NumePS', '#CNPS', '#NrC', '#DataC',
                            '#DBF'], ('Q',)))
    widths = ['0.9cm', '3.2cm', '2.5cm', '2.0cm', '1.5cm', '2.4cm', '0.9cm', '0.9cm', '0.8cm', '0.8cm', '0.8cm',
              '2.8cm', '2.0cm', '3.2cm', '2.5cm', '1.1cm', '1.8cm', '0.8cm']
    return sheet('Raport', widths, rows)


if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    for name, fn in (('ANEXA7', anexa7), ('ANEXA9', anexa9)):
        open(os.path.join(here, name + '.fods'), 'w', encoding='utf-8').write(fn())
