#!/usr/bin/env bash
# A print system of the tests' own: a private cupsd with two cups-pdf queues,
# reached through a socket of its own, everything under one folder.
#
#   print_system.sh start DIR   starts it; DIR/server then names its socket (the
#                               value for CUPS_SERVER), or DIR/unavailable says
#                               why there is none on this machine
#   print_system.sh stop DIR    stops it and removes its socket
#   print_system.sh queue DIR NAME [PAPER]
#                               adds a queue like the others (a test's own)
#
# Queues: Tarnix2-PDF (the default, A4) and Tarnix2-Letter (US Letter). Each job
# lands as a PDF in DIR/out/USER/, USER being whom cups-pdf printed it as.
#
# cups-pdf reads its settings only from /etc/cups/cups-pdf.conf. So that the
# system's file stays as it is, cupsd runs in a mount namespace of its own in
# which the tests' settings are bound over that file: only this cupsd and the
# programs it starts see them.
set -euo pipefail

command=${1:?start or stop}
dir=$(realpath -m "${2:?folder}")
state="$dir/state"
PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

stop() {
    local pid
    pid=$(cat "$state/cupsd.pid" 2>/dev/null || true)
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid"
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
    fi
    rm -f "$state/cupsd.pid"
    # A socket outside the folder (its path was too long for one) goes too.
    if [ -f "$dir/server" ]; then
        local socket
        socket=$(cat "$dir/server")
        case "$socket" in
        "$dir"/*) ;;
        *) rm -rf "$(dirname "$socket")" ;;
        esac
    fi
    rm -f "$dir/server" "$dir/cups.sock"
}

# A cups-pdf queue on paper $2 (default A4). The page goes through poppler's
# cairo renderer on its way to PostScript, which keeps the text a text
# extractor reads back.
queue() {
    local said
    # Its only words when all goes well are that printer drivers are deprecated.
    said=$(CUPS_SERVER=$(cat "$dir/server") lpadmin -p "$1" -E -v cups-pdf:/ -P "$PPD" \
        -o PageSize="${2:-A4}" -o pdftops-renderer-default=pdftocairo 2>&1) ||
        { echo "$said" >&2; return 1; }
}

unavailable() {
    echo "no print system for the tests: $1"
    echo "$1" >"$dir/unavailable"
    exit 0
}

case "$command" in
stop)
    stop
    exit 0
    ;;
queue)
    queue "${3:?queue name}" "${4:-}"
    exit 0
    ;;
start) ;;
*)
    echo "usage: $0 start|stop|queue DIR" >&2
    exit 2
    ;;
esac

stop
rm -rf "$dir"
mkdir -p "$dir"
# cups-pdf runs only as root, and only root may make a mount namespace.
[ "$(id -u)" -eq 0 ] || unavailable "it needs root (cups-pdf runs as root under cupsd)"
for tool in cupsd lpadmin lpstat unshare; do
    command -v "$tool" >/dev/null || unavailable "$tool is not installed (packages cups, cups-client)"
done
[ -e /usr/lib/cups/backend/cups-pdf ] && [ -f "$PPD" ] ||
    unavailable "cups-pdf is not installed (package printer-driver-cups-pdf)"
[ -f /etc/cups/cups-pdf.conf ] || unavailable "/etc/cups/cups-pdf.conf is missing"
unshare --mount --propagation private true 2>/dev/null ||
    unavailable "this machine does not allow a private mount namespace"

mkdir -p "$dir"/{conf,spool/tmp,cache,log,out,pdf-spool,pdf-tmp} "$state"
# The filters run as lp and read the job files through these folders.
chmod 755 "$dir" "$dir/out"
chmod 1777 "$dir/pdf-tmp"

# A Unix socket path has room for 107 bytes; a deep build folder gets one in /tmp.
socket="$dir/cups.sock"
if [ ${#socket} -gt 100 ]; then
    socket="$(mktemp -d /tmp/tarnix2-cups.XXXXXX)/cups.sock"
fi

cat >"$dir/conf/cups-files.conf" <<EOF
ServerRoot $dir/conf
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
SystemGroup root
Printcap $state/printcap
EOF
cat >"$dir/conf/cupsd.conf" <<EOF
Listen $socket
Browsing Off
WebInterface No
LogLevel info
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
EOF
# cups-pdf: the PDF named after the job, kept apart per user, its own spool and log.
cat >"$dir/cups-pdf.conf" <<EOF
Out $dir/out/\${USER}
AnonDirName $dir/out/anonymous
Spool $dir/pdf-spool
Log $dir/log
GSTmp $dir/pdf-tmp
Grp root
TitlePref 1
LowerCase 0
Label 1
EOF

# Ended by itself after an hour should a test run never reach "stop".
setsid timeout 3600 unshare --mount --propagation private \
    sh -c 'mount --bind "$1" /etc/cups/cups-pdf.conf && exec cupsd -f -c "$2" -s "$3"' \
    sh "$dir/cups-pdf.conf" "$dir/conf/cupsd.conf" "$dir/conf/cups-files.conf" \
    </dev/null >"$dir/log/cupsd.out" 2>&1 &

trap 'echo "the print system did not start" >&2; stop' ERR
export CUPS_SERVER="$socket"
for _ in $(seq 100); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.1
done
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    echo "cupsd did not start:" >&2
    cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
    stop
    exit 1
fi

echo "$socket" >"$dir/server"
queue Tarnix2-PDF
queue Tarnix2-Letter Letter
lpadmin -d Tarnix2-PDF
echo "print system: CUPS_SERVER=$socket, queues:"
lpstat -d -p
