#!/usr/bin/env bash
# Times marlux-ftp get and put of a large file against curl doing the same over loopback: a
# download to a file, a download to /dev/null and an upload, each through pyftpdlib and through
# vsftpd, both started here on free loopback ports. Prints wall time and CPU (user + system) of
# both clients and their ratios. With TLS=1 every session is explicit FTP over TLS (a certificate
# made here; curl --ssl-reqd --insecure) and the target is 1.20 for each ratio.
# Usage: [TLS=1] bench_transfer.sh MARLUX_FTP [MIB]
set -euo pipefail
tool=${1:?usage: [TLS=1] bench_transfer.sh MARLUX_FTP [MIB]}
mib=${2:-512}
tls=${TLS:-0}
runs=${RUNS:-3}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
wait_listening() { for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return; sleep 0.1; done; echo "no server on port $1"; exit 1; }

mkdir -p "$work/py" "$work/vs/pub" "$work/local"
head -c $((mib * 1048576)) /dev/urandom > "$work/local/up.bin"
cp "$work/local/up.bin" "$work/py/big.bin"

py_tls=() tool_tls=() curl_tls=() vs_tls=
if [ "$tls" = 1 ]; then
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$work/key.pem" \
    -out "$work/cert.pem" -days 2 -subj /CN=localhost 2>/dev/null
  cat "$work/key.pem" "$work/cert.pem" > "$work/both.pem"
  fingerprint=$(openssl x509 -in "$work/cert.pem" -noout -fingerprint -sha256 | cut -d= -f2)
  py_tls=(--tls explicit --certfile "$work/both.pem")
  tool_tls=(--tls explicit --trust "$fingerprint")
  curl_tls=(--ssl-reqd --insecure)
  vs_tls="ssl_enable=YES
allow_anon_ssl=YES
force_anon_logins_ssl=YES
force_anon_data_ssl=YES
require_ssl_reuse=YES
rsa_cert_file=$work/cert.pem
rsa_private_key_file=$work/key.pem"
fi

/usr/bin/python3 "$here/../../tests/fixtures/ftp_server.py" --root "$work/py" "${py_tls[@]}" > "$work/py.port" &
pids+=($!)
for _ in $(seq 100); do grep -q PORT "$work/py.port" 2>/dev/null && break; sleep 0.1; done
py_port=$(awk '{print $2}' "$work/py.port")

# vsftpd serves anonymous users only when started as root, from a root it does not own.
servers=(py)
# curl starts TLS on a data connection before it sends RETR, which pyftpdlib resets.
[ "$tls" = 1 ] && { servers=(); echo "pyftpdlib run skipped over TLS: curl cannot use its TLS data connections"; }
if [ "$(id -u)" -eq 0 ] && [ -x /usr/sbin/vsftpd ] && id ftp >/dev/null 2>&1; then
  vs_port=$(free_port)
  cp "$work/local/up.bin" "$work/vs/pub/big.bin"
  chown -R ftp "$work/vs/pub"
  chmod 755 "$work" "$work/vs"
  cat > "$work/vsftpd.conf" <<EOF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$vs_port
background=NO
anonymous_enable=YES
no_anon_password=YES
anon_root=$work/vs
write_enable=YES
anon_upload_enable=YES
anon_other_write_enable=YES
anon_umask=022
local_enable=NO
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
xferlog_enable=NO
$vs_tls
EOF
  /usr/sbin/vsftpd "$work/vsftpd.conf" &
  pids+=($!)
  wait_listening "$vs_port"
  servers+=(vs)
else
  echo "vsftpd run skipped: it needs root, /usr/sbin/vsftpd and the user ftp"
fi

# "wall cpu" seconds of one command, its output discarded.
measure() {
  local TIMEFORMAT='%R %U %S' line
  line=$( { time "$@" > /dev/null 2>&1 ; } 2>&1 )
  awk '{ printf "%s %.3f\n", $1, $2 + $3 }' <<< "$line"
}
median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }

