#!/usr/bin/env bash
# The shared data folder over SMB, on this machine: a Samba server on
# 127.0.0.1 serves a scratch folder, smbnetfs (FUSE, no kernel module) mounts
# it twice, as two clients. A demo register goes in; bench_share then reads
# through one mount while its writer process writes through the other; two
# qorctl processes do the same (one changes a row, the other reads it); and a
# probe says whether the open-file-description locks cross the two clients.
#   bench/share_rig.sh [BUILD_DIR]    as root; QOR_BENCH_APPLICATIONS=N (20000)
# Installs samba, smbnetfs and python3-dbf when they are missing. Port 445 of
# 127.0.0.1 must be free.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")
n=${QOR_BENCH_APPLICATIONS:-20000}
need=()
command -v smbd >/dev/null || need+=(samba)
command -v smbnetfs >/dev/null || need+=(smbnetfs)
/usr/bin/python3 -c 'import dbf' 2>/dev/null || need+=(python3-dbf)
if [ ${#need[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}" >/dev/null
fi

root=$(mktemp -d /tmp/qor-share-XXXXXX)
smbd_pid=
cleanup() {
  for m in "$root/m1" "$root/m2"; do fusermount -u "$m" 2>/dev/null || true; done
  [ -n "$smbd_pid" ] && kill "$smbd_pid" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
mkdir -p "$root"/{run,lock,state,cache,private,log,share,m1,m2,home/.smb}
chmod 777 "$root/share"
cat >"$root/smb.conf" <<CONF
[global]
  server role = standalone server
  interfaces = lo
  bind interfaces only = yes
  smb ports = 445
  disable netbios = yes
  map to guest = Bad User
  pid directory = $root/run
  lock directory = $root/lock
  state directory = $root/state
  cache directory = $root/cache
  private dir = $root/private
  log file = $root/log/%m
  load printers = no
  printcap name = /dev/null
  # the tables and their change files: no client-side caching by oplocks
  veto oplock files = /*.dbf/*.DBF/*.qorchg/
[qor]
  path = $root/share
  read only = no
  guest ok = yes
  force user = root
CONF
# In a session of its own: when it stops, smbd signals its whole process group.
setsid smbd -F --no-process-group -s "$root/smb.conf" >"$root/log/smbd.out" 2>&1 &
smbd_pid=$!
for _ in $(seq 50); do ss -ltn | grep -q '127.0.0.1:445 ' && break; sleep 0.2; done

# smbnetfs reads its settings from ~/.smb; a home of our own keeps the user's.
export HOME="$root/home"
cp /etc/smbnetfs.conf "$HOME/.smb/smbnetfs.conf"
echo 'auth "guest" ""' >"$HOME/.smb/smbnetfs.auth"
echo 'host 127.0.0.1 WORKGROUP visible=true' >"$HOME/.smb/smbnetfs.host"
chmod 600 "$HOME/.smb/"*
# No attribute or page cache in the kernel: each client sees the other's
# writes at once (with the defaults a client keeps stale sizes and pages).
for m in m1 m2; do
  smbnetfs "$root/$m" -o attr_timeout=0,entry_timeout=0,negative_timeout=0,direct_io
done
for _ in $(seq 50); do [ -d "$root/m2/127.0.0.1/qor" ] && break; sleep 0.2; done

"$build/src/cli/qorctl" demo "$root/share/data" --applications "$n" >/dev/null
d1="$root/m1/127.0.0.1/qor/data"
d2="$root/m2/127.0.0.1/qor/data"

echo "== bench_share: the reader on one client, the writer on the other"
"$build/bench/bench_share" "$d1" "$d2"

echo "== two qorctl processes, one on each client"
id=$("$build/src/cli/qorctl" sql "$d1" "SELECT MIN(IDCERE) FROM Cereri" | tail -1)
"$build/src/cli/qorctl" sql "$d2" "UPDATE Cereri SET NUMES = ? WHERE IDCERE = ?" "Schimbat prin retea" "$id"
"$build/src/cli/qorctl" sql "$d1" "SELECT IDCERE, NUMES FROM Cereri WHERE IDCERE = ?" "$id" --statistici

echo "== open-file-description locks across the two clients"
/usr/bin/python3 - "$d1/Log.DBF" "$d2/Log.DBF" <<'PY'
import fcntl, os, struct, sys
def lock(fd):
    fl = struct.pack('=hh4xqqi4x', fcntl.F_WRLCK, 0, 0xEFFFFFFF, 1, 0)
    try:
        fcntl.fcntl(fd, fcntl.F_OFD_SETLK, fl)
        return True
    except OSError:
        return False
a, b, c = (os.open(p, os.O_RDWR) for p in (sys.argv[1], sys.argv[1], sys.argv[2]))
lock(a)
print("the same client, another open:", "refused (locks work)" if not lock(b) else "granted (no locking!)")
print("the other client:", "refused (locks cross)" if not lock(c) else "granted (locks stay on each client)")
PY
