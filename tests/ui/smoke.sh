#!/usr/bin/env bash
# Starts the real program under a virtual screen with a fresh program folder
# and checks what the start-up made; a second start must end at once.
set -u
exe=$1
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$work"' EXIT
export QOR_HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/share
export XDG_RUNTIME_DIR=$work/run QOR_MACHINE_SETTINGS=$work/machine.ini
# The default automatic backup folder is made in the home folder at start-up.
export HOME=$work/user
mkdir -p "$HOME"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
fail() { echo "FAIL: $*"; exit 1; }

xvfb-run -a -s "-screen 0 1280x800x24" "$exe" >"$work/out1" 2>&1 &
pid=$!
data=$QOR_HOME/Data
for _ in $(seq 1 120); do
  grep -qa 'Pornire program' "$data"/[Ll][Oo][Gg].[Dd][Bb][Ff] 2>/dev/null && break
  sleep 0.25
done
[ -d "$data" ] || fail "no data folder"
tr -d '\r' <"$data/QOR.set" >"$work/set"
for t in Cereri Adulti Copii FiseV CereriOld AdultiOld CopiiOld Dispozitii Adeverinte LOG; do
  ls "$data" | grep -qix "$t.dbf" || fail "missing table $t"
done
# CONST/VER, the data's version as a whole number (10167 = 1.0167).
awk '/^\[/{s=$0} s=="[CONST]" && /^VER=10167$/{f=1} END{exit !f}' "$work/set" || fail "no CONST/VER"
grep -q '^LASTPACK=[0-9]' "$work/set" || fail "no LASTPACK"
for k in IDCERE IDAD IDCOP IDFISA IdDisp; do grep -qix "$k=1" "$work/set" || fail "counter $k"; done
grep -q '^IDLOG=[2-9]' "$work/set" || fail "no log counter"
grep -qa 'Pornire program' "$data"/[Ll][Oo][Gg].[Dd][Bb][Ff] || fail "no 'Pornire program' in the log"
grep -q '^CALE=' "$QOR_MACHINE_SETTINGS" || fail "no CALE machine key"
grep -qx "CALESALVARI=$HOME/Salvari_Date" <(tr -d '\r' <"$QOR_MACHINE_SETTINGS") || fail "no default backup folder"
[ -d "$HOME/Salvari_Date" ] || fail "the default backup folder was not made"
[ -f "$XDG_DATA_HOME/mime/packages/qor.xml" ] || fail "no mime package"

# A second start finds the first and ends at once.
timeout 20 xvfb-run -a "$exe" >"$work/out2" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "second start ended with $rc"
kill -0 $pid 2>/dev/null || fail "the first instance ended"
echo "smoke ok"
