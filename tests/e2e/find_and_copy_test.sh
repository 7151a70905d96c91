#!/usr/bin/env bash
# End-to-end run of find and copy with real keys on a private X server: Ctrl+F and Enter in the
# find window (its title counts the matches), F3 after it is closed, Ctrl+C of the found cell,
# Ctrl+A and Ctrl+C of the whole table and Ctrl+Shift+C with the labels, each read back from the
# clipboard with xclip. The find window over the found cell is kept as a screenshot.
# Usage: find_and_copy_test.sh <viewer executable> <folder for the screenshots> <qrb-write-table>
set -euo pipefail

usage="usage: $0 <viewer> <output folder> <qrb-write-table>"
viewer=$(realpath "${1:?$usage}")
outdir=$(realpath "${2:?$usage}")
write_table=$(realpath "${3:?$usage}")
readonly MAIN_TITLE='^Quarrytide二维表查看器器V2\.0$'
readonly OPEN_TITLE='^打开$'
readonly FIND_TITLE='^查找'
readonly ROWS=40
readonly MATCH_ROWS=(5 33) # 1-based rows whose Desc holds the searched word; 33 is off the first screen

tmp=$(mktemp -d "${TMPDIR:-/tmp}/qrb-e2e-find.XXXXXX")
xvfb_pid='' wm_pid='' viewer_pid=''
started=$SECONDS

cleanup() {
    local status=$?
    for pid in "$viewer_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    for pid in "$viewer_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && wait "$pid" 2>/dev/null || true
    done
    if [ "$status" -ne 0 ] && [ -s "$tmp/viewer.log" ]; then
        echo "--- viewer output (last 20 lines)" >&2
        grep -v 'dconf' "$tmp/viewer.log" | grep . | tail -n 20 >&2 || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

log() { echo "[$((SECONDS - started))s] $*"; }

# --- the table: _nRow, Name, Desc (a tab and a quote in one cell), Level ---------------------------

desc_of() {
    local row=$1
    case " ${MATCH_ROWS[*]} " in *" $row "*) echo "holds the Needle $row" ;; *) echo "plain $row" ;; esac
}

work="$tmp/work"
mkdir -p "$work"
{
    printf 'Name:1\tDesc:1\tLevel:2\n'
    for ((row = 1; row <= ROWS; row++)); do
        printf '%d\titem %d\t%s\t%d\n' $((100 + row)) "$row" "$(desc_of "$row")" $((row * 7))
    done
} | "$write_table" "$work/items.ext"
echo '<?xml version="1.0" encoding="UTF-8"?><messages><message mid="1">unused</message></messages>' >"$work/uistring.xml"

# What Ctrl+A, Ctrl+C must give: every row, tab-separated, rows separated by line feeds.
expected_all() {
    for ((row = 1; row <= ROWS; row++)); do
        [ "$row" -gt 1 ] && printf '\n'
        printf '%d\titem %d\t%s\t%d' $((100 + row)) "$row" "$(desc_of "$row")" $((row * 7))
    done
}

# --- a private desktop ----------------------------------------------------------------------------

export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_DATA_HOME="$tmp/home/.local/share"
export XDG_CACHE_HOME="$tmp/home/.cache" XDG_RUNTIME_DIR="$tmp/run"
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory GTK_OVERLAY_SCROLLING=0 LC_ALL=C.UTF-8
unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
mkdir -p "$XDG_CONFIG_HOME/gtk-3.0" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[Settings]\ngtk-cursor-blink=false\ngtk-enable-animations=false\n' >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"

