#!/usr/bin/env python3
"""A mobile peer's session shows the action bar over its picture: its back button taps the back
button on the peer, and its hide button takes the bar away."""

from harness import run
from harness.demo import PEER_ID, picture_share

TAB_BAR = 28
BAR_SCALE = 2           # twice the canvas scale (1: the "original" view style)
BAR_WIDTH, BAR_HEIGHT = 200 * BAR_SCALE, 45 * BAR_SCALE


def bar_region(shot):
    """Where the bar starts: centred, 125 × scale above the page's bottom."""
    left = (shot.width - BAR_WIDTH) // 2
    top = shot.height - 125 * BAR_SCALE
    return left, top


def bluish(colour):
    """The bar's blue over the demo screen: bluer than the screen ever is (its blue stays at or
    below 0x70)."""
    r, g, b = colour
    return b > 140 and b > r + 30


def back_and_hide_from_the_action_bar(s):
    window = s.start_session("--connect", PEER_ID)
    shot = s.wait_for_shot(window, "the picture with the mobile action bar over it",
                           lambda shot: picture_share(shot.region(0.2, 0.1, 0.6, 0.4)) > 0.85
                           and shot.region(*bar_region(shot), BAR_WIDTH, BAR_HEIGHT).share(
                               bluish) > 0.5, "bar")
    left, top = bar_region(shot)
    slot = BAR_WIDTH // 4
    s.click(window, left + slot // 2, top + BAR_HEIGHT // 2)  # back
    s.wait_for(lambda: any('"back"' in entry["args"].get("msg", "")
                           for entry in s.input_log() if entry["op"] == "session_send_mouse"),
               "a tap of the back button at the peer", window=window)
    s.click(window, left + 3 * slot + slot // 2, top + BAR_HEIGHT // 2)  # hide
    s.wait_for_shot(window, "the bar gone after hide",
                    lambda shot: shot.region(left, top, BAR_WIDTH, BAR_HEIGHT).share(bluish)
                    < 0.05, "hidden")


run(back_and_hide_from_the_action_bar, env={"QUORVANE_DEMO_PLATFORM": "Android"})
