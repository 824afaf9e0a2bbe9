#!/usr/bin/env python3
"""Collapsing the toolbar leaves the picture clean: no rim of the expanded bar's shadow stays
where the bar was (the page paints itself again under it)."""

from harness import run
from harness.demo import PEER_ID, shows_picture
from harness.toolbar import collapse_toolbar, toolbar_shown


def no_shadow_ghosts_after_collapse(s):
    window = s.start_session("--connect", PEER_ID)
    s.wait_for_shot(window, "the peer's picture and the toolbar",
                    lambda shot: shows_picture(shot) and toolbar_shown(shot))
    collapse_toolbar(s, window)
    s.wait_for_shot(window, "the toolbar collapsed", lambda shot: not toolbar_shown(shot))
    # A few frames later (the stale rim stayed for seconds), the picture there is smooth again.
    s.wait_for_frames(3, window)
    shot = s.shot(window, "collapsed")
    centre = shot.width // 2
    # Where the expanded bar and its shadow were, beside and below the collapsed handle.
    for name, (x, y, w, h) in {"left": (centre - 160, 28, 125, 90),
                               "right": (centre + 36, 28, 125, 90),
                               "below": (centre - 40, 70, 80, 50)}.items():
        lines = shot.region(x, y, w, h).thin_dark_lines()
        s.expect(lines <= 2, f"a clean picture {name} of the collapsed toolbar, not {lines} "
                 "pixels of a stale shadow rim", window)


run(no_shadow_ghosts_after_collapse)
