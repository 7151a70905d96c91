#!/usr/bin/env bash
# End-to-end run of the real viewer on its own X server, driven with xdotool as a person would:
# open a table through the GTK file chooser, find a row by its name, open a bad file, quit.
# Usage: open_and_search_test.sh <viewer executable> <folder for the screenshots> <qrb-write-table>
set -euo pipefail

usage="usage: $0 <viewer> <output folder> <qrb-write-table>"
viewer=$(realpath "${1:?$usage}")
outdir=$(realpath "${2:?$usage}")
write_table=$(realpath "${3:?$usage}")
readonly MAIN_TITLE='^Quarrytide二维表查看器器V2\.0$'
readonly OPEN_TITLE='^打开$'
readonly ERROR_TITLE='^错误$'
readonly FAR_NAME='紫水晶'   # row 25: only reachable by scrolling
readonly FIRST_NAME='铁矿石' # row 1: found by wrapping round from row 25

tmp=$(mktemp -d "${TMPDIR:-/tmp}/qrb-e2e.XXXXXX")
work="$tmp/work"
# The private desktop: X server, window manager, waiting for windows, settled screenshots.
source "$(dirname "$0")/desktop.sh"

# --- the table and its catalogue -------------------------------------------------------------

names=(铁矿石 铜矿石 煤炭 石英砂 Granite Basalt 金块 银块 木板 绳索 Pickaxe Shovel 火把 炸药 Lantern
    矿车 铁轨 齿轮 Conveyor 水泵 石灰石 大理石 Slate 黏土 紫水晶 蓝宝石 Obsidian 硫磺 钻石 "Quarry Crane")
readonly UNNAMED_ID=1018 # absent from the catalogue: that row keeps its number

# Compact layout, 30 rows; _NameID (code 2) and Name (code 1).
describe_table() {
    printf '_NameID:2\tName:1\n'
    for i in "${!names[@]}"; do
        printf '%d\t%d\t%s\n' $((101 + i)) $((1001 + i)) "${names[$i]}"
    done
}

write_catalogue() {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<messages>'
    for i in "${!names[@]}"; do
        [ $((1001 + i)) -eq $UNNAMED_ID ] && continue
        echo "  <message mid=\"$((1001 + i))\">${names[$i]}</message>"
    done
    echo '</messages>'
}

mkdir -p "$work"
describe_table | "$write_table" "$work/items.ext"
write_catalogue >"$work/uistring.xml"
printf '\x07\x00\x00\x00\x01\x00' >"$work/broken.qrb"

# --- a private desktop ----------------------------------------------------------------------------

# No reset of the X server when the last client leaves: that would also drop the keys bound below.
start_desktop

