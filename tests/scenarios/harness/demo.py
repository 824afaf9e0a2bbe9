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
