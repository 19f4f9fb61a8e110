#!/usr/bin/env bash
# The real program writes out the updater it carries and starts it; with no
# address of the maker's server set, the updater ends and removes its file.
set -u
exe=$1
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$work"' EXIT
export QOR_HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/share
export XDG_RUNTIME_DIR=$work/run QOR_MACHINE_SETTINGS=$work/machine.ini
export QOR_ACTUALIZARE_PAUZE=2000,0,0
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
fail() { echo "FAIL: $*"; exit 1; }

xvfb-run -a -s "-screen 0 1280x800x24" "$exe" >"$work/out" 2>&1 &
pid=$!
seen=0
for _ in $(seq 1 240); do
  [ -f "$QOR_HOME/VuRedir" ] && { seen=1; break; }
  sleep 0.1
done
[ $seen -eq 1 ] || fail "VuRedir was not written out"
[ -x "$QOR_HOME/VuRedir" ] || fail "VuRedir is not executable"
mode=$(stat -c %a "$QOR_HOME/VuRedir")
[ "$mode" = 700 ] || fail "VuRedir mode $mode"
for _ in $(seq 1 200); do
  [ -f "$QOR_HOME/VuRedir" ] || break
  sleep 0.1
done
[ -f "$QOR_HOME/VuRedir" ] && fail "VuRedir did not remove itself"
kill -0 $pid 2>/dev/null || fail "the program ended"
echo "updater smoke ok"
