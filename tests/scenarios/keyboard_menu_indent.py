#!/usr/bin/env python3
"""The keyboard menu shows "Show my cursor" indented 26 px under "View Mode" (its box and its
text), and ticking it there asks the peer to show this side's cursor."""

from harness import run
from harness.demo import PEER_ID, shows_picture
from harness.toolbar import keyboard_menu_row, open_keyboard_menu

INDENT = 26


def box_left(shot, window, label):
    """The left edge of the checkbox on the row of `label`, from the menu's left edge: the first
    dark (outline) pixel after the menu's light background starts."""
    left, top = window.geometry()[:2]
    x, y = keyboard_menu_row(window, label)
    row = next(shot.rows(left + x - 100, top + y, 100, 1))
    pixels = [tuple(row[3 * i:3 * i + 3]) for i in range(100)]
    menu = next((i for i, c in enumerate(pixels) if min(c) > 230), None)
    if menu is None:
        return None
    return next((i - menu for i in range(menu, 100) if max(pixels[i]) < 160), None)


def show_my_cursor_indented_and_ticked(s):
    window = s.start_session("--connect", PEER_ID)
    s.wait_for_shot(window, "the peer's picture", shows_picture)
    menu = open_keyboard_menu(s, window)
    view_mode, show_cursor = box_left(menu, window, "View Mode"), box_left(menu, window,
                                                                          "Show my cursor")
    s.expect(view_mode is not None and show_cursor is not None
             and abs(show_cursor - view_mode - INDENT) <= 1,
             f"the box of Show my cursor {INDENT} px right of View Mode's, not at {show_cursor} "
             f"against {view_mode}")

    s.click(window, *keyboard_menu_row(window, "Show my cursor"))
    s.wait_for(lambda: any(c["args"].get("value") == "show-my-cursor"
                           for c in s.calls("session_toggle_option")),
               "the peer asked to show this side's cursor", window=window)


run(show_my_cursor_indented_and_ticked,
    env={"QUORVANE_DEMO_PLATFORM": "Windows", "QUORVANE_DEMO_VERSION": "1.4.6"})
