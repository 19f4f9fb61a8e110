#!/usr/bin/env python3
"""Writes ANEXA6.fods, the editable source of the built-in annex 6 workbook
(yearly report on the community action programme): "Raport-1", filled by
the program, and "Raport-2" and "Raport-3", filled by hand.
Then: soffice --headless --convert-to xls --outdir models/xls models/xls/ANEXA6.fods"""
from xml.sax.saxutils import escape
import os

from make_fods import HEAD, TAIL, cell, covered, colname

EXTRA_STYLES = '''  <style:style style:name="bw" style:family="table-cell" style:parent-style-name="Default"><style:table-cell-properties fo:border="0.06pt solid #000000" fo:wrap-option="wrap" style:vertical-align="middle"/></style:style>
  <style:style style:name="bc" style:family="table-cell" style:parent-style-name="Default"><style:table-cell-properties fo:border="0.06pt solid #000000" fo:wrap-option="wrap" style:vertical-align="middle"/><style:paragraph-properties fo:text-align="center"/></style:style>
  <style:style style:name="sb" style:family="table-cell" style:parent-style-name="Default"><style:text-properties fo:font-weight="bold"/></style:style>
  <style:style style:name="rh" style:family="table-row"><style:table-row-properties style:row-height="1.25cm" style:use-optimal-row-height="false"/></style:style>
  <style:page-layout style:name="pm2"><style:page-layout-properties style:print-orientation="landscape" fo:page-width="29.7cm" fo:page-height="21cm" fo:margin-top="1cm" fo:margin-bottom="1cm" fo:margin-left="1cm" fo:margin-right="1cm" style:scale-to-pages="1"/></style:page-layout>
  <style:style style:name="ta1" style:family="table" style:master-page-name="OnePage"><style:table-properties table:display="true"/></style:style>
  <style:style style:name="ce" style:family="table-cell" style:parent-style-name="Default"><style:paragraph-properties fo:text-align="center"/><style:text-properties fo:font-size="12pt" fo:font-weight="bold"/></style:style>
'''

CATEGORIES = ['Locuitori:', 'Persoane vulnerabile:', 'Persoane incluse în programe de asistenţă socială:',
              'Familii beneficiare de QOR', 'Persoane din familii beneficiare de QOR',
              'Familii beneficiare de măsurile PAC', 'Persoane beneficiare de măsurile PAC']

VULNERABLE = ['Persoane vârstnice cu grad redus de autonomie', 'Persoane cu dizabilităţi, din care:',
              '- copii cu dizabilităţi', '- adulţi cu dizabilităţi', 'Persoane cu tulburări psihice, din care:',
              '- cu tulburări psihotice', '- cu tulburări de dispoziţie', '- cu tulburări de comportament',
              '- cu alte tulburări psihice', 'Persoane cu adicţii, din care:', '- consum de alcool',
              '- consum de droguri', '- jocuri de noroc', '- alte adicţii', 'Persoane fără adăpost',
              'Copii în risc de separare de familie', 'Copii aflaţi în sistemul de protecţie specială',
              'Victime ale violenţei domestice', 'Mame minore', 'Copii ai mamelor minore',
              'Persoane fără acte de identitate', 'Persoane neînscrise la medicul de familie',
              'Persoane în risc de sărăcie', 'Alte grupuri vulnerabile']
HOUSING = ['Locuinţă proprietate personală', 'Locuinţă închiriată de la persoane fizice', 'Locuinţă socială',
           'Locuinţă din fondul locativ al autorităţii locale', 'Locuieşte la rude sau prieteni',
           'Locuinţă improvizată', 'Locuinţă fără acte de proprietate', 'Fără locuinţă', 'Altă situaţie locativă']
OCCUPATION = ['Salariaţi', 'Lucrători pe cont propriu', 'Lucrători zilieri', 'Lucrători în gospodăria proprie',
              'Pensionari', 'Elevi', 'Studenţi', 'Şomeri înregistraţi', 'Şomeri neînregistraţi', 'Casnici',
              'Persoane cu incapacitate de muncă', 'Persoane apte de muncă fără ocupaţie',
              'Persoane care prestează ore de muncă în folosul comunităţii',
              'Beneficiari de măsuri active de ocupare', 'Persoane în concediu de creştere a copilului',
              'Alte situaţii ocupaţionale']


def trend_cell(row, style):
    f = 'IF([.I%d]>0;"crescator";IF([.I%d]=0;"-";"descrescator"))' % (row, row)
    return ('<table:table-cell table:style-name="%s" table:formula="of:=%s" office:value-type="string" '
            'office:string-value="-"><text:p>-</text:p></table:table-cell>' % (style, escape(f, {'"': '&quot;'})))


