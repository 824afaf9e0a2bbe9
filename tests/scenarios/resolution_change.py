#!/usr/bin/env python3
"""Changing the peer's resolution from the display menu: the picture follows the new size at
once (no stale frame beside it, no old scale), and 3 s later the window fits the new size."""

from harness import run
from harness.demo import PEER_ID, expect_whole_picture, shows_picture
from harness.toolbar import choose_resolution

TAB_BAR = 28


def resolution_change_refits(s):
    window = s.start_session("--connect", PEER_ID)
    s.wait_for(lambda: shows_picture(s.shot(window)),
               "the peer's picture", window=window)

    choose_resolution(s, window, "1280x720")
    expect_whole_picture(s, window, 1280, "after-1280x720")

    # Now the submenu offers the original size and the fit to this screen first, and the menu
    # the window fit.
    choose_resolution(s, window, "1024x768", rows_before=2, adjust_window=True)
    shot = expect_whole_picture(s, window, 1024, "after-1024x768")
    for side in (0, shot.width - 100):
        s.expect(shot.region(side, 0.3, 100, 0.4).dark_share() > 0.95,
                 "black beside the narrower picture, not a stale frame", window)
    s.expect(len(s.calls("session_change_resolution")) == 2,
             "two resolution changes sent to the peer")

    # The window fits the new size after its delay: the picture and the tab bar, no margins.
    def fitted():
        width, height = window.size()
        return 1024 <= width <= 1030 and 768 + TAB_BAR <= height <= 768 + TAB_BAR + 6
    s.wait_for(fitted, "the window to fit 1024x768 after the change", timeout=6, window=window)
    expect_whole_picture(s, window, 1024, "fitted")


run(resolution_change_refits)
