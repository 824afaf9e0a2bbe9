#!/usr/bin/env python3
"""With the "Scrollbar" scroll style and a picture larger than the window, the bars' thumbs show
only while the pointer is over a bar (or the picture scrolls): none over the resting picture, the
bottom thumb once the pointer comes to the bottom edge, none again after the pointer left."""

from harness import run
from harness.demo import PEER_ID, shows_picture
from harness.toolbar import choose_in_display_menu

BAR = 12


def thumb_change(shot, resting):
    """How much of the bottom bar's strip differs from the resting picture: the translucent
    thumb covers all of its left part (the demo screen's moving box a fifth at most)."""
    def strip(of):
        return of.region(0, of.height - BAR + 2, 0.6, BAR - 4)
    return strip(shot).changed_share(strip(resting))


def thumbs_only_while_the_pointer_is_on_a_bar(s):
    window = s.start_session("--connect", PEER_ID)
    s.wait_for_shot(window, "the peer's picture", shows_picture)
    choose_in_display_menu(s, window, "Scrollbar")
    s.wait_for(lambda: s.calls("session_set_scroll_style"), "the scroll style sent to the core",
               window=window)
    s.wait_for_frames(3, window)
    # With thumbs always drawn (as before) the pointer would change nothing below.
    resting = s.shot(window, "resting")

    left, top, width, height = window.geometry()
    s.move_pointer(left + width // 2, top + height - 4)
    s.wait_for_shot(window, "the bottom bar's thumb under the pointer",
                    lambda shot: thumb_change(shot, resting) > 0.5, "hovered")
    s.move_pointer(left + width // 2, top + height // 2)
    s.wait_for_shot(window, "the thumb gone once the pointer left the bar",
                    lambda shot: thumb_change(shot, resting) < 0.25, "left")


run(thumbs_only_while_the_pointer_is_on_a_bar)
