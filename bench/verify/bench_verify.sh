#!/usr/bin/env bash
# Times a large marlux-ftp download from ProFTPD (which offers HASH) with verification on and off,
# and curl's download of the same file, in one run; prints wall and CPU times and the ratios.
# The time the server takes to answer HASH (its digest of the file) is read from the verified
# download's own dialogue and taken out of its wall time: the target is the client's cost.
# Usage: bench_verify.sh MARLUX_FTP [MIB]    (RUNS=n, default 3)
set -euo pipefail
tool=${1:?usage: bench_verify.sh MARLUX_FTP [MIB]}
mib=${2:-1024}
runs=${RUNS:-3}
proftpd=/opt/marlux-test-peers/proftpd
[ -x "$proftpd/usr/sbin/proftpd" ] || { echo "$proftpd/usr/sbin/proftpd is missing: run scripts/setup"; exit 1; }
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$work/root" "$work/local"
head -c $((mib * 1048576)) /dev/urandom > "$work/root/big.bin"
# The password "secret" in crypt(3)'s SHA-512 form.
hash='$6$marlux$6/84qfymlJCLPVY7KN83Dfm.aePdlvey26EsLc1Tlnb2G4/lnQGE2EB/jZ3pVDp01PmrSyZy5Vwt4yaxgF0/A/'
echo "user:$hash:$(id -u):$(id -g)::$work/root:/bin/sh" > "$work/passwd"
echo "users:x:$(id -g):" > "$work/group"
chmod 600 "$work/passwd" "$work/group"
as_root=
[ "$(id -u)" -eq 0 ] && as_root=$'User root\nGroup root\nRootLogin on'
cat > "$work/proftpd.conf" <<CONF
ServerType standalone
DefaultAddress 127.0.0.1
SocketBindTight on
UseIPv6 off
Port $port
$as_root
PidFile $work/pid
ScoreboardFile $work/scoreboard
DelayTable none
WtmpLog off
TransferLog none
ServerLog $work/server.log
AuthOrder mod_auth_file.c
AuthUserFile $work/passwd
AuthGroupFile $work/group
RequireValidShell off
DefaultRoot ~
UseReverseDNS off
ModulePath $proftpd/usr/lib/proftpd
LoadModule mod_digest.c
DigestCache off
CONF
"$proftpd/usr/sbin/proftpd" -n -q -c "$work/proftpd.conf" &
pid=$!
for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done

# "wall cpu" seconds of one command, its output discarded.
measure() {
  local TIMEFORMAT='%R %U %S' line
  line=$( { time "$@" > /dev/null 2>&1 ; } 2>&1 )
  awk '{ printf "%s %.3f\n", $1, $2 + $3 }' <<< "$line"
}
median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }
# Reads marlux-ftp's dialogue (-v) and prints the seconds between sending HASH and its reply:
# the server's share of a verified download, measured in that download.
hash_wait() {
  /usr/bin/python3 -c '
import re, sys, time
sent = None
for line in iter(sys.stdin.readline, ""):
    now = time.monotonic()
    if line.startswith("<< HASH "):
        sent = now
    elif sent is not None and re.match(r">> [0-9]{3} ", line):
        print("%.3f" % (now - sent))
        sent = None
'
}

get() { "$tool" "$@" -u user -p secret "127.0.0.1:$port" get big.bin "$target"; }
verified_get() { get -v 2> >(hash_wait > "$work/hash_wait"); }
# The reply time of the last verified download, once its reader has written it.
last_hash_wait() {
  for _ in $(seq 50); do [ -s "$work/hash_wait" ] && break; sleep 0.1; done
  cat "$work/hash_wait"
  rm -f "$work/hash_wait"
}
# Byte for byte once, to a file; the timed downloads go to /dev/null, so that the disk's write-back
# does not drown the digest's cost.
target=$work/local/down.bin
[ "$(get)" = 'verified (SHA-256)' ] || { echo "the download was not verified by SHA-256"; exit 1; }
cmp -s "$work/root/big.bin" "$target" || { echo "get: file differs"; exit 1; }
rm -f "$target"
target=/dev/null
on_w=() on_c=() off_w=() off_c=() curl_w=() curl_c=() server=()
for _ in $(seq "$runs"); do
  read -r w c < <(measure verified_get); on_w+=("$w") on_c+=("$c")
  server+=("$(last_hash_wait)")
  read -r w c < <(measure get --no-verify); off_w+=("$w") off_c+=("$c")
  read -r w c < <(measure curl -s -o /dev/null "ftp://user:secret@127.0.0.1:$port/big.bin"); curl_w+=("$w") curl_c+=("$c")
done

on=$(median "${on_w[@]}") onc=$(median "${on_c[@]}") off=$(median "${off_w[@]}") offc=$(median "${off_c[@]}")
cw=$(median "${curl_w[@]}") cc=$(median "${curl_c[@]}") sv=$(median "${server[@]}")
client=$(awk -v a="$on" -v s="$sv" 'BEGIN { printf "%.3f", a - s }')
ratio=$(awk -v a="$client" -v b="$off" 'BEGIN { printf "%.2f", a / b }')
echo "$mib MiB from ProFTPD over loopback to /dev/null, median of $runs runs"
printf 'verified get (SHA-256)  %6.3f s wall, CPU %.3f s; waiting for the server'"'"'s HASH reply %.3f s of it; client %.3f s\n' "$on" "$onc" "$sv" "$client"
printf 'unverified get          %6.3f s wall, CPU %.3f s\n' "$off" "$offc"
printf 'curl get                %6.3f s wall, CPU %.3f s\n' "$cw" "$cc"
printf 'client time verified / unverified %s (target <= 1.10), CPU %s; unverified / curl %s\n' "$ratio" \
  "$(awk -v a="$onc" -v b="$offc" 'BEGIN { printf "%.2f", a / b }')" "$(awk -v a="$off" -v b="$cw" 'BEGIN { printf "%.2f", a / b }')"
echo "each run (s): verified ${on_w[*]}; of it the HASH reply ${server[*]}; unverified ${off_w[*]}; curl ${curl_w[*]}"
awk -v r="$ratio" 'BEGIN { exit !(r <= 1.10) }'