ok=0
report() {  # name, target, our walls..., then "--", their walls..., same for CPU
  local name=$1 target=$2
  shift 2
  local -a ow=() tw=() oc=() tc=() list
  while [ "$1" != -- ]; do ow+=("$1"); shift; done; shift
  while [ "$1" != -- ]; do tw+=("$1"); shift; done; shift
  while [ "$1" != -- ]; do oc+=("$1"); shift; done; shift
  tc=("$@")
  local m c mc cc
  m=$(median "${ow[@]}") c=$(median "${tw[@]}") mc=$(median "${oc[@]}") cc=$(median "${tc[@]}")
  local ratio cpu_ratio
  ratio=$(awk -v a="$m" -v b="$c" 'BEGIN { printf "%.2f", a / b }')
  cpu_ratio=$(awk -v a="$mc" -v b="$cc" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  printf '%-26s marlux-ftp %6.3f s (%6.1f MiB/s, CPU %.3f s)  curl %6.3f s (CPU %.3f s)  time %s  CPU %s  (target <= %s)\n' \
    "$name" "$m" "$(awk -v s="$mib" -v t="$m" 'BEGIN { print s / t }')" "$mc" "$c" "$cc" "$ratio" "$cpu_ratio" "$target"
  awk -v r="$ratio" -v t="$target" 'BEGIN { exit !(r <= t) }' || ok=1
  if [ "$target" = 1.00 ]; then awk -v r="$cpu_ratio" 'BEGIN { exit !(r <= 1.00) }' || ok=1; fi
}

echo "$mib MiB, median of $runs runs each$([ "$tls" = 1 ] && echo ", explicit FTP over TLS")"
for server in "${servers[@]}"; do
  if [ "$server" = py ]; then
    port=$py_port login=(-u user -p secret) url="ftp://user:secret@127.0.0.1:$py_port" dir= root="$work/py"
  else
    port=$vs_port login=() url="ftp://127.0.0.1:$vs_port/pub" dir=pub/ root="$work/vs/pub"
  fi
  for case in file null put; do
    ow=() tw=() oc=() tc=()
    for _ in $(seq "$runs"); do
      rm -f "$work/local/down.bin" "$root/up.bin"
      case $case in
      file)
        read -r w u < <(measure "$tool" "${tool_tls[@]}" "${login[@]}" "127.0.0.1:$port" get "${dir}big.bin" "$work/local/down.bin")
        cmp -s "$work/local/up.bin" "$work/local/down.bin" || { echo "get: file differs"; exit 1; }
        rm -f "$work/local/down.bin"
        read -r cw cu < <(measure curl "${curl_tls[@]}" -s -o "$work/local/down.bin" "$url/big.bin");;
      null)
        read -r w u < <(measure "$tool" "${tool_tls[@]}" "${login[@]}" "127.0.0.1:$port" get "${dir}big.bin" /dev/null)
        read -r cw cu < <(measure curl "${curl_tls[@]}" -s -o /dev/null "$url/big.bin");;
      put)
        read -r w u < <(measure "$tool" "${tool_tls[@]}" "${login[@]}" "127.0.0.1:$port" put "$work/local/up.bin" "${dir}up.bin")
        cmp -s "$work/local/up.bin" "$root/up.bin" || { echo "put: file differs"; exit 1; }
        rm -f "$root/up.bin"
        read -r cw cu < <(measure curl "${curl_tls[@]}" -s -T "$work/local/up.bin" "$url/up.bin");;
      esac
      ow+=("$w") oc+=("$u") tw+=("$cw") tc+=("$cu")
    done
    name="$([ "$server" = py ] && echo pyftpdlib || echo vsftpd) $([ "$case" = put ] && echo put || echo "get to $([ "$case" = file ] && echo file || echo /dev/null)")"
    target=1.00
    [ "$server" = py ] && [ "$case" != null ] && target=1.10
    [ "$tls" = 1 ] && target=1.20
    report "$name" "$target" "${ow[@]}" -- "${tw[@]}" -- "${oc[@]}" -- "${tc[@]}"
  done
done
exit $ok
