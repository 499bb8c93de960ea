#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 The fractal-figures developers
#
# SPDX-License-Identifier: MIT

"""Helper of the end-to-end test: X requests that xdotool cannot make, and pixel checks.

X requests (the display comes from $DISPLAY):
  close WID                 send WM_DELETE_WINDOW, the close request a window manager sends
  click-close WID X Y COUNT click COUNT times at window-relative (X, Y), then close as above
  ping WID SECONDS          send _NET_WM_PING; succeed once the program has answered it
  title WID                 the window's _NET_WM_NAME, its UTF-8 bytes as they are, whatever the
                            locale
  mute-clipboard-manager SECONDS
                            own CLIPBOARD_MANAGER for that long and never answer, as a hung
                            clipboard manager would

Pixel checks on window screenshots (binary PPM written by ImageMagick `import`):
  rect UX0 UY0 UX1 UY1 [MARGIN]   window pixels x0,y0,x1,y1 covering that rectangle of user units
  user PX PY [--ratio R]           user units of a press at window device pixel (PX, PY) at
                                   device pixel ratio R (default 1), as the window computes
                                   them, then the same rounded to whole units
  client RATIO                     the client area at that device pixel ratio: its first device
                                   pixel's window coordinate, its width and its height
  scaled RATIO R                   the window device pixels that show any part of R, a
                                   rectangle of logical window pixels, at that ratio
  count IMG COLOUR [--in R] [--out R]...
                                   pixels of COLOUR (RRGGBB, "any", "nonwhite", "dark" as text is
                                   drawn, "tinted": neither white nor grey, or !RRGGBB: any other
                                   colour than that one) inside R (default all) and outside every --out R
  colours IMG [--in R] [--out R]...
                                   number of distinct colours there
  pixel IMG X Y                    the colour at (X, Y)
  extent IMG COLOUR [--in R]       the rectangle x0 y0 x1 y1 that holds every pixel of COLOUR
                                   there, or "none"
  ink IMG R                        leftmost and rightmost column of R that holds dark pixels, as
                                   text is drawn, or "none"
  differ IMG1 IMG2 [--in R] [--out R]...
                                   number of pixels that differ
  render IMG PNG [--ratio R] [--out R]...
                                   pixels of the client area that differ from a PNG of the client
                                   area alone (as fractal-trace --png --scale R writes it), in a
                                   screenshot of device pixels at ratio R (default 1)
  moire IMG [--out R]...           pixels of the client area that differ from the last ring pass
  bbox                             bounding box of the points of a trace read from standard input
  moire-corner RATIO               window pixel X Y of the client area's top-left corner at that
                                   device pixel ratio, and its colour RRGGBB after the last pass
Rectangles R are x0,y0,x1,y1 in window pixels, inclusive.
"""

import struct
import sys
import time
import zlib

# Geometry of the drawing box in the window: a 2-pixel border around 561 x 421 client pixels
# that show 800 x 600 user units.
BORDER = 2
CLIENT_W, CLIENT_H = 561, 421
USER_W, USER_H = 800.0, 600.0

# Centre of the moire rings and the number of the last pass.
MOIRE_CX, MOIRE_CY = 282, 212
MOIRE_LAST_PASS = 30


