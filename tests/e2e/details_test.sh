#!/usr/bin/env bash
# End-to-end run of the viewer started outside the data folders (as from a desktop menu), driven
# with xdotool: a table without a catalogue anywhere (the warning says where it looked), a table
# from a second folder named from the catalogue beside it, Ctrl+O again (the dialog starts on
# that file), a cell's and a column's details, a cut-off row label's tooltip, a wide column's
# label, two files dropped from another program, a refused file's error box with what and where.
# Screenshots go to the output folder.
# Usage: details_test.sh <viewer executable> <folder for the screenshots> <qrb-write-table>
set -euo pipefail

usage="usage: $0 <viewer> <output folder> <qrb-write-table>"
viewer=$(realpath "${1:?$usage}")
outdir=$(realpath "${2:?$usage}")
write_table=$(realpath "${3:?$usage}")
readonly OPEN_TITLE='^打开$'
readonly WARNING_TITLE='^警告$'
readonly ERROR_TITLE='^错误$'
readonly CELL_TITLE='^单元格详情$'
readonly COLUMN_TITLE='^列信息$'

tmp=$(mktemp -d "${TMPDIR:-/tmp}/qrb-e2e-details.XXXXXX")
# shellcheck source=desktop.sh
source "$(dirname "$0")/desktop.sh"

# --- the folders: where the viewer starts, a table alone, a table with its catalogue -----------

start="$tmp/start" first="$tmp/first" second="$tmp/second"
mkdir -p "$start" "$first" "$second"
printf 'ID:2\tName:1\n1\t7\tplain\n2\t8\ttable\n' | "$write_table" "$first/items.ext"

readonly LONG_NAME='一个非常非常长的技能名称, 在标签列里显示不下'
names=("$LONG_NAME" 冰冻术 火球术 治疗术 闪电链)
# Row 1 holds the values the grid cannot show exactly: 1e-7 and -1.
{
    printf '_NameID:2\tRate:4\tCount:3\tDescription:1\n'
    for i in "${!names[@]}"; do
        printf '%d\t%d\t%s\t%d\t%s\n' $((101 + i)) $((5001 + i)) "$([ "$i" -eq 0 ] && echo 1e-7 || echo 0.5)" \
            "$([ "$i" -eq 0 ] && echo 4294967295 || echo $i)" "第 $((i + 1)) 行的说明\n第二行"
    done
} | "$write_table" "$second/SKILLS.QRB"
{
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<messages>'
    for i in "${!names[@]}"; do
        echo "  <message mid=\"$((5001 + i))\">${names[$i]}</message>"
    done
    echo '</messages>'
} >"$second/uistring.xml"
# A column far wider than the window: an 800-character text.
printf 'ID:2\tWideColumnLabel:1\n1\t1\t%s\n' "$(printf 'wide %.0s' {1..160})" | "$write_table" "$second/wide.qrb"
# Says it has a text of 10 bytes and then ends after 3.
printf 'T:1\n1\tabcdefghij\n' | "$write_table" "$second/cut.qrb"
truncate -s -7 "$second/cut.qrb"

start_desktop

# Opens $1 through Ctrl+O and the file chooser's location field.
open_through_dialog() {
    xdotool windowactivate --sync "$main_window"
    xdotool key --clearmodifiers ctrl+o
    await_window "$OPEN_TITLE" 30
    xdotool windowactivate --sync "$window"
    xdotool key --clearmodifiers ctrl+l ctrl+a
    xdotool type --delay 15 "$1"
    # The chooser completes the typed path in the background and drops an Enter that arrives
    # before it has finished.
    settle
    xdotool key Return
    await_no_window "$OPEN_TITLE" 20
}

# Waits for a box titled $1, screenshots it with the main window as $2, and closes it with Return.
answer_box() {
    await_window "$1" 20
    local box=$window
    shot_with "$box" "$2"
    xdotool windowactivate --sync "$box"
    xdotool key Return
    await_no_window "$1" 10
}

# Bounding box "x y w h" (in window image $1) of the grid cursor: the only pure black lines 30
# or more pixels long; the box is cut by the erosion, 15 pixels at each end of a line.
cursor_box() {
    convert "$1" -fill white +opaque black -negate -morphology Erode Rectangle:30x1 -format '%@' info: |
        awk -F'[x+]' '{ print $3, $4, $1, $2 }'
}

