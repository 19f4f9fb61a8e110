#!/usr/bin/env bash
# Fills 20 000 records into the export model EXPTABXLS (35 columns) with
# qorctl and saves, then times LibreOffice loading and re-saving the result.
# Prints both times, the ratio and our peak memory.
# Usage: bench/xls_fill.sh [BUILD_DIR] [RECORDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
n=${2:-20000}
qorctl=$build/src/cli/qorctl
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The built-in model, as the program writes it out.
python3 - "$work" "$n" <<'PY'
import sys, random
work, n = sys.argv[1], int(sys.argv[2])
fields = [('Stare_','C'),('TipPers_','C'),('NrC','N'),('DataC','D'),('NrD','N'),('DataD','D'),('NrAdulti','N'),
          ('NrCopii','N'),('NumeS','C'),('PrenumeS','C'),('CNPS','C'),('LocalitS','C'),('StrS','C'),('StrnrS','C'),
          ('BlocS','C'),('TelS','C'),('MobilS','C'),('QOR','C'),('Incalz','C'),('Suplim','C'),('Stimulent','N'),
          ('TVenit','N'),('VenitLAj','N'),('RefuzaVMG','C'),('Despartita','C'),('NrOre','N'),('AjutIncl','N'),
          ('NrCopExcl','N'),('NrCopCalc','N'),('AjutFam','N'),('TAjut','N'),('Mandat','C'),('TipEnerg_','C')]
r = random.Random(7)
with open(work + '/d.tsv', 'w') as f:
    f.write('\t'.join('%s:%s' % x for x in fields) + '\n')
    for i in range(n):
        row = []
        for name, t in fields:
            if t == 'C': row.append('%s %d ăîșț' % (name, r.randint(0, 999)))
            elif t == 'N': row.append(str(r.randint(0, 2000)))
            else: row.append('2024-%02d-%02d' % (r.randint(1, 12), r.randint(1, 28)))
        f.write('\t'.join(row) + '\n')
PY
cp models/xls/EXPTABXLS.xls "$work/ExpTab0.xls"

t0=$(date +%s.%N)
/usr/bin/time -f '%M %U %S' -o "$work/mem" "$qorctl" xls fill "$work/ExpTab0.xls" "$work/Rap0.xls" --export \
  --data "$work/d.tsv" --set '[Data]=la data de 01.01.2025' >/dev/null
t1=$(date +%s.%N)
mkdir -p "$work/lo"
/usr/bin/time -f '%U %S' -o "$work/locpu" soffice --headless "-env:UserInstallation=file://$work/profile" \
  --convert-to xls --outdir "$work/lo" "$work/Rap0.xls" >/dev/null 2>&1
t2=$(date +%s.%N)
# The same with the report filler (one bulk insertion).
"$qorctl" xls fill "$work/ExpTab0.xls" "$work/bulk.xls" --data "$work/d.tsv" >/dev/null
t3=$(date +%s.%N)

ours=$(echo "$t1 - $t0" | bc -l)
lo=$(echo "$t2 - $t1" | bc -l)
bulk=$(echo "$t3 - $t2" | bc -l)
read -r mem ou os < "$work/mem"
read -r lu ls_ < "$work/locpu"
printf 'records: %d, output %s bytes\n' "$n" "$(stat -c %s "$work/Rap0.xls")"
printf 'qorctl xls fill --export: %.2f s wall, %.2f s CPU (peak memory %d MiB)\n' "$ours" "$(echo "$ou + $os" | bc -l)" "$(( mem / 1024 ))"
printf 'qorctl xls fill (one bulk insertion): %.2f s\n' "$bulk"
printf 'LibreOffice load + save as xls: %.2f s wall, %.2f s CPU\n' "$lo" "$(echo "$lu + $ls_" | bc -l)"
printf 'ratio LibreOffice / ours: %.1fx wall, %.1fx CPU\n' "$(echo "$lo / $ours" | bc -l)" \
  "$(echo "($lu + $ls_) / ($ou + $os)" | bc -l)"
