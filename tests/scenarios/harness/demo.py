"""What the demo peer shows, as pixels: its screens are a red ramp from left to right and a green
ramp from top to bottom over a blue checkerboard of two shades (0x50 and 0x70), with a small box
moving over it; scaling blends the shades but keeps the blue between them."""

PEER_ID = "123456789"


def is_picture(colour):
    """A pixel of a demo screen (not black, not a dialog, not the toolbar)."""
    r, g, b = colour
    return 0x48 <= b <= 0x78 and not (r > 0xe0 and g > 0xe0)


def picture_share(region):
    return region.share(is_picture)


def shows_picture(shot):
    """The middle of the page shows the demo screen, no dialog over it. (The screen's moving box,
    of any colour, may cover a tenth of that middle; a dialog covers a fifth or more.)"""
    return picture_share(shot.region(0.2, 0.3, 0.6, 0.5)) > 0.85


def picture_box(region, step=4):
    """(left, top, right, bottom) of the demo picture inside `region`, sampled every `step`
    pixels, in region coordinates; None when none shows."""
    box = None
    for y, row in enumerate(region.shot.rows(region.left, region.top, region.width,
                                              region.height)):
        if y % step:
            continue
        for x in range(0, region.width, step):
            if is_picture((row[3 * x], row[3 * x + 1], row[3 * x + 2])):
                if box is None:
                    box = [x, y, x, y]
                else:
                    box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
    return tuple(box) if box else None


def is_light(colour):
    return min(colour) >= 0xe8


def dialog_shown(shot):
    """A light dialog lies over the middle of the (dark) session page."""
    return shot.region(0.35, 0.4, 0.3, 0.2).share(is_light) > 0.5


def dialog_area(shot):
    """Where a session's dialog shows: the middle of the page."""
    return shot.region(0.3, 0.3, 0.4, 0.4)


def other_dialog(shot, before):
    """A dialog shows, and it is not the one of the shot `before`."""
    return dialog_shown(shot) and dialog_area(shot).changed_share(dialog_area(before)) > 0.05


def same_dialog(shot, before):
    return dialog_shown(shot) and dialog_area(shot).changed_share(dialog_area(before)) < 0.02


def red_ramp(shot, y):
    """The red channel along row `y`: the demo screen's red rises from 0 at its left edge to 255
    at its right edge."""
    row = next(shot.rows(0, y, shot.width, 1))
    return [row[3 * x] for x in range(shot.width)]


def expect_whole_picture(s, window, width, label):
    """The picture of a `width`-wide screen, at scale 1 (the "original" view style), centred:
    its red ramp runs from 0 to 255 over exactly `width` pixels, black beside it."""
    def shows_it():
        shot = s.shot(window, label)
        red = red_ramp(shot, shot.height // 2)
        left = (shot.width - width) // 2 if shot.width > width else 0
        inside = red[left + 2:left + width - 2]
        return (len(inside) > 0 and inside[0] <= 4 and inside[-1] >= 250
                and all(a <= b + 1 for a, b in zip(inside, inside[8:]))) and shot
    return s.wait_for(shows_it, f"the whole {width}-wide picture at scale 1", timeout=5,
                      window=window)
