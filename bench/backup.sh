#!/usr/bin/env bash
# Backup archive against gzip, in the same run, on the same files.
#   bench/backup.sh [QORCTL] [ROUNDS]
# Backup:  qorctl backup DATA A.qor      vs  gzip -9 -c of each file, one after another
# Unpack:  qorctl unpack A.qor DIR       vs  gzip -dc of each .gz into DIR
# The data: `qorctl demo --applications 20000` when qorctl has that command;
# otherwise a synthetic register of dBase-like tables (~45 MB, fixed-width
# records of names, codes, addresses, dates and amounts) made here.
# Figures are the best of ROUNDS runs (default 3); targets: backup <= 0.6x,
# unpack <= 1.2x, archive within 1% of the gzip files' total size.
set -euo pipefail
cd "$(dirname "$0")/.."
QORCTL=${1:-build/release/src/cli/qorctl}
ROUNDS=${2:-3}
[ -x "$QORCTL" ] || { echo "qorctl not found: $QORCTL (build it first, or pass its path)" >&2; exit 2; }
QORCTL=$(realpath "$QORCTL")

work=$(mktemp -d "${TMPDIR:-/tmp}/qor-bench-backup.XXXXXX")
trap 'rm -rf "$work"' EXIT
data=$work/data
mkdir -p "$data"

if "$QORCTL" demo --help >/dev/null 2>&1 && "$QORCTL" demo "$data" --applications 20000 >/dev/null 2>&1; then
    source_kind="qorctl demo --applications 20000"
else
    source_kind="synthetic register (no qorctl demo)"
    python3 - "$data" <<'PY'
import random, struct, sys, os
random.seed(20000)
out = sys.argv[1]
first = ["ION","MARIA","VASILE","ELENA","GHEORGHE","ANA","CONSTANTIN","IOANA","NICOLAE","MIHAELA","DUMITRU","FLORIN"]
last = ["POPESCU","IONESCU","POPA","STAN","DUMITRU","GHEORGHE","MUNTEANU","CONSTANTIN","MARIN","TUDOR","RUSU","LUCA"]
streets = ["Str. Mare","Str. Garii","Bd. Unirii","Str. Morii","Aleea Teilor","Str. Scolii","Str. Libertatii"]
def table(name, records, width, fields):
    hdr = bytearray(32)
    hdr[0] = 3; hdr[1:4] = bytes([124, 5, 1])
    struct.pack_into('<I', hdr, 4, records)
    struct.pack_into('<H', hdr, 8, 32 + 32 * len(fields) + 1)
    struct.pack_into('<H', hdr, 10, width)
    hdr[28] = 1; hdr[29] = 0xC8
    desc = b''.join(f.ljust(11, b'\0')[:11] + b'C' + bytes(4) + bytes([min(w,255), 0]) + bytes(14) for f, w in fields)
    with open(os.path.join(out, name), 'wb') as fh:
        fh.write(bytes(hdr) + desc + b'\r')
        for i in range(records):
            fh.write(row(i, width))
        fh.write(b'\x1a')
def row(i, width):
    r = random.random
    cnp = "%d%02d%02d%02d%06d" % (random.choice([1,2,5,6]), random.randint(40,99), random.randint(1,12), random.randint(1,28), random.randint(0,999999))
    txt = " %8d%-20s%-20s%13s%-25s%4d%-12s%10.2f%8s%-2s%-40s" % (
        i + 1, random.choice(last), random.choice(first), cnp, random.choice(streets), random.randint(1, 300),
        random.choice(["", "Bl. A2", "Sc. B", ""]), random.randint(0, 250000) / 100.0,
        "%04d%02d%02d" % (random.randint(2018, 2025), random.randint(1, 12), random.randint(1, 28)),
        random.choice(["X", " "]), random.choice(["", "", "venit agricol", "alocatie", "pensie de urmas"]))
    b = txt.encode('cp1250')
    return (b + b' ' * width)[:width]
table("Cereri.dbf", 20000, 700, [(b"IDCERE", 8), (b"NUMES", 30)])
table("Adulti.dbf", 34000, 260, [(b"IDADULT", 8), (b"NUMEA", 30)])
table("Copii.dbf", 30000, 180, [(b"IDCOPIL", 8), (b"NUMEC", 30)])
table("Dispozitii.dbf", 46000, 220, [(b"IDDISP", 8)])
table("CereriOld.dbf", 26000, 700, [(b"IDCERE", 8)])
table("AdultiOld.dbf", 44000, 260, [(b"IDADULT", 8)])
table("CopiiOld.dbf", 39000, 180, [(b"IDCOPIL", 8)])
table("Fise.dbf", 12000, 300, [(b"IDFISA", 8)])
table("Acte.dbf", 9000, 200, [(b"IDACT", 8)])
table("Log.dbf", 90000, 120, [(b"DATA", 8)])
for n in ["Cereri", "Adulti", "Copii"]:
    open(os.path.join(out, n + ".mdx"), "wb").write(bytes(4096))
