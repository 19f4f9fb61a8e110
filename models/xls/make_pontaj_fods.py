#!/usr/bin/env python3
"""Writes the editable source (.fods) of the timesheet model PONTAJ.
scripts/build-models turns it into PONTAJ.xls, the copy the program embeds.
The day columns K:L ("Ziua 1") are the pair the timesheets repeat, once per
day of work; I6 sums J6:L6, so it covers every day once they are inserted."""
import os

from make_fods import HEAD, TAIL, cell, covered, col_styles

# A Nr. crt. .. M (#DBF); J is a thin gap before the days.
WIDTHS = ['1.0cm', '4.0cm', '4.0cm', '6.6cm', '1.2cm', '3.0cm', '1.3cm', '1.7cm', '1.7cm', '0.3cm', '1.4cm',
          '1.8cm', '0.8cm']
HEADS = ['Nr. crt.', 'Nume si prenume Titular', 'Nume si prenume Prestator', 'Adresa', 'Scutit',
         'Motivul scutirii', 'Total zile', ' TOTAL ore de munca', 'TOTAL ore efectuate']


def pontaj():
    n = len(WIDTHS)
    rows = []
    rows.append(cell('FISA DE PONTAJ', 'ti') + cell() * 2 + cell('luna: ') + cell() + cell('[Luna]', 'ti') +
                cell() * (n - 6))
    rows.append(cell() * n)
    rows.append(cell('Numar maxim de ore de munca pe zi') + cell() * 2 + cell('[NrOre]') + cell() * (n - 4))
    r4 = ''.join(cell(h, 'hd', rows=2) for h in HEADS) + cell() + cell('Ziua 1', 'hd', span=2) + covered() + cell()
    r5 = covered(len(HEADS)) + cell() + cell('Ore prestate', 'hd') + cell('Semnatura', 'hd') + cell()
    rows.append(r4)
    rows.append(r5)
    r6 = (cell('%NrCrt', 'bx') + cell('#NUMES', 'bx') + cell('#NUMEP', 'bx') + cell('#ADRESA', 'bx') +
          cell('#Scutit', 'bx') + cell('#Motiv', 'bx') + cell(style='bx', formula='INT([.H6]/[.$D$3]+0.99)') +
          cell('#OREM', 'bx') + cell(style='bx', formula='SUM([.J6:.L6])') + cell() + cell(style='bx') +
          cell(style='bx') + cell('#DBF'))
    rows.append(r6)
    r7 = (cell() * 5 + cell('TOTAL', 'tb') + cell() + cell(style='tb', formula='SUM([.H4:.H6])') +
          cell(style='tb', formula='SUM([.I4:.I6])') + cell() * (n - 9))
    rows.append(r7)
    body = '   <table:table table:name="Pontaj">\n'
    for i in range(n):
        body += '    <table:table-column table:style-name="co%d"/>\n' % i
    for r in rows:
        body += '    <table:table-row>' + r + '</table:table-row>\n'
    body += '   </table:table>\n'
    return HEAD % {'orient': 'landscape', 'pw': '29.7cm', 'ph': '21cm', 'cols': col_styles(WIDTHS)} + body + TAIL


if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, 'PONTAJ.fods'), 'w', encoding='utf-8') as f:
        f.write(pontaj())
    print('wrote PONTAJ.fods')
