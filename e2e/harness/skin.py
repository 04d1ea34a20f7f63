"""The skin, the font and the playlist as the player builds them in, read
from the build's own data, and pictures read from PNG files."""

import os
import re

from harness.processes import Failed, run

OUTSIDE = 0xFF000000                 # mask.png's colour for the outside of the window

# Widgets as the player builds them in: sprite, left, top, hit colour. Their
# sizes are the sizes of the sprites in artwork.dat.
WIDGETS = {
    "play": ("play.png", 211, 82, 0xFF00FF00),
    "pause": ("pause.png", 179, 82, 0xFFFF0000),
    "previous": ("bk.png", 179, 115, 0xFF0000FF),
    "next": ("fw.png", 211, 115, 0xFF00FFFF),
    "stop": ("stop.png", 203, 106, 0xFFFF00FF),
    "minimize": ("minimize.png", 182, 6, 0xFFFFFFFF),
    "close": ("close.png", 197, 10, 0xFFFFFFFF),
    "volume": ("volumebar.png", 33, 70, 0xFFFFFFFF),
}
SPRITE_NAMES = [w[0] for w in WIDGETS.values()]
METER_LEFT, METER_RIGHT = (28, 38), (111, 38)
BANNER_LEFT, BANNER_WIDTH, BANNER_CENTRE_X, BANNER_MIDDLE_Y = 30, 191, 125, 58
TIME_CENTRE = (215, 34)
START_VOLUME = 75


class Picture:
    """Pixels as 0xAARRGGBB words, rows top-down."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def at(self, x, y):
        return self.pixels[y * self.width + x]

    @staticmethod
    def from_png(path):
        # One convert tells the size on a line of its own, then writes the
        # pixels.
        out = run(["convert", path, "-depth", "8", "-format", "%w %h\n", "-write", "info:-", "rgba:-"])
        size, _, rgba = out.partition(b"\n")
        width, height = (int(n) for n in size.split())
        if len(rgba) != width * height * 4:
            raise Failed(f"{path}: convert gave {len(rgba)} bytes for {width}x{height}")
        pixels = [(rgba[i + 3] << 24) | (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]
                  for i in range(0, len(rgba), 4)]
        return Picture(width, height, pixels)


def displayed(pixel):
    """The colour a decoded picture pixel shows in an opaque window: colour is
    premultiplied by alpha when a PNG is decoded."""
    a = pixel >> 24
    r, g, b = (pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255
    if a != 255:
        r, g, b = r * a // 255, g * a // 255, b * a // 255
    return (r, g, b)


def close_enough(a, b, slack):
    return all(abs(p - q) <= slack for p, q in zip(a, b))


class Skin:
    def __init__(self, tool, packages, source, workdir, password):
        self.tool, self.workdir = tool, workdir
        env = dict(os.environ, QUORREL_PASSWORD=password)
        art = os.path.join(packages, "artwork.dat")
        names = ["default.itf", "base.png", "mask.png", "eqleft.png", "eqright.png"] + SPRITE_NAMES
        for name in names:
            run([tool, "extract", art, name, "-o", os.path.join(workdir, name)], env=env)
        self.font = os.path.join(workdir, "default.itf")
        self.base = Picture.from_png(os.path.join(workdir, "base.png"))
        self.mask = Picture.from_png(os.path.join(workdir, "mask.png"))
        self.sprites = {key: Picture.from_png(os.path.join(workdir, w[0]))
                        for key, w in WIDGETS.items()}
        self.meters = [Picture.from_png(os.path.join(workdir, n)) for n in ("eqleft.png", "eqright.png")]
        self.width, self.height = self.base.width, self.base.height
        self.titles, self.entries, self.credits = read_playlist(source)
        self.glyphs = {c: self.text_whites(c)[0] for c in "0123456789:"}
        self._strips = {}

    def text_whites(self, text):
        """The set pixels of `text` in the player's font: (set of (x, y), width)."""
        out = os.path.join(self.workdir, "text.png")
        run([self.tool, "text", self.font, text, out])
        strip = Picture.from_png(out)
        whites = {(x, y) for y in range(strip.height) for x in range(strip.width)
                  if strip.at(x, y) & 0xFFFFFF == 0xFFFFFF}
        return whites, strip.width

    def strip(self, text):
        if text not in self._strips:
            self._strips[text] = self.text_whites(text)
        return self._strips[text]

    def click_point(self, widget):
        """A point of the widget that the hit test accepts, near its middle."""
        _, left, top, colour = WIDGETS[widget]
        sprite = self.sprites[widget]
        cx, cy = left + sprite.width // 2, top + sprite.height // 2
        hits = [(x, y) for y in range(top, top + sprite.height) for x in range(left, left + sprite.width)
                if self.mask.at(x, y) == colour]
        if not hits:
            raise Failed(f"mask.png has no pixel of the {widget} widget's colour in its rectangle")
        return min(hits, key=lambda p: (p[0] - cx) ** 2 + (p[1] - cy) ** 2)

    def empty_point(self):
        """A point of the skin that belongs to no widget, away from the
        controls, from which the first step of a drag (10, 5) still lands on
        empty skin: a window system without a pointer grab (Windows) tells
        the window only of moves over it."""
        widget_colours = {w[3] for w in WIDGETS.values()}
        for y in range(self.height - 6, 0, -1):
            for x in range(8, self.width // 2):
                if self.mask.at(x, y) not in widget_colours | {OUTSIDE} and \
                        all(self.mask.at(x + dx, y + dy) not in widget_colours | {OUTSIDE}
                            for dx, dy in ((-6, -6), (-6, 0), (6, -6), (6, 0), (10, 5))):
                    return (x, y)
        raise Failed("mask.png has no empty skin")

    def is_meter(self, x, y):
        for (mx, my), meter in zip((METER_LEFT, METER_RIGHT), self.meters):
            if mx <= x < mx + meter.width and my <= y < my + meter.height:
                return True
        return False


def follows_music(skin, px, py):
    """Whether the window pixel belongs to the meters or the elapsed time,
    which change while a tune plays."""
    return skin.is_meter(px, py) or (abs(px - TIME_CENTRE[0]) <= 24 and abs(py - TIME_CENTRE[1]) <= 6)


def unchanging_skin(skin, px, py):
    """The skin's colour at a window pixel that no playing tune changes;
    None for the outside of the mask, the meters, the banner, the time
    and the volume bar."""
    if skin.mask.at(px, py) == OUTSIDE or follows_music(skin, px, py):
        return None
    if BANNER_LEFT <= px < BANNER_LEFT + BANNER_WIDTH and abs(py - BANNER_MIDDLE_Y) <= 5:
        return None
    bar = skin.sprites["volume"]
    _, bar_left, bar_top, _ = WIDGETS["volume"]
    if bar_left <= px < bar_left + bar.width and bar_top <= py < bar_top + bar.height:
        return None
    return displayed(skin.base.at(px, py))


def read_playlist(source):
    """The nine titles and entry names and the credits line, as the player
    builds them in."""
    with open(os.path.join(source, "app", "playlist_rows.h"), encoding="utf-8") as f:
        text = f.read()
    rows = re.findall(r'\{\s*"([^"]*)"\s*,\s*"([^"]*)"\s*\}', text)
    credits_part = re.search(r"creditsText\[\]\s*=\s*((?:\s*\"[^\"]*\")+)\s*;", text)
    if len(rows) != 9 or not credits_part:
        raise Failed("cannot read the playlist rows from app/playlist_rows.h")
    credits = "".join(re.findall(r'"([^"]*)"', credits_part.group(1)))
    return [r[0] for r in rows], [r[1] for r in rows], credits
