"""Finding a window in a screenshot by what it shows, for compositors that
do not say where they put a window (weston): the place where a run of known
pixels lies."""

from harness.xserver import SCREEN_W


def find_run(shot, pixels, start=0):
    """The (x, y) of the first place at or after byte `start` where the row of
    RGB colours `pixels` lies in the screenshot, or None."""
    pattern = b"".join(bytes(p) for p in pixels)
    at = shot.data.find(pattern, start)
    while at >= 0 and at % 3:
        at = shot.data.find(pattern, at + 1)
    if at < 0:
        return None
    y, x = divmod(at // 3, SCREEN_W)
    return x, y


def locate_rectangle(shot, rgb, width, height):
    """(True, top-left corner) of a rectangle of one colour and this size,
    or (False, why not)."""
    corner = find_run(shot, [rgb] * width)
    if corner is None:
        return False, f"no row of {width} pixels of {bytes(rgb).hex()} on the screen"
    x, y = corner
    rows = sum(1 for j in range(height) if find_run(shot, [rgb] * width, ((y + j) * SCREEN_W + x) * 3) == (x, y + j))
    if rows != height:
        return False, f"the window of {bytes(rgb).hex()} at {x},{y} has {rows} rows, not {height}"
    return True, (x, y)


def locate_picture(shot, expect, width, height):
    """(True, top-left corner) where the picture expect(x, y) -> colour or
    None (no matter) lies on the screen: its longest run of known pixels on
    one row is found, then every known pixel is compared. (False, why not)
    when it is not there."""
    best = (0, 0, 0)  # length, row, first column
    for y in range(height):
        x = 0
        while x < width:
            end = x
            while end < width and expect(end, y) is not None:
                end += 1
            if end - x > best[0]:
                best = (end - x, y, x)
            x = end + 1
    length, row, column = best
    if length == 0:
        return False, "the picture has no known pixels"
    found = find_run(shot, [expect(column + i, row) for i in range(length)])
    if found is None:
        return False, f"its row {row} is nowhere on the screen"
    left, top = found[0] - column, found[1] - row
    wrong = sum(1 for y in range(height) for x in range(width)
                if expect(x, y) is not None and tuple(shot.rgb(left + x, top + y)) != tuple(expect(x, y)))
    if wrong:
        return False, f"at {left},{top} {wrong} pixels differ from the picture"
    return True, (left, top)
