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
readonly OPEN_TITLE='^打开$'
readonly FIND_TITLE='^查找'
readonly ROWS=40
readonly MATCH_ROWS=(5 33) # 1-based rows whose Desc holds the searched word; 33 is off the first screen

tmp=$(mktemp -d "${TMPDIR:-/tmp}/qrb-e2e-find.XXXXXX")
# The private desktop: X server, window manager, waiting for windows, settled screenshots.
source "$(dirname "$0")/desktop.sh"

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

start_desktop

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

# --- start and open the table -----------------------------------------------------------------------

start_viewer "$viewer" "$work"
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

quit_viewer
log "done; the find window over the found cell is $outdir/e2e-find.png"
