#!/usr/bin/env python3
"""Switching between the peer's two displays and to all of them through the monitor menu: the
peer is asked for the right displays and the picture shows them, never a black view."""

from harness import run
from harness.demo import PEER_ID, expect_whole_picture, picture_share, shows_picture
from harness.toolbar import choose_monitor


def switch_between_displays_and_all(s):
    window = s.start_session("--connect", PEER_ID)
    s.wait_for_shot(window, "the first display's picture",
                    shows_picture)

    choose_monitor(s, window, 1)
    s.wait_for(lambda: [c["args"]["value"] for c in s.calls("session_switch_display")] == [[1]],
               "the peer asked for its second display", window=window)
    expect_whole_picture(s, window, 1280, "second-display")

    choose_monitor(s, window, "all")
    s.wait_for(lambda: s.calls("session_switch_display")[-1]["args"]["value"] == [0, 1],
               "the peer asked for both displays", window=window)
    # Both displays side by side at scale 1, centred: the first fills the left of the page, the
    # second (720 pixels high) the top right; only below the second may the page be black.
    def both_shown(shot):
        half = shot.width // 2
        return (picture_share(shot.region(0, 40, half - 330, shot.height - 40)) > 0.95
                and picture_share(shot.region(half + 330, 40, half - 330, 400)) > 0.95)
    s.wait_for_shot(window, "both displays' pictures side by side, no black view", both_shown,
                    "all-displays")

run(switch_between_displays_and_all, env={"QUORVANE_DEMO_DISPLAYS": "1920x1080,1280x720"})
