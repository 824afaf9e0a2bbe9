#!/usr/bin/env python3
"""Relative mouse mode on: the toolbar stands aside and the title bar says how to leave the mode;
leaving it (Ctrl+Alt) brings the toolbar back and takes the hint away."""

from harness import run
from harness.demo import PEER_ID, shows_picture
from harness.toolbar import TAB_BAR, choose_in_keyboard_menu, toolbar_shown


def hint_shown(shot):
    """The orange chip in the title bar, left of the window buttons."""
    return shot.region(shot.width // 2, 0, shot.width // 2, TAB_BAR).share(
        lambda c: c[0] > 200 and c[0] - c[2] > 80) > 0.01


def relative_mode_hides_the_toolbar_and_shows_the_hint(s):
    window = s.start_session("--connect", PEER_ID)
    shot = s.wait_for_shot(window, "the peer's picture and the toolbar",
                           lambda shot: shows_picture(shot) and toolbar_shown(shot))
    s.expect(not hint_shown(shot), "no relative-mouse hint before the mode is on", window)

    choose_in_keyboard_menu(s, window, "Relative mouse mode")
    s.wait_for_shot(window, "the toolbar gone and the hint in the title bar",
                    lambda shot: not toolbar_shown(shot) and hint_shown(shot), "relative")

    s.key("ctrl+alt")
    s.wait_for_shot(window, "the toolbar back and the hint gone after Ctrl+Alt",
                    lambda shot: toolbar_shown(shot) and not hint_shown(shot), "left")


run(relative_mode_hides_the_toolbar_and_shows_the_hint,
    env={"QUORVANE_DEMO_PLATFORM": "Windows", "QUORVANE_DEMO_VERSION": "1.4.6"})
