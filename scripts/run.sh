#!/usr/bin/env bash
# Quick start: installs what the viewer needs, builds the viewer alone (no tests, benchmark or
# qrbtool, so a first build takes well under a minute) in build-viewer, and starts it in the
# current folder. Without a display it starts a virtual one and says how to look at it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build-viewer"

"$root/scripts/install-deps.sh" viewer

echo "Building the viewer in $dir ..."
log="$dir/build.log"
mkdir -p "$dir"
if ! { cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DQRB_TESTS=OFF -DQRB_QRBTOOL=OFF &&
    cmake --build "$dir" --target quarrytide-viewer -j"$(nproc)"; } >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "The build failed; its whole output is in $log" >&2
    exit 1
fi
viewer="$dir/app/quarrytide-viewer"

echo "Starting the viewer in $PWD: it names rows from the uistring.xml found here or beside the opened table."
[ -e uistring.xml ] || echo "  (To try it on the sample data: cd $root/examples && $root/scripts/run.sh)"
if [ -n "${DISPLAY:-}" ]; then
    exec "$viewer"
fi

# No display: an X server in memory. -displayfd picks a free display number and tells it to us.
numbers=$(mktemp "${TMPDIR:-/tmp}/qrb-display.XXXXXX")
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$numbers" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -f "$numbers"' EXIT
for _ in $(seq 50); do
    [ -s "$numbers" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$numbers" ]; then
    echo "There is no display (DISPLAY is not set) and the virtual display (Xvfb) did not start." >&2
    exit 1
fi
display=":$(head -n 1 "$numbers")"
cat <<EOF
There is no display here (DISPLAY is not set): the window is on the virtual display $display,
which no screen shows. While it runs, from another terminal:
  a picture of it:  DISPLAY=$display import -window root viewer.png   (Debian package imagemagick)
  see and use it:   x11vnc -display $display -localhost, then a VNC viewer on localhost:5900 (package x11vnc)
Without a window, qrbtool reads the same tables on the command line (README, "qrbtool").
Ctrl+C stops the viewer.
EOF
# No session bus either: the file dialog keeps its settings in memory instead of warning.
DISPLAY=$display GSETTINGS_BACKEND=memory "$viewer"
