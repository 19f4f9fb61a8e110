#!/usr/bin/env bash
# The reports against LibreOffice loading and re-saving their own output, in
# the same run, on `qorctl demo --applications 20000`.
#   bench/reports.sh [QORCTL]
# For each report: the time of `qorctl raport ...` (and `qorctl export`) its CPU time (user + system) and peak memory, and
# the time of `soffice --headless --convert-to xls` of the file it wrote.
# Target: each report at least 20x faster than LibreOffice's load and save.
set -euo pipefail
cd "$(dirname "$0")/.."
QORCTL=${1:-build/release/src/cli/qorctl}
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
    t0=$(now)
    cmd=(raport "$kind")
    [ "$kind" = export ] && cmd=(export)  # the records list, every application
    /usr/bin/time -f '%M %U %S' -o "$work/mem" "$QORCTL" "${cmd[@]}" "$work/data" "$out" $opts --data 13.12.2026 >"$work/out"
    t1=$(now)
    rows=$(grep '^Randuri' "$work/out" | cut -f2)
    mkdir -p "$work/lo"
    t2=$(now)
    soffice --headless "-env:UserInstallation=$profile" --convert-to xls --outdir "$work/lo" "$out" >/dev/null 2>&1
    t3=$(now)
    python3 - "$kind" "$rows" "$t0" "$t1" "$t2" "$t3" "$(tail -1 "$work/mem" 2>/dev/null || echo 0 0 0)" <<'PY'
import sys
k, rows, t0, t1, t2, t3, usage = sys.argv[1:]
mem, user, system = (usage.split() + ['0', '0', '0'])[:3]
q = float(t1) - float(t0); s = float(t3) - float(t2)
print('%-10s %8s %10.3f %8.3f %10.3f %7.1fx %10.1f' % (k, rows, q, float(user) + float(system), s, s / q, int(mem) / 1024))
PY
done
