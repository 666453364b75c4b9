#!/usr/bin/env bash
# The panel without a compositing manager (the harness's openbox composites nothing): the window's XShape is
# the rounded content, which fills the window, after every size change, so every control in it takes
# clicks: the board opened from the header and closed with its own chevron at the far right, the NOW-only
# mode, a resize from outside, and the user's resize from the content's right edge and bottom right corner,
# which the window manager carries out.
set -euo pipefail
bin=$1
source "$(dirname "$0")/x11-common.sh"

# The bounding shape's extents relative to the window ("X Y WIDTH HEIGHT") and whether the four corners of
# those extents are cut ("rounded") or not ("square").
shape_of() {
  python3 - "$1" <<'PY'
import ctypes as c, sys
x = c.CDLL("libX11.so.6")
ext = c.CDLL("libXext.so.6")
x.XOpenDisplay.restype = c.c_void_p
class Rect(c.Structure):
    _fields_ = [("x", c.c_short), ("y", c.c_short), ("w", c.c_ushort), ("h", c.c_ushort)]
ext.XShapeGetRectangles.restype = c.POINTER(Rect)
ext.XShapeGetRectangles.argtypes = [c.c_void_p, c.c_ulong, c.c_int, c.POINTER(c.c_int), c.POINTER(c.c_int)]
display = x.XOpenDisplay(None)
count, ordering = c.c_int(), c.c_int()
found = ext.XShapeGetRectangles(display, int(sys.argv[1], 0), 0, c.byref(count), c.byref(ordering))
rects = [(found[i].x, found[i].y, found[i].w, found[i].h) for i in range(count.value)]
left, top = min(r[0] for r in rects), min(r[1] for r in rects)
right, bottom = max(r[0] + r[2] for r in rects), max(r[1] + r[3] for r in rects)
inside = lambda px, py: any(r[0] <= px < r[0] + r[2] and r[1] <= py < r[1] + r[3] for r in rects)
corners = [(left, top), (right - 1, top), (left, bottom - 1), (right - 1, bottom - 1)]
print(left, top, right - left, bottom - top, "square" if any(inside(*p) for p in corners) else "rounded")
PY
}
size_is() { [ "$(xdotool getwindowgeometry "$panel" | sed -n 's/^ *Geometry: //p')" = "$1" ]; }
shape_is() { [ "$(shape_of "$panel")" = "$1" ]; }
# expect SIZE SHAPE WHAT: the window reaches SIZE, then its shape reads SHAPE.
expect() {
  until_true size_is "$1" || fail "$3: the panel is $(xdotool getwindowgeometry "$panel" | sed -n 's/^ *Geometry: //p'), not $1"
  until_true shape_is "$2" || fail "$3: the shape is '$(shape_of "$panel")', not '$2'"
}
# click X Y: a click at a point of the panel, relative to its top left corner.
click() {
  eval "$(xdotool getwindowgeometry --shell "$panel")"
  xdotool mousemove $((X + $1)) $((Y + $2)) click 1
}

mkdir -p "$work/config" "$work/data"
start app env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$bin"
wait_for app "ready open=" 10
panel=$(xdotool search --sync --onlyvisible --name '^Kestrane$' | head -n1)
expect 320x500 "0 0 320 500 rounded" "at start"

# The header's board button (the fourth icon of the strip), then the board's own chevron at its top right,
# which lies outside the compact panel's strip and is reached only when the shape has grown with the board.
click 104 96
expect 692x500 "0 0 692 500 rounded" "board opened"
click 668 31
expect 320x500 "0 0 320 500 rounded" "board closed with its chevron"

# NOW only (the third icon), and back.
click 78 96
expect 320x268 "0 0 320 268 rounded" "NOW only"
click 78 96
expect 320x500 "0 0 320 500 rounded" "list shown again"

# A resize from outside (as the window manager does for the user's drag): the content follows the window.
xdotool windowsize --sync "$panel" 420 600
expect 420x600 "0 0 420 600 rounded" "resized"

# drag X Y DX DY: the left button pressed at a point of the panel and moved by DX, DY before its release.
drag() {
  eval "$(xdotool getwindowgeometry --shell "$panel")"
  xdotool mousemove $((X + $1)) $((Y + $2))
  sleep 0.3
  xdotool mousedown 1
  sleep 0.3
  xdotool mousemove $((X + $1 + $3 / 2)) $((Y + $2 + $4 / 2))
  sleep 0.2
  xdotool mousemove $((X + $1 + $3)) $((Y + $2 + $4))
  sleep 0.3
  xdotool mouseup 1
}
# The right edge's band, halfway down, and the bottom right corner, taken on the right edge just above the
# rounding (the shape cuts the corner itself away); the top left corner stays where it is.
eval "$(xdotool getwindowgeometry --shell "$panel")"
origin="$X $Y"
drag 417 300 -40 0
expect 380x600 "0 0 380 600 rounded" "resized from the right edge"
drag 376 588 60 -100
expect 440x500 "0 0 440 500 rounded" "resized from the bottom right corner"
eval "$(xdotool getwindowgeometry --shell "$panel")"
[ "$X $Y" = "$origin" ] || fail "the resize moved the panel from $origin to $X $Y"
echo "panel shape ok"
