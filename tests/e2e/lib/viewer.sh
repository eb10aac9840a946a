# Shell helpers for the viewer's end-to-end tests, run by with-xvfb.sh on a display of their
# own; each script takes the viewer, the corpus's picture folder and the close-request
# helper as arguments. Source after xvfb.sh and call pel_begin first. Every process the
# helpers start is tracked and killed at exit.
#
#   pel_begin                        skip without a display; a temporary folder in PEL_TMP;
#                                    PEL_SCREEN_W, PEL_SCREEN_H; PEL_WM is "openbox" under
#                                    the window manager, else ""
#   pel_fail MESSAGE...              print MESSAGE (and the end of the viewer's standard
#                                    error) and exit 1
#   pel_make_show CORPUS FOLDER A B C
#                                    make FOLDER holding three pictures of the corpus, a
#                                    JPEG, a PNG and a JPEG, named A, B and C
#   pel_start_viewer EXE             start EXE, its standard output in $PEL_OUT, and wait
#                                    for its window and menu bar: PEL_VIEWER (pid),
#                                    PEL_WINDOW (id), PEL_X PEL_Y PEL_W PEL_H (client area),
#                                    PEL_VIEW_TOP (first screen row below the bar)
#   pel_await_viewer PID             the same for a viewer started otherwise, as PID
#   pel_output_has TEXT              the viewer has printed the line TEXT
#   pel_shoot                        take a screenshot into $PEL_SHOT
#   pel_at X Y [X Y...]              the pixels of $PEL_SHOT at those points, as RRGGBB lines
#   pel_near RRGGBB RRGGBB TOLERANCE every channel differs by at most TOLERANCE
#   pel_shows_picture FILE LEFT TOP RIGHT BOTTOM
#                                    $PEL_SHOT shows FILE at its natural size, centred in the
#                                    view whose pixels span LEFT..RIGHT by TOP..BOTTOM, and
#                                    black just outside it
#   pel_brightest X Y W H            the grey level (0..255) of the brightest pixel of an
#                                    area of $PEL_SHOT
#   pel_bands rows|cols X Y W H LIMIT GAP
#                                    the runs of rows (or columns) of an area of $PEL_SHOT
#                                    holding a pixel darker than LIMIT (grey, 0..255),
#                                    joined across gaps up to GAP: "FIRST LAST DARKEST" each
#   pel_point X Y                    move the pointer there
#   pel_focus ID                     give the keyboard to a window: wait until openbox has
#                                    activated it, or without a window manager put the
#                                    pointer on it (the keyboard follows the pointer)
#   pel_click X Y                    click there with the first button
#   pel_open_menu N                  click the Nth title of the menu bar (1 is File) and wait
#                                    for its menu; PEL_MENU_X is the title's left column
#   pel_menu_shown, pel_menu_closed  take a screenshot: whether the menu opened last shows
#   pel_close_menu                   press Escape until the menu opened last no longer shows
#   pel_menu_rows                    the item rows of the open menu in $PEL_SHOT, as bands
#   pel_menu_has N                   take a screenshot: the open menu shows N item rows
#   pel_gone PID                     the process has ended
#   pel_quit_viewer CLOSE_HELPER     close the viewer's window with the close-request helper
#                                    and check that the viewer ends with status 0 (under
#                                    AddressSanitizer, its leak check at exit counts too)
#   pel_window_gone NAME             no visible window is titled NAME
#   pel_open_chooser                 press Ctrl+D until the open chooser shows
#   pel_choose_file PATH             in the open chooser, enter the file PATH through the
#                                    clipboard and confirm it with Return
#   pel_choose_folder PATH           the same with a folder, which Return enters, then press
#                                    "Use Folder". The folder needs two entries or more with
#                                    different first letters: the chooser's entry completes
#                                    a name that is the only choice, and Return then opens it.

PEL_OUT=""
PEL_SHOT=""

pel_fail() {
    echo "FAIL: $*" >&2
    if [[ -s "${PEL_TMP:-}/viewer.err" ]]; then
        echo "The viewer's standard error ends with:" >&2
        tail -n 20 "$PEL_TMP/viewer.err" >&2
    fi
    exit 1
}

# A test script runs on the display that with-xvfb.sh made; it keeps its files in a
# temporary folder of its own. PEL_WM is "openbox" when a window manager runs.
pel_begin() {
    if [[ -z "${DISPLAY:-}" ]]; then
        echo "SKIP: no X display (Xvfb is not installed)"
        exit 77
    fi
    PEL_TMP=$(mktemp -d "${TMPDIR:-/tmp}/pellorin-e2e.XXXXXX") || exit 1
    read -r PEL_SCREEN_W PEL_SCREEN_H < <(xdpyinfo | awk '/dimensions:/ { split($2, s, "x"); print s[1], s[2] }')
    PEL_WM=""
    if xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
        PEL_WM=openbox
    fi
}