class Image:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos : pos + 1].isspace():
            pos += 1
        if data[pos : pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        start = pos
        while not data[pos : pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise SystemExit(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    rgb = data[pos + 1 : pos + 1 + 3 * width * height]
    if len(rgb) != 3 * width * height:
        raise SystemExit(f"{path}: truncated")
    return Image(width, height, rgb)


def read_png(path):
    """Reads a non-interlaced 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, header = 8, [], None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos : pos + 4])
        kind, body = data[pos + 4 : pos + 8], data[pos + 8 : pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in (2, 6) or interlace:
        raise SystemExit(f"{path}: only 8-bit RGB or RGBA without interlace is read")
    channels = 3 if colour_type == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1 : pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + guess) & 0xFF
        rows.append(line)
        previous = line
    rgb = bytearray()
    for line in rows:
        if channels == 3:
            rgb += line
        else:
            for i in range(0, stride, 4):
                rgb += line[i : i + 3]
    return Image(width, height, bytes(rgb))


def parse_rect(text):
    x0, y0, x1, y1 = (int(v) for v in text.split(","))
    return x0, y0, x1, y1


def parse_region(args, image):
    """Splits --in and --out options off the arguments."""
    inside = (0, 0, image.width - 1, image.height - 1)
    outside, rest = [], []
    it = iter(args)
    for a in it:
        if a == "--in":
            inside = parse_rect(next(it))
        elif a == "--out":
            outside.append(parse_rect(next(it)))
        else:
            rest.append(a)
    return inside, outside, rest


def region_points(image, inside, outside):
    x0, y0, x1, y1 = inside
    for y in range(max(y0, 0), min(y1, image.height - 1) + 1):
        for x in range(max(x0, 0), min(x1, image.width - 1) + 1):
            if not any(a <= x <= c and b <= y <= d for a, b, c, d in outside):
                yield x, y


def colour_matcher(text):
    if text == "any":
        return lambda p: True
    if text == "nonwhite":
        return lambda p: p != (255, 255, 255)
    if text.startswith("!"):
        other = colour_matcher(text[1:])
        return lambda p: not other(p)
    if text == "dark":
        return lambda p: max(p) < 96
    if text == "tinted":
        return lambda p: not (p[0] == p[1] == p[2])
    value = int(text, 16)
    wanted = (value >> 16 & 0xFF, value >> 8 & 0xFF, value & 0xFF)
    return lambda p: p == wanted


def hex_colour(p):
    return "%02X%02X%02X" % p


def client_area(ratio):
    """The client area's first device pixel in the window, its width and height, at a device
    pixel ratio: between the border's inner edges, each rounded to the nearest device pixel."""

    def edge(logical):
        return int(logical * ratio + 0.5)

    origin = edge(BORDER)
    return origin, edge(BORDER + CLIENT_W) - origin, edge(BORDER + CLIENT_H) - origin


def split_ratio(args):
    """Takes a --ratio R option off the arguments."""
    if "--ratio" in args:
        at = args.index("--ratio")
        return float(args[at + 1]), args[:at] + args[at + 2 :]
    return 1.0, list(args)


def to_single(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def user_of_pixel(px, py, ratio=1.0):
    """The press position in user units, computed as the drawing box does: the top-left corner
    of the client area's device pixel."""
    origin, width, height = client_area(ratio)
    ux = to_single((px - origin) * USER_W / width)
    uy = to_single((py - origin) * USER_H / height)
    return ux, uy


def pixel_of_user(ux, uy):
    return int(ux * CLIENT_W / USER_W // 1) + BORDER, int(uy * CLIENT_H / USER_H // 1) + BORDER


def moire_colour(px, py):
    """Colour of client pixel (px, py) after the last pass: c = -1 shows white, else red c."""
    dx, dy = abs(px - MOIRE_CX), abs(py - MOIRE_CY)
    j, k = min(dx, dy), max(dx, dy)
    n = MOIRE_LAST_PASS
    c = (n * n * ((j + 1) ** 2 + (k + 1) ** 2)) // 1024 % 256 - 1
    return (255, 255, 255) if c == -1 else (c, 0, 0)


def report_mismatches(mismatches):
    print(len(mismatches))
    for x, y, seen, wanted in mismatches[:5]:
        print(f"  ({x},{y}) is {hex_colour(seen)}, expected {hex_colour(wanted)}", file=sys.stderr)


def x_connect():
    from Xlib import display

    return display.Display()


def send_close(d, wid):
    from Xlib import X
    from Xlib.protocol import event

    window = d.create_resource_object("window", wid)
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    message = event.ClientMessage(
        window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])
    )
    window.send_event(message, event_mask=X.NoEventMask)
    # A round trip, not just a flush: a request still unread when the connection closes may be
    # dropped by the server.
    d.sync()


def command_close(args):
    d = x_connect()
    send_close(d, int(args[0], 0))
    d.close()


def command_click_close(args):
    """Clicks COUNT times at window-relative (X, Y), then asks the window to close. Each request
    is completed before the next is sent, so the program reads the clicks before the close
    request and handles the close inside the runs that the clicks start."""
    from Xlib import X
    from Xlib.ext import xtest

    wid, x, y, count = int(args[0], 0), int(args[1]), int(args[2]), int(args[3])
    d = x_connect()
    window = d.create_resource_object("window", wid)
    origin = window.translate_coords(d.screen().root, 0, 0)
    xtest.fake_input(d, X.MotionNotify, x=x - origin.x, y=y - origin.y)
    for _ in range(count):
        xtest.fake_input(d, X.ButtonPress, 1)
        xtest.fake_input(d, X.ButtonRelease, 1)
        d.sync()
    send_close(d, wid)
    d.close()


def command_ping(args):
    """Qt answers _NET_WM_PING from its event loop, so an answer means that the handler that
    was running when the ping was sent has returned (or is pumping events)."""
    from Xlib import X
    from Xlib.protocol import event

    wid, seconds = int(args[0], 0), float(args[1])
    d = x_connect()
    root = d.screen().root
    root.change_attributes(event_mask=X.StructureNotifyMask)
    protocols = d.intern_atom("WM_PROTOCOLS")
    ping = d.intern_atom("_NET_WM_PING")
    window = d.create_resource_object("window", wid)
    stamp = int(time.monotonic() * 1000) & 0xFFFFFFFF
    message = event.ClientMessage(
        window=window, client_type=protocols, data=(32, [ping, stamp, wid, 0, 0])
    )
    window.send_event(message, event_mask=X.NoEventMask)
    d.flush()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while d.pending_events():
            e = d.next_event()
            if e.type == X.ClientMessage and e.client_type == protocols:
                values = e.data[1]
                if values[0] == ping and values[1] == stamp:
                    return 0
        time.sleep(0.005)
    return 1


def command_title(args):
    d = x_connect()
    window = d.create_resource_object("window", int(args[0], 0))
    name = window.get_full_property(d.intern_atom("_NET_WM_NAME"), d.intern_atom("UTF8_STRING"))
    d.close()
    if name is None:
        return 1
    value = name.value
    sys.stdout.buffer.write(value if isinstance(value, bytes) else bytes(value))
    return 0


def command_mute_clipboard_manager(args):
    from Xlib import X

    d = x_connect()
    window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    window.set_selection_owner(d.intern_atom("CLIPBOARD_MANAGER"), X.CurrentTime)
    d.sync()
    time.sleep(float(args[0]))
    return 0


def command_rect(args):
    ux0, uy0, ux1, uy1 = (float(v) for v in args[:4])
    margin = int(args[4]) if len(args) > 4 else 0
    x0, y0 = pixel_of_user(ux0, uy0)
    x1, y1 = pixel_of_user(ux1, uy1)
    print(f"{x0 - margin},{y0 - margin},{x1 + margin},{y1 + margin}")


def command_user(args):
    ratio, args = split_ratio(args)
    ux, uy = user_of_pixel(int(args[0]), int(args[1]), ratio)
    # Seventeen digits name the single exactly, so the trace tool reads back the same value.
    print(f"{ux:.17g} {uy:.17g} {round(ux)} {round(uy)}")


def command_count(args):
    image = read_ppm(args[0])
    inside, outside, rest = parse_region(args[1:], image)
    match = colour_matcher(rest[0])
    print(sum(1 for x, y in region_points(image, inside, outside) if match(image.at(x, y))))


def command_colours(args):
    image = read_ppm(args[0])
    inside, outside, _ = parse_region(args[1:], image)
    print(len({image.at(x, y) for x, y in region_points(image, inside, outside)}))


def command_pixel(args):
    image = read_ppm(args[0])
    print(hex_colour(image.at(int(args[1]), int(args[2]))))


def command_extent(args):
    image = read_ppm(args[0])
    inside, outside, _ = parse_region(args[2:], image)
    matches = colour_matcher(args[1])
    points = [(x, y) for x, y in region_points(image, inside, outside) if matches(image.at(x, y))]
    if not points:
        print("none")
    else:
        xs, ys = [x for x, _ in points], [y for _, y in points]
        print(min(xs), min(ys), max(xs), max(ys))


def command_ink(args):
    image = read_ppm(args[0])
    x0, y0, x1, y1 = parse_rect(args[1])
    dark = colour_matcher("dark")
    columns = [x for x in range(x0, x1 + 1) if any(dark(image.at(x, y)) for y in range(y0, y1 + 1))]
    print(f"{min(columns)} {max(columns)}" if columns else "none")


def command_differ(args):
    first, second = read_ppm(args[0]), read_ppm(args[1])
    if (first.width, first.height) != (second.width, second.height):
        raise SystemExit("images differ in size")
    inside, outside, _ = parse_region(args[2:], first)
    print(sum(1 for x, y in region_points(first, inside, outside) if first.at(x, y) != second.at(x, y)))


def client_region(image, args, ratio=1.0):
    origin, width, height = client_area(ratio)
    inside = (origin, origin, origin + width - 1, origin + height - 1)
    _, outside, _ = parse_region(args, image)
    return region_points(image, inside, outside)


def command_client(args):
    print(*client_area(float(args[0])))


def command_scaled(args):
    ratio = float(args[0])
    x0, y0, x1, y1 = parse_rect(args[1])
    first = lambda v: int(v * ratio // 1)
    last = lambda v: -int(-(v + 1) * ratio // 1) - 1
    print(f"{first(x0)},{first(y0)},{last(x1)},{last(y1)}")


def command_render(args):
    ratio, args = split_ratio(args)
    shot, render = read_ppm(args[0]), read_png(args[1])
    origin, width, height = client_area(ratio)
    if (render.width, render.height) != (width, height):
        raise SystemExit(f"{args[1]} is {render.width} x {render.height}, not the client area")
    mismatches = []
    for x, y in client_region(shot, args[2:], ratio):
        seen, wanted = shot.at(x, y), render.at(x - origin, y - origin)
        if seen != wanted:
            mismatches.append((x, y, seen, wanted))
    report_mismatches(mismatches)


def command_moire(args):
    shot = read_ppm(args[0])
    mismatches = []
    for x, y in client_region(shot, args[1:]):
        seen, wanted = shot.at(x, y), moire_colour(x - BORDER, y - BORDER)
        if seen != wanted:
            mismatches.append((x, y, seen, wanted))
    report_mismatches(mismatches)


def command_moire_corner(args):
    """The last step of every pass sets the client's top-left pixel, offsets (cy, cx) from a
    centre that comes from the box's outer size and the twips per device pixel, as singles."""
    ratio = float(args[0])
    twips = to_single(15.0 / ratio)
    # Python's round() takes ties to the even neighbour, as the program does.
    cx, cy = round(0.5 * 8475.0 / twips), round(0.5 * 6375.0 / twips)
    n = MOIRE_LAST_PASS
    c = (n * n * ((cy + 1) ** 2 + (cx + 1) ** 2)) // 1024 % 256 - 1
    origin = int(BORDER * ratio + 0.5)
    print(origin, origin, "FFFFFF" if c == -1 else f"{c:02X}0000")


def command_bbox(args):
    xs, ys = [], []
    for line in sys.stdin:
        w = line.split()
        if len(w) == 3 and w[0] in ("SetPoint", "LineTo"):
            xs.append(float(w[1]))
            ys.append(float(w[2]))
    if not xs:
        raise SystemExit("no points in the trace")
    print(min(xs), min(ys), max(xs), max(ys))


COMMANDS = {
    "close": command_close,
    "click-close": command_click_close,
    "mute-clipboard-manager": command_mute_clipboard_manager,
    "ping": command_ping,
    "title": command_title,
    "rect": command_rect,
    "user": command_user,
    "client": command_client,
    "scaled": command_scaled,
    "count": command_count,
    "colours": command_colours,
    "pixel": command_pixel,
    "differ": command_differ,
    "ink": command_ink,
    "extent": command_extent,
    "render": command_render,
    "moire": command_moire,
    "bbox": command_bbox,
    "moire-corner": command_moire_corner,
}

if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] not in COMMANDS:
        raise SystemExit(__doc__)
    sys.exit(COMMANDS[sys.argv[1]](sys.argv[2:]) or 0)
