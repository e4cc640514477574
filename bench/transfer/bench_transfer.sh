#!/usr/bin/env bash
# Times marlux-ftp get and put of a large file against curl doing the same over loopback, with
# one pyftpdlib server for both. Usage: bench_transfer.sh MARLUX_FTP [MIB]
set -euo pipefail
tool=${1:?usage: bench_transfer.sh MARLUX_FTP [MIB]}
mib=${2:-512}
runs=3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/root" "$work/local"
head -c $((mib * 1048576)) /dev/urandom > "$work/root/big.bin"
cp "$work/root/big.bin" "$work/local/up.bin"
/usr/bin/python3 "$here/../../tests/fixtures/ftp_server.py" --root "$work/root" > "$work/port" &
server_pid=$!
for _ in $(seq 100); do grep -q PORT "$work/port" 2>/dev/null && break; sleep 0.1; done
port=$(awk '{print $2}' "$work/port")
url="ftp://user:secret@127.0.0.1:$port"

seconds() { local start=$(date +%s.%N); "$@" > /dev/null; awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }'; }
median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }

ok=0
for direction in get put; do
  ours=() theirs=()
  for _ in $(seq $runs); do
    rm -f "$work/local/down.bin" "$work/root/up.bin"
    if [ $direction = get ]; then
      ours+=("$(seconds "$tool" -u user -p secret "127.0.0.1:$port" get big.bin "$work/local/down.bin")")
      cmp -s "$work/root/big.bin" "$work/local/down.bin" || { echo "get: file differs"; exit 1; }
      rm -f "$work/local/down.bin"
      theirs+=("$(seconds curl -s -o "$work/local/down.bin" "$url/big.bin")")
    else
      ours+=("$(seconds "$tool" -u user -p secret "127.0.0.1:$port" put "$work/local/up.bin" up.bin)")
      cmp -s "$work/local/up.bin" "$work/root/up.bin" || { echo "put: file differs"; exit 1; }
      rm -f "$work/root/up.bin"
      theirs+=("$(seconds curl -s -T "$work/local/up.bin" "$url/up.bin")")
    fi
  done
  m=$(median "${ours[@]}") c=$(median "${theirs[@]}")
  ratio=$(awk -v m="$m" -v c="$c" 'BEGIN { printf "%.3f", m / c }')
  rate=$(awk -v s="$mib" -v m="$m" 'BEGIN { printf "%.1f", s / m }')
  printf '%s %d MiB (median of %d): marlux-ftp %.3f s (%s MiB/s), curl %.3f s, ratio %.2f (target <= 1.10)\n' \
    "$direction" "$mib" "$runs" "$m" "$rate" "$c" "$ratio"
  awk -v r="$ratio" 'BEGIN { exit !(r <= 1.10) }' || ok=1
done
exit $ok