# Gives each character of $1 a key of its own. Otherwise xdotool remaps a spare key for every
# character missing from the keymap just before pressing it, and a program that has not yet
# seen the new mapping drops the key (under load, the first character of a name went missing).
bind_characters() {
    local keymap="$tmp/keymap.xkb" keys='' spare i code
    xkbcomp -xkb "$DISPLAY" "$keymap" 2>/dev/null || fail "cannot read the keymap"
    # Key names the keymap defines but gives no symbols.
    mapfile -t spare < <(awk '
        FNR == NR {
            if (/^xkb_symbols/) on = 1
            if (on && match($0, /key +<[A-Z0-9]+>/)) { k = substr($0, RSTART, RLENGTH); sub(/key +/, "", k); used[k] = 1 }
            next
        }
        /^xkb_keycodes/ { on = 1 } /^};/ { on = 0 }
        on && $1 ~ /^<I[0-9]+>$/ && $2 == "=" && !($1 in used) { print $1 }
    ' "$keymap" "$keymap")
    [ "${#spare[@]}" -ge "${#1}" ] || fail "the keymap has only ${#spare[@]} spare keys"
    for ((i = 0; i < ${#1}; i++)); do
        printf -v code '%04X' "'${1:i:1}"
        keys+="    key ${spare[i]} { [ U$code ] };"$'\n'
    done
    KEYS="$keys" awk '/^xkb_symbols/ { on = 1 } on && /^};/ { printf "%s", ENVIRON["KEYS"]; on = 0 } { print }' \
        "$keymap" >"$keymap.new"
    xkbcomp -w 0 "$keymap.new" "$DISPLAY" 2>/dev/null || fail "cannot load the extended keymap"
}

# The search box in window image $1: the topmost white area 40-400 pixels wide and 12-60 high
# in the top 150 rows (the grid's cells below are wider or lower). Prints "x y w h".
find_search_box() {
    convert "$1" -crop x150+0+0 +repage -fill black +opaque white \
        -define connected-components:verbose=true -connected-components 4 null: | awk '
        $NF ~ /255,255,255|white/ {
            split($2, g, /[x+]/)
            if (g[1] >= 40 && g[1] <= 400 && g[2] >= 12 && g[2] <= 60 && (!found || g[4] < top)) {
                found = 1; top = g[4]; box = g[3] " " g[4] " " g[1] " " g[2]
            }
        }
        END { if (found) print box }'
}

# Top edge (y) of the grid's cursor in window image $1, looking below row $2: the cursor is the
# only pure black line 30 or more pixels long (glyphs are shorter, the grid's border is grey).
cursor_top() {
    local box w h y
    box=$(convert "$1" -crop "x$((content_h - $2))+0+$2" +repage -fill white +opaque black -negate \
        -morphology Erode Rectangle:30x1 -format '%@' info: 2>/dev/null)
    IFS='x+' read -r w h _ y <<<"$box"
    [ "$w" -gt 0 ] && [ "$h" -le 80 ] || return 0
    echo $(($2 + y))
}

# Window-relative image of the main window's content from a screenshot.
content_of() {
    crop "$1" "$content_rect" "$2"
}

# The grid and the status bar: everything of the main window below the tool bar's search box.
grid_of() {
    convert "$1" -crop "x$((content_h - grid_top))+0+$grid_top" +repage "$2"
}

# Opens $1 through Ctrl+O and the file chooser's location field.
# Once the screen is still: $tmp/NAME.png, the window as $outdir/SHOT, and its content and grid
# as $tmp/NAME-content.png and $tmp/NAME-grid.png.
snapshot() {
    local name=$1 shot=$2
    settle "$tmp/$name.png"
    crop "$tmp/$name.png" "$frame" "$outdir/$shot"
    content_of "$tmp/$name.png" "$tmp/$name-content.png"
    grid_of "$tmp/$name-content.png" "$tmp/$name-grid.png"
}

open_through_dialog() {
    xdotool windowactivate --sync "$main_window"
    xdotool key --clearmodifiers ctrl+o
    await_window "$OPEN_TITLE" 30
    xdotool windowactivate --sync "$window"
    xdotool key --clearmodifiers ctrl+l ctrl+a
    xdotool type --delay 15 "$1"
    # The chooser completes the typed path in the background and drops an Enter that
    # arrives before it has finished: wait until it stops drawing.
    settle
    xdotool key Return
    await_no_window "$OPEN_TITLE" 20
}

# Types $1 into the search box and presses Enter there.
search_for() {
    xdotool mousemove --window "$main_window" "$box_x" "$box_y" click 1
    xdotool mousemove 0 0 # no hover highlight in the screenshots
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 60 "$1"
    xdotool key Return
}

# --- 1-2. start, the empty window ---------------------------------------------------------------

bind_characters "$FAR_NAME$FIRST_NAME"

(cd "$work" && exec "$viewer") >"$tmp/viewer.log" 2>&1 &
viewer_pid=$!
await_window "$MAIN_TITLE" 30
main_window=$window
settle "$tmp/empty.png"
log "main window $main_window is up"

frame=$(frame_of "$main_window")
content_rect=$(content_rect_of "$main_window")
read -r _ _ _ content_h <<<"$content_rect"
crop "$tmp/empty.png" "$frame" "$outdir/e2e-empty.png"
content_of "$tmp/empty.png" "$tmp/empty-content.png"
[ "$(convert "$tmp/empty-content.png" -format '%k' info:)" -gt 10 ] ||
    fail "the main window shows nothing (see $outdir/e2e-empty.png)"

read -r bx by bw bh < <(find_search_box "$tmp/empty-content.png") ||
    fail "no search box found on the tool bar (see $outdir/e2e-empty.png)"
[ "$bh" -ge 12 ] || fail "the search box found is only $bh pixels high (see $outdir/e2e-empty.png)"
box_x=$((bx + bw / 2)) box_y=$((by + bh / 2)) grid_top=$((by + bh + 1))
log "search box at $bx,$by ${bw}x$bh in the window"
grid_of "$tmp/empty-content.png" "$tmp/empty-grid.png"

# --- 3. open the table --------------------------------------------------------------------------

open_through_dialog "$work/items.ext"
snapshot loaded e2e-loaded.png
changed=$(pixels_differing "$tmp/empty-grid.png" "$tmp/loaded-grid.png")
[ "$changed" -gt 20000 ] ||
    fail "the grid looks the same after loading ($changed pixels changed; see $outdir/e2e-loaded.png)"
cursor_before=$(cursor_top "$tmp/loaded-content.png" "$grid_top")
[ -n "$cursor_before" ] || fail "no grid cursor visible after loading (see $outdir/e2e-loaded.png)"
log "table loaded ($changed pixels of the grid changed, cursor at y=$cursor_before)"

# --- 4. search a row far down by its name, then wrap round to the first ------------------------

search_for "$FAR_NAME"
snapshot search e2e-search.png
cursor_after=$(cursor_top "$tmp/search-content.png" "$grid_top")
[ -n "$cursor_after" ] || fail "no grid cursor visible after the search (see $outdir/e2e-search.png)"
# Row 25 of 30 is below the first screenful: the grid must have scrolled and the cursor must
# stand in the lower part of the grid.
[ $((cursor_after - cursor_before)) -gt $(((content_h - grid_top) / 3)) ] ||
    fail "the cursor did not move far down (y $cursor_before -> $cursor_after; see $outdir/e2e-search.png)"
changed=$(pixels_differing "$tmp/loaded-grid.png" "$tmp/search-grid.png")
[ "$changed" -gt 5000 ] || fail "the grid did not scroll ($changed pixels changed; see $outdir/e2e-search.png)"
log "search for $FAR_NAME moved the cursor to y=$cursor_after and scrolled ($changed pixels changed)"

search_for "$FIRST_NAME"
snapshot wrapped e2e-search-wrap.png
changed=$(pixels_differing "$tmp/loaded-grid.png" "$tmp/wrapped-grid.png")
[ "$changed" -eq 0 ] ||
    fail "searching $FIRST_NAME did not bring back the first screenful with the cursor on row 1" \
        "($changed pixels differ from right after loading; see $outdir/e2e-search-wrap.png)"
log "search for $FIRST_NAME wrapped round to row 1"

# --- 5. a bad file ------------------------------------------------------------------------------

open_through_dialog "$work/broken.qrb"
await_window "$ERROR_TITLE" 20
error_box=$window
settle "$tmp/error.png"
crop "$tmp/error.png" "$(union_of "$frame" "$(frame_of "$error_box")")" "$outdir/e2e-error.png"
log "error box $error_box is up"
xdotool windowactivate --sync "$error_box"
xdotool key Return
await_no_window "$ERROR_TITLE" 10
settle "$tmp/after-error.png"
content_of "$tmp/after-error.png" "$tmp/after-error-content.png"
grid_of "$tmp/after-error-content.png" "$tmp/after-error-grid.png"
changed=$(pixels_differing "$tmp/loaded-grid.png" "$tmp/after-error-grid.png")
[ "$changed" -gt 20000 ] || fail "the table still shows after the failed load ($changed pixels changed)"

# Still responding: the file chooser opens again and Escape closes it.
xdotool windowactivate --sync "$main_window"
xdotool key --clearmodifiers ctrl+o
await_window "$OPEN_TITLE" 30
xdotool key Escape
await_no_window "$OPEN_TITLE" 10
log "the main window still answers after the error"

# --- 6. quit ------------------------------------------------------------------------------------

xdotool windowactivate --sync "$main_window"
xdotool key --clearmodifiers alt+F4
ended() { ! kill -0 "$viewer_pid" 2>/dev/null; }
wait_until 10 ended || fail "the viewer was still running 10 s after Alt+F4"
status=0
wait "$viewer_pid" || status=$?
viewer_pid=''
[ "$status" -eq 0 ] || fail "the viewer ended with exit status $status after Alt+F4"
log "the viewer ended with status 0; screenshots in $outdir"
