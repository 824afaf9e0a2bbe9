#!/usr/bin/env python3
""""Show quality monitor" draws the connection figures over the picture's top right corner, and
the Codec list shows which codec is chosen."""

import time

from harness import run
from harness.demo import PEER_ID, shows_picture
from harness.toolbar import (DISPLAY_MENU_ROW_DX, display_button, display_menu_row,
                             open_display_menu)

# The display menu's rows below Resolution, for a session with one display.
QUALITY_MONITOR_ROW_DY = 70     # "Show quality monitor" below "Resolution"
RADIO_DX = 192                  # a submenu's radio, right of the display button


def overlay_shown(shot):
    """The dark translucent box, 10 px from the page's top and right edges."""
    return shot.region(shot.width - 200, 28 + 14, 180, 100).share(lambda c: max(c) < 110) > 0.5


def chosen_radio(shot, x, y):
    """A filled (blue) radio at (x, y) of the screen."""
    return shot.region(x - 6, y - 6, 12, 12).share(lambda c: c[2] > 200 and c[0] < 120) > 0.15


def quality_monitor_and_chosen_codec(s):
    window = s.start_session("--connect", PEER_ID)
    shot = s.wait_for_shot(window, "the peer's picture", shows_picture)
    s.expect(not overlay_shown(shot), "no quality overlay before it is asked for", window)

    # The Codec submenu opens beside its row: its first entry ("Auto") is the chosen one.
    open_display_menu(s, window)
    x, y = display_menu_row(window, "Codec")
    s.move_pointer(*[a + b for a, b in zip(window.geometry()[:2], (x, y))])
    time.sleep(0.8)
    left, top = window.geometry()[:2]
    menu = s.shot(None, "codec-menu")
    s.expect(chosen_radio(menu, left + display_button(window)[0] + RADIO_DX, top + y),
             "the Codec list to show its chosen entry")
    s.key("Escape")
    s.key("Escape")
    time.sleep(0.3)

    _, resolution_y = display_menu_row(window, "Resolution")
    open_display_menu(s, window)
    s.click(window, display_button(window)[0] + DISPLAY_MENU_ROW_DX,
            resolution_y + QUALITY_MONITOR_ROW_DY)
    s.wait_for_shot(window, "the quality overlay at the top right", overlay_shown, "overlay")
    s.expect(any(c["op"] == "session_toggle_option" for c in s.calls()),
             "the toggle sent to the core")


run(quality_monitor_and_chosen_codec)