def table(name, prefix, ncols, rows, tall=(), one_page=False):
    """rows: 1-based row number -> {column letter: spec}; a spec is a text, a
    number, or a dict with v, style, span and raw (ready-made cell XML).
    A row may also name a style for its blank cells with key '*' (up to the
    column in '*to')."""
    last = max(rows)
    body = '   <table:table table:name="%s"%s>\n' % (name, ' table:style-name="ta1"' if one_page else '')
    for i in range(ncols):
        body += '    <table:table-column table:style-name="%s%d"/>\n' % (prefix, i)
    for r in range(1, last + 1):
        spec = rows.get(r, {})
        blank = spec.get('*')
        blank_to = spec.get('*to', ncols)
        out, c = '', 0
        while c < ncols:
            s = spec.get(colname(c))
            if s is None:
                out += cell(style=blank if c < blank_to else None)
                c += 1
                continue
            if not isinstance(s, dict):
                s = {'v': s}
            st = s.get('style', blank if c < blank_to else None)
            if 'raw' in s:
                out += s['raw']
            else:
                out += cell(s.get('v'), st, span=s.get('span', 1))
            span = s.get('span', 1)
            if span > 1:
                out += covered(span - 1)
            c += span
        row_style = ' table:style-name="rh"' if r in tall else ''
        body += '    <table:table-row%s>' % row_style + out + '</table:table-row>\n'
    body += '   </table:table>\n'
    return body


def columns(prefix, widths):
    return ''.join('  <style:style style:name="%s%d" style:family="table-column"><style:table-column-properties '
                   'style:column-width="%s"/></style:style>\n' % (prefix, i, w) for i, w in enumerate(widths))


def hd(text, span=1):
    return {'v': text, 'style': 'hd', 'span': span}


def raport1():
    rows = {
        1: {'F': {'v': 'Anexa 6', 'style': 'sb'}},
        2: {'I': {'v': 'la normele metodologice', 'style': 'it'}},
        3: {'A': {'v': 'RAPORT ANUAL', 'style': 'ti'}},
        4: {'A': {'v': 'privind monitorizarea implementării programului de acţiuni comunitare (PAC) pentru '
                       'beneficiarii de venit minim de incluziune (QOR)', 'style': 'sb'}},
        6: {'A': {'v': 'Date UAT', 'style': 'sb'}},
        7: {'A': 'Denumirea localităţii:'}, 8: {'A': 'Cod SIRUTA:'}, 9: {'A': 'Judeţul:'},
        10: {'A': 'Persoana de contact:'}, 11: {'A': 'Date de contact:'},
    }

    def section(title_row, title, head, sub):
        if title:
            rows[title_row] = {'A': {'v': title, 'style': 'sb'}}
        h = head
        rows[h] = {'A': hd('Nr. crt.'), 'B': hd('Categoria'),
                   'C': hd('Total la sfârşitul perioadei de raportare', 2),
                   'E': hd('Total raportat în trimestrul anterior', 2), 'G': hd('Diferenţă', 2),
                   'I': hd('Trend (crescător / descrescător)')}
        rows[h + 1] = {'A': hd(None), 'B': hd(None), 'C': hd('Nr.'), 'D': hd('%'), 'E': hd('Nr.'), 'F': hd('%'),
                       'G': hd('Nr.'), 'H': hd('%'), 'I': hd(None)}
        rows[h + 2] = {'A': hd(None), 'B': hd(None), 'I': hd(None)}
        for col in 'CDEFGH':
            rows[h + 2][col] = hd(sub)
        for k, label in enumerate(CATEGORIES):
            rows[h + 3 + k] = {'*': 'bc', '*to': 9, 'A': {'v': k + 1, 'style': 'bc'}, 'B': {'v': label, 'style': 'bw'}}

    section(14, '1. Distribuţia pe sexe', 15, 'Masc./Fem.')
    rows[18]['D'] = 'Nu este cazul.'
    rows[26] = {'A': {'v': '2. Distribuţia pe categorii de vârstă, unde:', 'style': 'sb'}}
    for k, t in enumerate(['(1) 0-6 ani:', '(2) 7-15 ani:', '(3) 16-35 ani:', '(4) 36-64 ani:',
                           '(5) 65, peste 65 de ani']):
        rows[27 + k] = {'A': t}
    section(None, None, 32, '(1), (2), (3), (4), (5)')
    rows[35]['D'] = 'Nu este cazul.'
    for col in 'CDEFGHI':
        rows[38][col] = 'X'
    # The computed cells of the persons' rows hold up to five values each.
    widths = ['1.2cm', '6.0cm', '3.8cm', '4.2cm', '3.8cm', '4.2cm', '3.8cm', '4.2cm', '5.6cm']
    return table('Raport-1', 'ca', 9, rows, tall=(22, 39), one_page=True), columns('ca', widths)


