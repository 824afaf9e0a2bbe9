#!/usr/bin/env python3
""""Show quality monitor" draws the connection figures over the picture's top right corner, and
the Image Quality and Codec lists show which entry is chosen."""

from harness import run
from harness.demo import PEER_ID, shows_picture
from harness.toolbar import (DISPLAY_MENU_ROW_DX, MENU_ROW, display_button, display_menu_row,
                             open_display_menu, wait_for_no_menu)

# The display menu's rows below Resolution, for a session with one display.
QUALITY_MONITOR_ROW_DY = 70     # "Show quality monitor" below "Resolution"
RADIO_DX = 192                  # a submenu's radio, right of the display button


def overlay_shown(shot):
    """The dark translucent box, 10 px from the page's top and right edges."""
    return shot.region(shot.width - 200, 28 + 14, 180, 100).share(lambda c: max(c) < 110) > 0.5


def chosen_radio(shot, x, y):
    """A filled (blue) radio at (x, y) of the screen."""
    return shot.region(x - 6, y - 6, 12, 12).share(lambda c: c[2] > 200 and c[0] < 120) > 0.15


def expect_chosen_entry(s, window, submenu, row):
    """Opening `submenu` of the display menu (by pointing at it) shows its entry `row` chosen."""
    open_display_menu(s, window)
    _, y = display_menu_row(window, submenu)
    left, top = window.geometry()[:2]
    s.move_pointer(left + display_button(window)[0] + DISPLAY_MENU_ROW_DX, top + y)
    radio = (left + display_button(window)[0] + RADIO_DX, top + y + row * MENU_ROW)
    s.wait_for_screen(f"the {submenu} list with its entry {row} chosen",
                      lambda shot: chosen_radio(shot, *radio))
    s.key("Escape", "Escape")
    wait_for_no_menu(s, window, *display_menu_row(window, "Scale original"),
                     "the display menu closed")


def quality_monitor_and_chosen_entries(s):
    window = s.start_session("--connect", PEER_ID)
    shot = s.wait_for_shot(window, "the peer's picture", shows_picture)
    s.expect(not overlay_shown(shot), "no quality overlay before it is asked for", window)

    expect_chosen_entry(s, window, "Image Quality", 1)  # Balanced
    expect_chosen_entry(s, window, "Codec", 0)          # Auto

    _, resolution_y = display_menu_row(window, "Resolution")
    open_display_menu(s, window)
    s.click(window, display_button(window)[0] + DISPLAY_MENU_ROW_DX,
            resolution_y + QUALITY_MONITOR_ROW_DY)
    s.wait_for_shot(window, "the quality overlay at the top right", overlay_shown, "overlay")
    s.expect(any(c["op"] == "session_toggle_option" for c in s.calls()),
             "the toggle sent to the core")


run(quality_monitor_and_chosen_entries)
