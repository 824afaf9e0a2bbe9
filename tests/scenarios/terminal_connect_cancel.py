#!/usr/bin/env python3
"""A terminal whose peer is slow to let it in shows "Connecting..." over the terminal; the user's
Cancel closes the peer's tab and its connection, and the window with its last tab."""

from harness import run
from harness.demo import PEER_ID, dialog_shown


def cancel_while_connecting(s):
    window = s.start_session("--terminal", PEER_ID)
    s.wait_for_shot(window, "the Connecting... dialog", dialog_shown, label="connecting")
    s.wait_for(lambda: s.active_window() == window.id, "the window manager to activate the window",
               window=window)
    s.key("Escape")  # the dialog's Cancel
    s.wait_for(lambda: s.find_window(PEER_ID) is None, "the terminal window to close", timeout=10)
    s.wait_for(lambda: s.calls("session_close"), "the connection to the peer to close")
    s.expect(not s.calls("session_open_terminal"), "no terminal opened on the peer")


run(cancel_while_connecting, window_manager=True, env={"QUORVANE_DEMO_CONNECT_MS": "10000"})