def raport2():
    rows = {}

    def block(title_row, title, items):
        rows[title_row] = {'A': {'v': title, 'style': 'sb'}}
        h = title_row + 1
        rows[h] = {'A': hd('Nr. crt.'), 'B': hd('Categoria'), 'C': hd('La nivel de UAT', 2),
                   'E': hd('Persoane din familii beneficiare de QOR', 7)}
        rows[h + 1] = {'A': hd(None), 'B': hd(None), 'C': hd('Total', 2),
                       'E': hd('Total la sfârşitul perioadei de raportare', 2),
                       'G': hd('Total raportat în trimestrul anterior', 2), 'I': hd('Diferenţă', 2),
                       'K': hd('Trend (crescător / descrescător)')}
        rows[h + 2] = {'A': hd(None), 'B': hd(None), 'K': hd(None)}
        for col in 'CDEFGHIJ':
            rows[h + 2][col] = hd('Nr.' if col in 'CEGI' else '%')
        first = h + 3
        for k, label in enumerate(items):
            r = first + k
            rows[r] = {'*': 'bc', 'A': {'v': k + 1, 'style': 'bc'}, 'B': {'v': label, 'style': 'bw'},
                       'I': {'raw': cell(style='bc', formula='[.E%d]-[.G%d]' % (r, r))},
                       'J': {'raw': cell(style='bc', formula='[.F%d]-[.H%d]' % (r, r))},
                       'K': {'raw': trend_cell(r, 'bc')}}
        return first + len(items) - 1

    assert block(1, '3. Distribuţia pe categorii de persoane vulnerabile', VULNERABLE) == 28
    assert block(30, '4. Distribuţia în funcţie de situaţia locativă', HOUSING) == 42
    assert block(44, '5. Distribuţia în funcţie de situaţia ocupaţională/gradul de ocupare al forţei de muncă '
                     'în comunitate', OCCUPATION) == 63
    widths = ['1.2cm', '7.0cm', '2.0cm', '2.0cm', '3.0cm', '2.0cm', '3.0cm', '2.0cm', '2.4cm', '2.0cm', '4.2cm']
    return table('Raport-2', 'cb', 11, rows), columns('cb', widths)


def raport3():
    heads = ['Domeniu de intervenţie', 'Categorie de beneficiari', 'Acţiuni propuse',
             'Indicatori de rezultat şi ţinte', 'Indicatori realizaţi în perioada de raportare',
             'Indicatori realizaţi la raportarea anterioară', 'Probleme întâmpinate']
    domains = [
        ('1. Asistenţă socială', 'Familii beneficiare de QOR', 'Consiliere şi informare privind drepturile sociale',
         'Număr de persoane consiliate'),
        ('2. Educaţie ', 'Copii din familii beneficiare', 'Sprijin pentru frecventarea şcolii',
         'Număr de copii menţinuţi în şcoală'),
        ('3. Sănătate', 'Persoane neînscrise la medicul de familie', 'Înscrierea la medicul de familie',
         'Număr de persoane înscrise'),
        ('4.Infrastructură', 'Gospodării fără utilităţi', 'Racordarea la utilităţi',
         'Număr de gospodării racordate'),
        ('5. Participare socială', 'Persoane fără acte de identitate', 'Obţinerea actelor de identitate',
         'Număr de acte eliberate'),
        ('6. Ocupare', 'Persoane apte de muncă', 'Înregistrarea la agenţia de ocupare',
         'Număr de persoane înregistrate'),
    ]
    rows = {1: {'A': {'v': '6. Stadiul implementării măsurilor din PAC', 'style': 'sb'}},
            2: {chr(65 + i): hd(h) for i, h in enumerate(heads)}}
    for k, (d, cat, act, ind) in enumerate(domains):
        rows[3 + k] = {'*': 'bw', 'A': {'v': d, 'style': 'bw'}, 'B': cat, 'C': act, 'D': ind}
    widths = ['3.6cm', '4.2cm', '4.6cm', '4.0cm', '3.6cm', '3.6cm', '4.0cm']
    return table('Raport-3', 'cc', 7, rows), columns('cc', widths)


def anexa6():
    bodies, cols = [], EXTRA_STYLES
    for fn in (raport1, raport2, raport3):
        b, c = fn()
        bodies.append(b)
        cols += c
    head = HEAD.replace('</office:master-styles>',
                        '<style:master-page style:name="OnePage" style:page-layout-name="pm2"/></office:master-styles>')
    return head % {'orient': 'landscape', 'pw': '29.7cm', 'ph': '21cm', 'cols': cols} + ''.join(bodies) + TAIL


if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    open(os.path.join(here, 'ANEXA6.fods'), 'w', encoding='utf-8').write(anexa6())
