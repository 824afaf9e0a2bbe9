#!/usr/bin/env python3
"""Connecting to the demo peer shows its live picture: it fills the session window, nothing
(no "Connecting..." nor "waiting for image" notice) lies over it, and it moves."""

from harness import run
from harness.demo import PEER_ID, picture_share, shows_picture


def connect_and_see_live_frames(s):
    window = s.start_session("--connect", PEER_ID)
    first = s.wait_for_shot(window, "the peer's picture, with no notice over it", shows_picture,
                            "picture")
    s.wait_for_frames(5, window)
    # A loaded machine paints fewer frames than it takes in: wait for the picture to move on
    # rather than expecting a given frame to be on the screen already.
    later = s.wait_for_shot(window, "the picture to change after more frames (live frames)",
                            lambda shot: shot.whole().changed_share(first.whole()) > 0.0005,
                            "later")
    s.expect(picture_share(later.whole()) > 0.6, "the picture to fill most of the window", window)
    s.expect(len(s.calls("session_next_rgba")) > 5, "the program to ask the peer for frames")


run(connect_and_see_live_frames)
