#!/usr/bin/env bash
# The reports against LibreOffice loading and re-saving their own output, in
# the same run, on `qorctl demo --applications 20000`.
#   bench/reports.sh [QORCTL] [RUNS]
# For each report: the median time of RUNS runs (default 5) of
# `qorctl raport ...` (and `qorctl export`), the CPU time (user + system) and
# peak memory of the median run, and the median time of 3 runs of
# `soffice --headless --convert-to xls` of the file it wrote.
# Target: each report at least 20x faster than LibreOffice's load and save.
set -euo pipefail
cd "$(dirname "$0")/.."
QORCTL=${1:-build/release/src/cli/qorctl}
RUNS=${2:-5}
[ -x "$QORCTL" ] || { echo "qorctl not found: $QORCTL (build it first, or pass its path)" >&2; exit 2; }
QORCTL=$(realpath "$QORCTL")
command -v soffice >/dev/null || { echo "soffice not found" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qor-bench-reports.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$QORCTL" demo "$work/data" --applications 20000 >/dev/null
profile="file://$work/profile"
soffice --headless "-env:UserInstallation=$profile" --version >/dev/null 2>&1 || true  # first start makes the profile

now() { date +%s.%N; }
printf '%-10s %8s %10s %8s %10s %8s %10s\n' report rows qorctl_s cpu_s soffice_s ratio peak_MiB
for spec in "stat|--luna 12.2026" "membri|" "ore-cereri|" "export|"; do
    kind=${spec%%|*}
    opts=${spec#*|}
    out="$work/$kind.xls"
    cmd=(raport "$kind")
    [ "$kind" = export ] && cmd=(export)  # the records list, every application
    : >"$work/q"
    for _ in $(seq "$RUNS"); do
        rm -f "$out"
        t0=$(now)
        /usr/bin/time -f '%M %U %S' -o "$work/mem" "$QORCTL" "${cmd[@]}" "$work/data" "$out" $opts --data 13.12.2026 >"$work/out"
        t1=$(now)
        echo "$t0 $t1 $(tail -1 "$work/mem")" >>"$work/q"
    done
    rows=$(grep '^Randuri' "$work/out" | cut -f2)
    : >"$work/s"
    for _ in 1 2 3; do
        rm -rf "$work/lo" && mkdir -p "$work/lo"
        t2=$(now)
        soffice --headless "-env:UserInstallation=$profile" --convert-to xls --outdir "$work/lo" "$out" >/dev/null 2>&1
        t3=$(now)
        echo "$t2 $t3" >>"$work/s"
    done
    python3 - "$kind" "$rows" "$work/q" "$work/s" <<'PY'
import sys
k, rows, qf, sf = sys.argv[1:]
q = sorted((float(b) - float(a), float(u) + float(s), int(m)) for a, b, m, u, s in (l.split() for l in open(qf)))
s = sorted(float(b) - float(a) for a, b in (l.split() for l in open(sf)))
t, cpu, mem = q[len(q) // 2]
lo = s[len(s) // 2]
print('%-10s %8s %10.3f %8.3f %10.3f %7.1fx %10.1f' % (k, rows, t, cpu, lo, lo / t, mem / 1024))
PY
done