wait_until() {
    local timeout=$1
    shift
    local deadline=$((SECONDS + timeout))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
wait_until 15 test -s "$tmp/display" || fail "Xvfb did not start: $(tail -n 3 "$tmp/xvfb.log")"
export DISPLAY=":$(head -n 1 "$tmp/display")"

openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
wm_pid=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_until 15 wm_running || fail "openbox did not start: $(tail -n 3 "$tmp/openbox.log")"

viewer_alive() {
    kill -0 "$viewer_pid" 2>/dev/null && return 0
    local status=0
    wait "$viewer_pid" || status=$?
    viewer_pid=''
    fail "the viewer ended unexpectedly (exit status $status)"
}

find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_window() { viewer_alive && [ -n "$(find_window "$1")" ]; }
lacks_window() { viewer_alive && [ -z "$(find_window "$1")" ]; }

await_window() {
    wait_until "$2" has_window "$1" || fail "no window titled $1 within $2 s"
    window=$(find_window "$1")
}

await_no_window() {
    wait_until "$2" lacks_window "$1" || fail "the window titled $1 was still open after $2 s"
}

title_is() { viewer_alive && [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ]; }

# Waits until the window $1 is titled $2.
await_title() {
    wait_until 15 title_is "$1" "$2" || fail "the find window's title is '$(xdotool getwindowname "$1")', not '$2'"
}

clipboard() { xclip -o -selection clipboard -t "${1:-UTF8_STRING}" 2>/dev/null; }
clipboard_is() { viewer_alive && [ "$(clipboard; echo x)" = "$1"x ]; }

# Waits until the clipboard holds exactly $1.
await_clipboard() {
    wait_until 15 clipboard_is "$1" ||
        fail "the clipboard holds '$(clipboard | head -c 300)', not '$(printf '%s' "$1" | head -c 300)'"
}

# Waits until two screenshots in a row are the same, and keeps the last as $1.
settle() {
    local previous="$tmp/settle-a.png" current="$tmp/settle-b.png" deadline=$((SECONDS + 15)) out
    import -window root "$previous"
    while :; do
        sleep 0.2
        viewer_alive
        import -window root "$current"
        out=$(compare -metric AE "$previous" "$current" null: 2>&1 || true)
        [ "${out%% *}" = "0" ] && break
        [ "$SECONDS" -lt "$deadline" ] || fail "the screen kept changing for 15 s"
        mv "$current" "$previous"
    done
    mv "$current" "$1"
}

# --- start and open the table -----------------------------------------------------------------------

(cd "$work" && exec "$viewer") >"$tmp/viewer.log" 2>&1 &
viewer_pid=$!
await_window "$MAIN_TITLE" 30
main_window=$window
log "main window $main_window is up"

xdotool windowactivate --sync "$main_window"
xdotool key --clearmodifiers ctrl+o
await_window "$OPEN_TITLE" 30
xdotool windowactivate --sync "$window"
xdotool key --clearmodifiers ctrl+l ctrl+a
xdotool type --delay 15 "$work/items.ext"
settle "$tmp/chooser.png"
xdotool key Return
await_no_window "$OPEN_TITLE" 20
log "table opened"

# --- Ctrl+F, the find window, Enter twice -----------------------------------------------------------

xdotool windowactivate --sync "$main_window"
xdotool key --clearmodifiers ctrl+f
await_window "$FIND_TITLE" 15
find_window=$window
xdotool windowactivate --sync "$find_window"
xdotool type --delay 30 "needle"
xdotool key Return
await_title "$find_window" "查找 - 1/2"
xdotool key Return
await_title "$find_window" "查找 - 2/2"
log "the find window found both matches"
# The found cell lies off the first screen: the grid scrolled to it, under the window.
xdotool mousemove 0 0
settle "$tmp/found.png"
cp "$tmp/found.png" "$outdir/e2e-find.png"

# Closed with Escape; F3 in the main window goes on with the same text and wraps to the first.
xdotool key Escape
await_no_window "$FIND_TITLE" 10
xdotool windowactivate --sync "$main_window"
xdotool key --clearmodifiers F3
xdotool key --clearmodifiers ctrl+c
await_clipboard "$(desc_of "${MATCH_ROWS[0]}")"
xdotool key --clearmodifiers shift+F3
xdotool key --clearmodifiers ctrl+c
await_clipboard "$(desc_of "${MATCH_ROWS[1]}")"
log "F3 and Shift+F3 moved between the matches; Ctrl+C copied the found cell"

# --- Ctrl+A, Ctrl+C and Ctrl+Shift+C ------------------------------------------------------------------

xdotool key --clearmodifiers ctrl+a
xdotool key --clearmodifiers ctrl+c
await_clipboard "$(expected_all)"
html=$(clipboard text/html)
[[ "$html" == *"<tr><td>101</td><td>item 1</td><td>plain 1</td><td>7</td></tr>"* ]] ||
    fail "the clipboard's HTML lacks the first row: $(printf '%s' "$html" | head -c 300)"
xdotool key --clearmodifiers ctrl+shift+c
await_clipboard "$(printf '\t_nRow\tName\tDesc\tLevel\n'; expected_all | awk -v OFS='\t' '{ print NR, $0 }' | head -c -1)"
log "Ctrl+A and Ctrl+C copied all $ROWS rows, Ctrl+Shift+C with the labels"

# --- quit -------------------------------------------------------------------------------------------------

xdotool key --clearmodifiers alt+F4
ended() { ! kill -0 "$viewer_pid" 2>/dev/null; }
wait_until 10 ended || fail "the viewer was still running 10 s after Alt+F4"
status=0
wait "$viewer_pid" || status=$?
viewer_pid=''
[ "$status" -eq 0 ] || fail "the viewer ended with exit status $status after Alt+F4"
log "done; the find window over the found cell is $outdir/e2e-find.png"
