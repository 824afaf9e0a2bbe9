#!/usr/bin/env python3
"""A newly opened session window that the window manager made active takes the keyboard at once:
typed keys reach the peer without the pointer ever going over the picture."""

from harness import run
from harness.demo import PEER_ID, shows_picture


def keys_reach_the_peer_in_a_new_window(s):
    s.move_pointer(2, 2)  # a corner the session window does not cover
    window = s.start_session("--connect", PEER_ID)
    s.wait_for(lambda: shows_picture(s.shot(window)),
               "the peer's picture", window=window)
    s.wait_for(lambda: s.active_window() == window.id, "the window manager to activate the window",
               window=window)
    s.type("velt")
    s.wait_for(lambda: "".join(s.typed_text()) == "velt",
               "the typed keys 'velt' at the peer (input-log.jsonl beside the screenshot)",
               timeout=5, window=window)


run(keys_reach_the_peer_in_a_new_window, window_manager=True)