open(os.path.join(out, "QOR.set"), "w").write("[INDEX]\nIDCERE=20001\n[CONST]\nAzi=45000\n")
PY
fi

# The gzip side packs the same files the archive holds (non-empty, no .mdx,
# index flag cleared), so both compress the same bytes.
same=$work/same
mkdir -p "$same"
for f in "$data"/*; do
    [ -s "$f" ] || continue
    case "${f,,}" in *.mdx) continue ;; esac
    cp "$f" "$same/"
    case "${f,,}" in *.dbf) printf '\0' | dd of="$same/$(basename "$f")" bs=1 seek=28 conv=notrunc status=none ;; esac
done
total=$(du -cb "$same"/* | tail -1 | cut -f1)

# measure VAR CMD...: runs CMD, appends "wall cpu" (seconds) to the array VAR.
measure() {
    local -n acc=$1; shift
    local t
    t=$( { TIMEFORMAT='%R %U %S'; time "$@" >/dev/null; } 2>&1 | tail -1)
    acc+=("$(awk '{printf "%.3f %.3f", $1, $2 + $3}' <<<"$t")")
}
gzip_all() { for f in "$same"/*; do gzip -9 -c "$f" >"$work/gz/$(basename "$f").gz"; done; }
gunzip_all() { for f in "$work/gz"/*.gz; do gzip -dc "$f" >"$work/u2/$(basename "$f" .gz)"; done; }
# best FIELD VALUES...: the smallest of one field (1 wall, 2 cpu) over the rounds.
best() { local k=$1; shift; printf '%s\n' "$@" | awk -v k="$k" 'NR == 1 || $k < m { m = $k } END { print m }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

load=$(cut -d' ' -f1 /proc/loadavg)
ours_b=(); ours_s=(); gz_b=(); ours_u=(); gz_u=()
for ((i = 0; i < ROUNDS; i++)); do
    rm -rf "$work/a.qor" "$work/b.qor" "$work/gz" "$work/u1" "$work/u2"; mkdir -p "$work/gz" "$work/u2"
    measure ours_b "$QORCTL" backup "$data" "$work/a.qor"
    measure gz_b gzip_all
    measure ours_u "$QORCTL" unpack "$work/a.qor" "$work/u1"
    measure gz_u gunzip_all
    measure ours_s "$QORCTL" backup --threads 1 "$data" "$work/b.qor"
    cmp -s "$work/a.qor" "$work/b.qor" || { echo "parallel and sequential archives differ" >&2; exit 1; }
    diff -r "$work/u1" "$same" >/dev/null || { echo "unpacked files differ from the data" >&2; exit 1; }
done

ob=$(best 1 "${ours_b[@]}"); gb=$(best 1 "${gz_b[@]}"); ou=$(best 1 "${ours_u[@]}"); gu=$(best 1 "${gz_u[@]}")
os1=$(best 1 "${ours_s[@]}"); obc=$(best 2 "${ours_b[@]}"); gbc=$(best 2 "${gz_b[@]}"); ouc=$(best 2 "${ours_u[@]}"); guc=$(best 2 "${gz_u[@]}")
asize=$(stat -c %s "$work/a.qor"); gsize=$(du -cb "$work/gz"/* | tail -1 | cut -f1)
echo "data: $source_kind, $(ls "$same" | wc -l) files, $total bytes; $(nproc) cores, load $load at start; best of $ROUNDS"
echo "backup: qorctl ${ob}s wall ${obc}s cpu; gzip -9 ${gb}s wall ${gbc}s cpu"
echo "        wall ratio $(ratio "$ob" "$gb") (target <= 0.60), cpu ratio $(ratio "$obc" "$gbc"), cores used $(ratio "$obc" "$ob")"
echo "        one thread (--threads 1) ${os1}s wall: ratio $(ratio "$os1" "$gb"); all cores against one $(ratio "$ob" "$os1")"
echo "size:   archive $asize, gzip files $gsize, ratio $(awk -v a="$asize" -v b="$gsize" 'BEGIN { printf "%.4f", a / b }') (target <= 1.01)"
echo "unpack: qorctl ${ou}s wall ${ouc}s cpu; gzip -dc ${gu}s wall ${guc}s cpu"
echo "        wall ratio $(ratio "$ou" "$gu") (target <= 1.20), cpu ratio $(ratio "$ouc" "$guc")"