pel_make_show() {
    local corpus=$1 folder=$2
    mkdir "$folder" || pel_fail "cannot make the show folder $folder"
    cp "$corpus/ok-jpeg-sampling-420-wuffs-wuffs.jpeg" "$folder/$3" &&
        cp "$corpus/ok-png-hopper_idat_after_image_end-pillow.png" "$folder/$4" &&
        cp "$corpus/ok-jpeg-hat-wuffs-wuffs.jpeg" "$folder/$5" ||
        pel_fail "cannot copy the show's pictures from $corpus"
}

pel_start_viewer() {
    PEL_OUT="$PEL_TMP/viewer.out"
    "$1" >"$PEL_OUT" 2>"$PEL_TMP/viewer.err" &
    pel_await_viewer $!
}

pel_await_viewer() {
    PEL_VIEWER=$1
    pel_track "$PEL_VIEWER"
    # Screenshots come and go in a folder of their own, away from the folders a test shows
    # in the chooser: while the chooser is open, GTK 3's file list leaks the name of every
    # entry that vanishes from a folder it lists.
    mkdir -p "$PEL_TMP/shots"
    PEL_SHOT="$PEL_TMP/shots/screen.png"
    PEL_WINDOW=$(pel_wait_window Pellorin 20)
    [[ -n "$PEL_WINDOW" ]] || pel_fail "no window titled 'Pellorin' appeared"
    read -r PEL_X PEL_Y PEL_W PEL_H < <(pel_geometry "$PEL_WINDOW")
    pel_wait_for 10 pel_bar_drawn || pel_fail "the menu bar was never drawn"
    pel_focus "$PEL_WINDOW"
}

# The bar is light and the empty view below it black; PEL_VIEW_TOP is the first black row.
pel_bar_drawn() {
    pel_shoot
    pel_near "$(pel_at $((PEL_X + 2)) "$PEL_Y")" f0f0f0 20 || return 1
    PEL_VIEW_TOP=$(convert "$PEL_SHOT" -crop "1x${PEL_H}+$((PEL_X + 2))+${PEL_Y}" +repage \
        -colorspace gray -depth 8 txt:- | awk -v top="$PEL_Y" \
        'NR > 1 && /gray\(0\)/ { split($1, at, /[,:]/); print top + at[2]; exit }')
    [[ -n "$PEL_VIEW_TOP" ]]
}

pel_output_has() {
    grep -qxF -- "$1" "$PEL_OUT"
}

pel_shoot() {
    pel_screenshot "$PEL_TMP/shots/next.png" && mv "$PEL_TMP/shots/next.png" "$PEL_SHOT"
}

