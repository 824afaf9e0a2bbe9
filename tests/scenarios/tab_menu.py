#!/usr/bin/env python3
"""A right click on a session's tab opens the tab's menu below the pointer (over the picture),
not upward over the tab; Escape closes it."""

from harness import run
from harness.demo import PEER_ID, shows_picture
from harness.toolbar import menu_at, wait_for_no_menu

TAB = (150, 14)   # inside the first tab, in window coordinates


def tab_menu_opens_below_the_pointer(s):
    window = s.start_session("--connect", PEER_ID)
    s.wait_for_shot(window, "the peer's picture", shows_picture)
    s.click(window, *TAB, button=3)
    below = (TAB[0] + 30, TAB[1] + 30)
    s.wait_for_screen("the tab's menu below the pointer", menu_at(window, *below))
    s.key("Escape")
    wait_for_no_menu(s, window, *below, "the tab's menu closed by Escape")


run(tab_menu_opens_below_the_pointer)