# --- 1. started in an empty folder, a table with no catalogue anywhere --------------------------

start_viewer "$viewer" "$start"
content_rect=$(content_rect_of "$main_window")
read -r cx cy _ _ <<<"$content_rect"
log "main window $main_window is up, started in $start"

open_through_dialog "$first/items.ext"
answer_box "$WARNING_TITLE" e2e-details-no-catalogue.png
log "no catalogue: the warning names both places looked in"

# --- 2. a table from a second folder, named from the catalogue beside it -----------------------

open_through_dialog "$second/SKILLS.QRB"
lacks_window "$WARNING_TITLE" || fail "a warning although the catalogue lies beside the table"
settle "$tmp/named.png"
crop "$tmp/named.png" "$(frame_of "$main_window")" "$outdir/e2e-details-named.png"
log "SKILLS.QRB opened from $second"

# --- 3. Ctrl+O again: the dialog starts in that folder on that file; Enter reopens it -----------

xdotool windowactivate --sync "$main_window"
xdotool key --clearmodifiers ctrl+o
await_window "$OPEN_TITLE" 30
dialog=$window
shot_with "$dialog" e2e-details-reopen.png
xdotool windowactivate --sync "$dialog"
xdotool key Return
wait_until 10 lacks_window "$OPEN_TITLE" ||
    fail "Enter did not open a file: the dialog did not start on SKILLS.QRB (see $outdir/e2e-details-reopen.png)"
settle "$tmp/reopened.png"
changed=$(pixels_differing "$tmp/named.png" "$tmp/reopened.png")
[ "$changed" -eq 0 ] || fail "the table reopened from the dialog's start differs ($changed pixels)"
log "Ctrl+O started in $second on SKILLS.QRB"

# --- 4. a cell's details: the cursor to Rate of row 1, a right-click on it ----------------------

xdotool windowactivate --sync "$main_window"
xdotool key --clearmodifiers Right Right
settle "$tmp/cursor.png"
crop "$tmp/cursor.png" "$content_rect" "$tmp/cursor-content.png"
read -r kx ky kw kh < <(cursor_box "$tmp/cursor-content.png")
[ "${kw:-0}" -gt 0 ] && [ "$kh" -lt 80 ] || fail "no grid cursor found (see $tmp/cursor.png)"
cell_x=$((cx + kx + kw / 2)) cell_y=$((cy + ky + kh / 2))
xdotool mousemove "$cell_x" "$cell_y" click 3
sleep 0.5
settle "$tmp/menu.png"
if [ "$(pixels_differing "$tmp/cursor.png" "$tmp/menu.png")" -gt 1500 ]; then
    cp "$tmp/menu.png" "$outdir/e2e-details-cell-menu.png"
    xdotool key Up Return # the menu's last entry: 单元格详情...
    log "cell context menu: 单元格详情..."
else
    xdotool key --clearmodifiers ctrl+i
    log "no cell context menu yet: the cell's details opened with Ctrl+I"
fi
await_window "$CELL_TITLE" 20
shot_with "$window" e2e-details-cell.png
xdotool key Escape
await_no_window "$CELL_TITLE" 10

# Ctrl+I opens the same window.
xdotool windowactivate --sync "$main_window"
xdotool key --clearmodifiers ctrl+i
await_window "$CELL_TITLE" 20
xdotool key Escape
await_no_window "$CELL_TITLE" 10
log "cell details shown"

# --- 5. a column's details from its label's menu ------------------------------------------------

# The label row is the 20 pixels above the first row.
xdotool mousemove "$cell_x" $((cell_y - kh / 2 - 10)) click 3
sleep 0.5
settle "$tmp/label-menu.png"
xdotool key Down Return
await_window "$COLUMN_TITLE" 20
shot_with "$window" e2e-details-column.png
xdotool key Escape
await_no_window "$COLUMN_TITLE" 10
log "column details shown"

# --- 6. the tooltip of a cut-off row label ------------------------------------------------------