pel_at() {
    local format=""
    while (($# >= 2)); do
        format+="%[hex:p{$1,$2}]\n"
        shift 2
    done
    convert "$PEL_SHOT" -format "$format" info: | cut -c1-6
}

pel_near() {
    local a=$1 b=$2 tolerance=$3 i d
    [[ ${#a} -eq 6 && ${#b} -eq 6 ]] || return 1
    for i in 0 2 4; do
        d=$((16#${a:i:2} - 16#${b:i:2}))
        ((d <= tolerance && -d <= tolerance)) || return 1
    done
}

pel_shows_picture() {
    local file=$1 left=$2 top=$3 right=$4 bottom=$5 size
    size=$(identify -format '%w %h' "$file[0]" 2>/dev/null) || return 1
    # Three points of the picture, each with the four screen pixels that it may land on
    # (a half-pixel origin is put on either neighbour); then one point beyond each edge.
    local -a plan
    read -r -a plan < <(awk -v l="$left" -v t="$top" -v r="$right" -v b="$bottom" -v size="$size" '
        BEGIN {
            split(size, s, " "); w = s[1]; h = s[2]
            x0 = l + (r - l - (w - 1)) / 2; y0 = t + (b - t - (h - 1)) / 2
            for (k = 1; k <= 3; k++) {
                px = int(w * k / 4); py = int(h * k / 4)
                x = int(x0 + px); y = int(y0 + py)
                line = line px " " py " " x " " y " " x + 1 " " y " " x " " y + 1 " " x + 1 " " y + 1 " "
            }
            mx = int(x0 + w / 2); my = int(y0 + h / 2)
            line = line int(x0) - 2 " " my " " int(x0 + w - 1) + 3 " " my " "
            print line mx " " int(y0) - 2 " " mx " " int(y0 + h - 1) + 3
        }')
    local -a expected screen
    mapfile -t expected < <(convert "$file[0]" -depth 8 -format \
        "%[hex:p{${plan[0]},${plan[1]}}]\n%[hex:p{${plan[10]},${plan[11]}}]\n%[hex:p{${plan[20]},${plan[21]}}]\n" info: | cut -c1-6)
    mapfile -t screen < <(pel_at "${plan[@]:2:8}" "${plan[@]:12:8}" "${plan[@]:22:8}" "${plan[@]:30:8}")
    local k j found
    for k in 0 1 2; do
        found=1
        for j in 0 1 2 3; do
            pel_near "${screen[k * 4 + j]}" "${expected[k]}" 24 && found=0
        done
        ((found == 0)) || return 1
    done
    for j in 12 13 14 15; do
        pel_near "${screen[j]}" 000000 4 || return 1
    done
}

pel_brightest() {
    convert "$PEL_SHOT" -crop "${3}x${4}+${1}+${2}" +repage -colorspace gray \
        -format '%[fx:int(255 * maxima + 0.5)]' info:
}

pel_bands() {
    local axis=$1 x=$2 y=$3 w=$4 h=$5 limit=$6 gap=$7
    convert "$PEL_SHOT" -crop "${w}x${h}+${x}+${y}" +repage -colorspace gray -depth 8 txt:- |
        awk -v axis="$axis" -v origin="$([[ $axis == rows ]] && echo "$y" || echo "$x")" \
            -v count="$([[ $axis == rows ]] && echo "$h" || echo "$w")" \
            -v limit="$limit" -v gap="$gap" '
            NR > 1 {
                split($1, at, /[,:]/)
                i = axis == "rows" ? at[2] : at[1]
                v = $0; sub(/.*gray\(/, "", v); sub(/[,)].*/, "", v); v += 0
                if (!(i in darkest) || v < darkest[i]) darkest[i] = v
            }
            END {
                first = -1
                for (i = 0; i < count; i++) {
                    if (darkest[i] >= limit) continue
                    if (first >= 0 && i - last > gap + 1) {
                        print origin + first, origin + last, low
                        first = -1
                    }
                    if (first < 0) { first = i; low = 255 }
                    last = i
                    if (darkest[i] < low) low = darkest[i]
                }
                if (first >= 0) print origin + first, origin + last, low
            }'
}

pel_point() {
    xdotool mousemove "$1" "$2"
}

pel_focus() {
    local x y w h
    read -r x y w h < <(pel_geometry "$1")
    pel_point $((x + w / 2)) $((y + h * 3 / 4))
    if [[ "$PEL_WM" == openbox ]]; then
        pel_wait_for 5 pel_active "$1" || pel_fail "openbox never activated window $1"
    fi
}

pel_active() {
    [[ "$(xdotool getactivewindow)" == "$1" ]]
}

pel_click() {
    xdotool mousemove "$1" "$2" click 1
}

pel_open_menu() {
    local n=$1 titles
    pel_shoot
    titles=$(pel_bands cols "$PEL_X" "$PEL_Y" "$PEL_W" $((PEL_VIEW_TOP - PEL_Y)) 128 8)
    [[ $(wc -l <<<"$titles") -ge $n ]] || pel_fail "the menu bar shows no title number $n"
    local first last
    read -r first last _ < <(sed -n "${n}p" <<<"$titles")
    PEL_MENU_X=$first
    # A menu whose grab fails closes at once; a click on its title again opens it.
    pel_send_until 3 3 pel_menu_shown pel_click $(((first + last) / 2)) $(((PEL_Y + PEL_VIEW_TOP) / 2)) ||
        pel_fail "menu number $n did not open"
}

# An open menu lies over the view, which is black (empty) whenever a test opens a menu.
pel_menu_shown() {
    pel_shoot
    ! pel_near "$(pel_at $((PEL_MENU_X + 4)) $((PEL_VIEW_TOP + 4)))" 000000 16
}

pel_menu_closed() {
    ! pel_menu_shown
}

pel_close_menu() {
    pel_send_until 3 3 pel_menu_closed xdotool key Escape
}

# Item labels start about 20 pixels right of the menu's title; the column leaves out check
# boxes and shortcuts. A separator is a single light line, too thin to count; the black
# view below the menu ends it.
pel_menu_rows() {
    pel_bands rows $((PEL_MENU_X + 18)) "$PEL_VIEW_TOP" 40 $((PEL_SCREEN_H - PEL_VIEW_TOP)) 220 2 |
        awk '$3 < 20 { exit } $2 - $1 >= 4'
}

pel_gone() {
    ! kill -0 "$1" 2>/dev/null
}

pel_quit_viewer() {
    "$1" "$PEL_WINDOW" || pel_fail "could not send WM_DELETE_WINDOW"
    pel_wait_for 10 pel_gone "$PEL_VIEWER" || pel_fail "the viewer still runs ten seconds after the close"
    wait "$PEL_VIEWER"
    local status=$?
    ((status == 0)) || pel_fail "the viewer ended with status $status"
}

pel_window_gone() {
    ! xdotool search --onlyvisible --name "^$1\$" >/dev/null
}

pel_chooser_shown() {
    ! pel_window_gone Open
}

pel_open_chooser() {
    pel_send_until 2 10 pel_chooser_shown xdotool key ctrl+d
}

pel_menu_has() {
    pel_shoot && [[ $(pel_menu_rows | wc -l) -eq $1 ]]
}

pel_choose_file() {
    pel_enter_path "$1"
    pel_wait_for 5 pel_window_gone Open || pel_fail "the open chooser stayed open after Return on $1"
    pel_focus "$PEL_WINDOW"
}

pel_choose_folder() {
    local path=$1 dx dy dw dh entries
    pel_enter_path "$path"
    read -r dx dy dw dh < <(pel_geometry "$PEL_CHOOSER")
    ((dx >= 0 && dy >= 0 && dx + dw <= PEL_SCREEN_W && dy + dh <= PEL_SCREEN_H)) ||
        pel_fail "the open chooser lies outside the ${PEL_SCREEN_W}x$PEL_SCREEN_H screen (at $dx,$dy, ${dw}x${dh}): its buttons cannot be reached"
    entries=$(ls -1 "$path" | wc -l)
    pel_wait_for 10 pel_chooser_lists "$dx" "$dy" "$dh" "$entries" ||
        pel_fail "the open chooser never listed the $entries entries of $path"
    pel_wait_for 5 pel_use_folder_found "$dx" "$dy" "$dw" "$dh" ||
        pel_fail "no button 'Use Folder' in the open chooser"
    pel_click "$PEL_BUTTON_X" "$PEL_BUTTON_Y"
    pel_wait_for 5 pel_window_gone Open || pel_fail "the open chooser stayed open after Use Folder"
    pel_focus "$PEL_WINDOW"
}

# Ctrl+L opens the chooser's location entry; xclip serves the clipboard until the chooser
# has pasted it once, and Return comes after the path is in.
pel_enter_path() {
    PEL_CHOOSER=$(pel_wait_window Open 20)
    [[ -n "$PEL_CHOOSER" ]] || pel_fail "the open chooser did not appear"
    pel_focus "$PEL_CHOOSER"
    printf %s "$1" | xclip -quiet -loops 1 -selection clipboard >/dev/null 2>&1 &
    local clip=$! tries=3
    pel_track "$clip"
    # On a busy machine the keys can come before the chooser takes the focus; xclip still
    # serving the path tells that nothing was pasted, so the keys are sent again.
    while :; do
        xdotool key ctrl+l ctrl+v
        pel_wait_for 5 pel_gone "$clip" && break
        ((--tries > 0)) || pel_fail "the chooser never pasted the path"
        pel_focus "$PEL_CHOOSER"
    done
    xdotool key Return
}

# The chooser enters a folder asynchronously; its list shows the folder's entries once it
# has. A row is a name in the column right of the places sidebar and the icons.
pel_chooser_lists() {
    local dx=$1 dy=$2 dh=$3 entries=$4
    pel_window_gone Open && return 1
    pel_shoot
    [[ $(pel_bands rows $((dx + 189)) $((dy + 68)) 40 $((dh - 130)) 140 3 | awk '$2 - $1 >= 6' |
        wc -l) -eq $entries ]]
}

# The buttons' labels are the last row of text: Cancel, Use Folder, Open.
pel_use_folder_found() {
    local dx=$1 dy=$2 dw=$3 dh=$4 row labels first last
    pel_shoot
    row=$(pel_bands rows "$dx" $((dy + dh - 50)) "$dw" 50 128 2 | tail -n 1)
    [[ -n "$row" ]] || return 1
    labels=$(pel_bands cols "$dx" "${row%% *}" "$dw" 10 128 12)
    [[ $(wc -l <<<"$labels") -eq 3 ]] || return 1
    read -r first last _ < <(sed -n 2p <<<"$labels")
    PEL_BUTTON_X=$(((first + last) / 2))
    PEL_BUTTON_Y=$((${row%% *} + 5))
}
