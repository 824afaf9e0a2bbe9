#!/usr/bin/env python3
"""A toolbar menu belongs to its session: a menu left open on one tab closes when another tab
comes up (a second connection handed to the running program), so a click meant for the new tab
never changes the hidden session."""

import json

from harness import run
from harness.demo import PEER_ID, shows_picture
from harness.toolbar import display_menu_row, open_display_menu, wait_for_no_menu

OTHER_PEER = "987654321"


def session_of(s, peer):
    return next(c["args"]["sessionId"] for c in s.calls("session_add_sync")
                if c["args"]["id"] == peer)


def mouse_up_at(s, session):
    return any(entry["op"] == "session_send_mouse" and entry["args"]["sessionId"] == session
               and json.loads(entry["args"]["msg"]).get("type") == "up"
               for entry in s.input_log())


def menu_closes_when_its_tab_is_hidden(s):
    window = s.start_session("--connect", PEER_ID)
    s.wait_for_shot(window, "the first peer's picture", shows_picture)
    open_display_menu(s, window)
    x, y = display_menu_row(window, "Scale adaptive")

    s.start("--connect", OTHER_PEER)  # handed over to the running program: a second tab
    s.wait_for(lambda: len(s.calls("session_add_sync")) == 2, "the second session", window=window)
    wait_for_no_menu(s, window, x, y, "the first tab's display menu to close with its page")
    s.wait_for_shot(window, "the second peer's picture", shows_picture)

    s.click(window, x, y)  # where "Scale adaptive" was: now the second tab's picture
    second = session_of(s, OTHER_PEER)
    s.wait_for(lambda: mouse_up_at(s, second), "the click at the second peer", window=window)
    first = session_of(s, PEER_ID)
    changed = [c for c in s.calls("session_set_view_style") if c["args"]["sessionId"] == first]
    if changed:
        s.fail(f"the hidden first session's view style changed: {changed}")


run(menu_closes_when_its_tab_is_hidden)
