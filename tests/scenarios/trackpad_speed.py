#!/usr/bin/env python3
"""The keyboard menu's "Trackpad speed" opens its dialog over the session; a speed out of range
is refused (the dialog stays, nothing reaches the peer), and a valid one is stored for the
session and closes the dialog."""

from harness import run
from harness.demo import PEER_ID, dialog_shown, shows_picture
from harness.toolbar import choose_in_keyboard_menu


def trackpad_speed_checked_then_stored(s):
    window = s.start_session("--connect", PEER_ID)
    s.wait_for_shot(window, "the peer's picture", shows_picture)
    choose_in_keyboard_menu(s, window, "Trackpad speed")
    s.wait_for_shot(window, "the trackpad speed dialog", dialog_shown, "dialog")
    s.focus(window)
    s.key("ctrl+a")
    s.type("5")
    s.key("Return")  # below 10: refused, the dialog stays
    s.key("ctrl+a")
    s.type("250")
    s.key("Return")
    s.wait_for(lambda: s.calls("session_set_trackpad_speed"), "the speed stored for the session",
               window=window)
    s.wait_for_shot(window, "the picture again once the dialog closed", shows_picture, "closed")
    speeds = [c["args"]["value"] for c in s.calls("session_set_trackpad_speed")]
    s.expect(speeds == [250], f"only the valid speed stored, not {speeds}")


run(trackpad_speed_checked_then_stored,
    env={"QUORVANE_DEMO_PLATFORM": "Windows", "QUORVANE_DEMO_VERSION": "1.4.6"})