xdotool mousemove 0 0
settle "$tmp/before-tip.png"
xdotool mousemove $((cx + 5)) $((cy + ky + kh / 2)) sleep 0.2 mousemove $((cx + 20)) $((cy + ky + kh / 2))
sleep 1.5
settle "$tmp/tip.png"
changed=$(pixels_differing "$tmp/before-tip.png" "$tmp/tip.png")
[ "$changed" -gt 1000 ] || fail "no tooltip over the cut-off row label ($changed pixels changed)"
# The whole screen: the tooltip may reach out of the window.
cp "$tmp/tip.png" "$outdir/e2e-details-tooltip.png"
xdotool mousemove 0 0
log "row label tooltip shown"

# --- 7. a column wider than the window: scrolled into its middle, its label stays in view ------

open_through_dialog "$second/wide.qrb"
settle "$tmp/wide.png"
crop "$tmp/wide.png" "$content_rect" "$tmp/wide-content.png"
read -r _ wy _ _ < <(cursor_box "$tmp/wide-content.png")
read -r _ _ content_w _ <<<"$content_rect"
xdotool mousemove $((cx + content_w / 2)) $((cy + wy + 10)) click --repeat 12 --delay 80 7
xdotool mousemove 0 0
settle "$tmp/wide-scrolled.png"
crop "$tmp/wide-scrolled.png" "$(frame_of "$main_window")" "$outdir/e2e-details-wide-label.png"
changed=$(pixels_differing "$tmp/wide.png" "$tmp/wide-scrolled.png")
[ "$changed" -gt 500 ] || fail "the grid did not scroll sideways ($changed pixels changed)"
# The label row right of the row labels: dark pixels of text, not only the header's edges.
crop "$tmp/wide-scrolled.png" "$((cx + 160)) $((cy + wy - 18)) $((content_w - 180)) 16" "$tmp/wide-label.png"
dark=$(convert "$tmp/wide-label.png" -colorspace gray -threshold 40% -negate -format '%[fx:round(mean*w*h)]' info:)
[ "$dark" -gt 40 ] || fail "no label in view over the wide column ($dark dark pixels; see $outdir/e2e-details-wide-label.png)"
log "wide column's label in view after scrolling ($dark dark pixels)"

# --- 8. two files dragged from another program and dropped on the cells: the first opens --------

# qrb-drag-files is built beside qrb-write-table.
drag_files="$(dirname "$write_table")/qrb-drag-files"
[ -x "$drag_files" ] || fail "no $drag_files"
"$drag_files" "$second/SKILLS.QRB" "$first/items.ext" >"$tmp/drag.log" 2>&1 &
drag_pid=$!
drag_window_up() { [ -n "$(find_window '^qrb-drag-files$')" ]; }
wait_until 20 drag_window_up || fail "the drag window did not show: $(tail -n 3 "$tmp/drag.log")"
drag_window=$(find_window '^qrb-drag-files$')
# Out of the viewer's way, in the screen's lower right corner.
xdotool windowmove --sync "$drag_window" 1070 640
read -r dx dy _ _ < <(content_rect_of "$drag_window")
read -r _ _ content_w content_h <<<"$content_rect"
xdotool mousemove --sync $((dx + 50)) $((dy + 50)) mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((dx + 50 + (cx + content_w / 2 - dx - 50) * step / 10)) \
        $((dy + 50 + (cy + content_h / 2 - dy - 50) * step / 10))
    sleep 0.1
done
sleep 0.3
xdotool mouseup 1
xdotool mousemove 0 0
sleep 0.5
kill "$drag_pid" 2>/dev/null || true
wait "$drag_pid" 2>/dev/null || true
# The grid draws its cursor only with the focus, which the drag window had.
xdotool windowactivate --sync "$main_window"
settle "$tmp/dropped.png"
crop "$tmp/dropped.png" "$(frame_of "$main_window")" "$outdir/e2e-details-dropped.png"
crop "$tmp/named.png" "$(frame_of "$main_window")" "$tmp/named-window.png"
changed=$(pixels_differing "$tmp/named-window.png" "$outdir/e2e-details-dropped.png")
[ "$changed" -eq 0 ] ||
    fail "the drop did not open the first file as Ctrl+O did ($changed pixels differ; see $outdir/e2e-details-dropped.png)"
log "a drop of two files opened the first"

# --- 9. a refused file: the error box says what and where ---------------------------------------

open_through_dialog "$second/cut.qrb"
answer_box "$ERROR_TITLE" e2e-details-refused.png
log "refused file: error box with its detail"

quit_viewer
log "the viewer ended with status 0; screenshots in $outdir"
