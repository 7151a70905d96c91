# A private desktop for end-to-end scripts (sourced, not run): its own X server and window
# manager, the user's settings kept out, and the means to wait for windows and take settled
# screenshots. The sourcing script sets `tmp` (a scratch folder, removed on exit) first and
# starts the viewer with start_viewer.

xvfb_pid='' wm_pid='' viewer_pid=''
started=$SECONDS

desktop_cleanup() {
    local status=$?
    for pid in "$viewer_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    for pid in "$viewer_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && wait "$pid" 2>/dev/null || true
    done
    if [ "$status" -ne 0 ] && [ -s "$tmp/viewer.log" ]; then
        echo "--- viewer output (last 20 lines, settings-store warnings left out)" >&2
        grep -v 'dconf' "$tmp/viewer.log" | grep . | tail -n 20 >&2 || true
    fi
    rm -rf "$tmp"
}
trap desktop_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

log() { echo "[$((SECONDS - started))s] $*"; }

# Polls a command for up to $1 seconds.
wait_until() {
    local timeout=$1
    shift
    local deadline=$((SECONDS + timeout))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# Nothing of the user's own settings or sessions leaks in or out; no blinking caret, animation
# or fading scroll bar, so that a screen that stops changing means the program is idle.
start_desktop() {
    export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_DATA_HOME="$tmp/home/.local/share"
    export XDG_CACHE_HOME="$tmp/home/.cache" XDG_RUNTIME_DIR="$tmp/run"
    export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory GTK_OVERLAY_SCROLLING=0 LC_ALL=C.UTF-8
    unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
    mkdir -p "$XDG_CONFIG_HOME/gtk-3.0" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    printf '[Settings]\ngtk-cursor-blink=false\ngtk-enable-animations=false\n' >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"

    # No reset when the last client leaves.
    Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
    xvfb_pid=$!
    wait_until 15 test -s "$tmp/display" || fail "Xvfb did not start: $(tail -n 3 "$tmp/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$tmp/display")"

    openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
    wm_pid=$!
    wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    wait_until 15 wm_running || fail "openbox did not start: $(tail -n 3 "$tmp/openbox.log")"
    log "X server $DISPLAY and openbox are up"
}

# --- windows and screenshots --------------------------------------------------------------------

viewer_alive() {
    kill -0 "$viewer_pid" 2>/dev/null && return 0
    local status=0
    wait "$viewer_pid" || status=$?
    viewer_pid=''
    fail "the viewer ended unexpectedly (exit status $status)"
}

# Starts viewer $1 in folder $2 and sets `main_window` once its window shows.
start_viewer() {
    (cd "$2" && exec "$1") >"$tmp/viewer.log" 2>&1 &
    viewer_pid=$!
    await_window '^Quarrytide二维表查看器器V2\.0$' 30
    main_window=$window
}

# Ends the viewer with Alt+F4 and checks that it exits with status 0.
quit_viewer() {
    xdotool windowactivate --sync "$main_window"
    xdotool key --clearmodifiers alt+F4
    ended() { ! kill -0 "$viewer_pid" 2>/dev/null; }
    wait_until 10 ended || fail "the viewer was still running 10 s after Alt+F4"
    local status=0
    wait "$viewer_pid" || status=$?
    viewer_pid=''
    [ "$status" -eq 0 ] || fail "the viewer ended with exit status $status after Alt+F4"
}

find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_window() { viewer_alive && [ -n "$(find_window "$1")" ]; }
lacks_window() { viewer_alive && [ -z "$(find_window "$1")" ]; }

# Sets `window` to the id of the window titled like $1 once it shows, within $2 seconds.
await_window() {
    wait_until "$2" has_window "$1" || fail "no window titled $1 within $2 s"
    window=$(find_window "$1")
}

await_no_window() {
    wait_until "$2" lacks_window "$1" || fail "the window titled $1 was still open after $2 s"
}

# Rectangle "x y w h" of a window's content on the screen.
content_rect_of() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF }
        END { print x, y, w, h }'
}

# The same with the window manager's borders and title bar.
frame_of() {
    local x y w h l r t b
    read -r x y w h < <(content_rect_of "$1")
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
    echo $((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))
}

# Smallest rectangle holding all the given rectangles.
union_of() {
    printf '%s\n' "$@" | awk '
        NR == 1 || $1 < x0 { x0 = $1 } NR == 1 || $2 < y0 { y0 = $2 }
        NR == 1 || $1 + $3 > x1 { x1 = $1 + $3 } NR == 1 || $2 + $4 > y1 { y1 = $2 + $4 }
        END { print x0, y0, x1 - x0, y1 - y0 }'
}

shot() { import -window root "$1"; }

# Copies the rectangle "x y w h" of screenshot $1 to $3.
crop() {
    local x y w h
    read -r x y w h <<<"$2"
    convert "$1" -crop "${w}x${h}+${x}+${y}" +repage "$3"
}

# Number of differing pixels.
pixels_differing() {
    local out status=0
    out=$(compare -metric AE "$1" "$2" null: 2>&1) || status=$?
    [ "$status" -le 1 ] || fail "cannot compare $1 and $2: $out"
    printf '%.0f\n' "$out"
}

# Waits until two screenshots in a row are the same (the program has stopped drawing).
settle() {
    local previous="$tmp/settle-a.png" current="$tmp/settle-b.png" deadline=$((SECONDS + 15))
    shot "$previous"
    while :; do
        sleep 0.2
        viewer_alive
        shot "$current"
        [ "$(pixels_differing "$previous" "$current")" -eq 0 ] && break
        [ "$SECONDS" -lt "$deadline" ] || fail "the screen kept changing for 15 s"
        mv "$current" "$previous"
    done
    mv "$current" "${1:-$tmp/settled.png}"
}

# Settled screenshot $2 (in $outdir) of the main window together with window $1.
shot_with() {
    settle "$tmp/with.png"
    crop "$tmp/with.png" "$(union_of "$(frame_of "$main_window")" "$(frame_of "$1")")" "$outdir/$2"
}
