#!/usr/bin/env python3
"""A toolbar menu belongs to its session: a menu left open on one tab closes when another tab
comes up (a second connection handed to the running program), so a click meant for the new tab
never changes the hidden session."""

import time

from harness import run
from harness.demo import PEER_ID, shows_picture
from harness.toolbar import display_menu_row, open_display_menu

OTHER_PEER = "987654321"


def session_of(s, peer):
    return next(c["args"]["sessionId"] for c in s.calls("session_add_sync")
                if c["args"]["id"] == peer)


def menu_closes_when_its_tab_is_hidden(s):
    window = s.start_session("--connect", PEER_ID)
    s.wait_for(lambda: shows_picture(s.shot(window)),
               "the first peer's picture", window=window)
    open_display_menu(s, window)
    menu = s.shot(None, "menu-open")
    x, y = display_menu_row(window, "Scale adaptive")
    left, top = window.geometry()[:2]
    s.expect(menu.region(left + x - 20, top + y - 8, 120, 16).share(lambda c: min(c) > 230) > 0.5,
             "the display menu to be open")

    s.start("--connect", OTHER_PEER)  # handed over to the running program: a second tab
    s.wait_for(lambda: len(s.calls("session_add_sync")) == 2, "the second session", window=window)
    time.sleep(1.0)
    s.click(window, x, y)  # where "Scale adaptive" was
    time.sleep(0.5)
    first = session_of(s, PEER_ID)
    changed = [c for c in s.calls("session_set_view_style") if c["args"]["sessionId"] == first]
    if changed:
        s.fail(f"the hidden first session's view style changed: {changed}")
    s.expect(s.shot(None, "after").region(left + x - 20, top + y - 8, 120, 16).share(
        lambda c: min(c) > 230) < 0.5, "no menu left open over the second tab")


run(menu_closes_when_its_tab_is_hidden)
