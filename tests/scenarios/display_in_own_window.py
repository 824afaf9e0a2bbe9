#!/usr/bin/env python3
"""A display opened in a window of its own ("Show displays as individual windows", then the
second display in the monitor menu): the new window shows that display's live picture, with no
"waiting for image" notice left over it."""

from harness import run
from harness.demo import PEER_ID, picture_share, shows_picture
from harness.toolbar import choose_monitor, show_displays_in_own_windows


def second_display_in_its_own_window(s):
    window = s.start_session("--connect", PEER_ID)
    s.wait_for_shot(window, "the first display's picture", shows_picture)
    show_displays_in_own_windows(s, window)
    s.wait_for(lambda: s.calls("session_set_displays_as_individual_windows"),
               "the choice of individual windows sent to the core", window=window)

    choose_monitor(s, window, 1)
    other = s.wait_for(lambda: next((w for w in s.windows() if w.id != window.id), None),
                       "a second session window", window=window)
    first = s.wait_for_shot(other, "the second display's picture in the new window, no notice "
                            "over it", shows_picture, "own-window")
    s.wait_for_frames(5, other)
    later = s.shot(other, "own-window-later")
    s.expect(shows_picture(later) and picture_share(later.whole()) > 0.8,
             "the picture to stay uncovered and fill the new window", other)
    s.expect(later.whole().changed_share(first.whole()) > 0.0005,
             "live frames in the new window", other)


run(second_display_in_its_own_window, env={"QUORVANE_DEMO_DISPLAYS": "1920x1080,1280x720"})
