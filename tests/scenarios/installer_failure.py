#!/usr/bin/env python3
"""An installation the core refuses: the page shows "Error" with the core's text, nothing is
recorded, and once the dialog is closed the page reacts again (a choice flips, a second attempt
is made, "Cancel" ends the installer)."""

from harness import run
from harness.installer import (ACCEPT, CANCEL, DESKTOP_ROW, LOG_RULES, close_with, log_lines,
                               recorded, start_installer, veiled)

FAILURE = "Access is denied: the folder is in use by another program"


def failed_installation_leaves_the_page_usable(s):
    process, window = start_installer(s)
    s.click(window, *ACCEPT)
    s.wait_for(lambda: log_lines(s, "The installation failed: " + FAILURE),
               "the failure in the log", window=window)
    s.wait_for_shot(window, "the error dialog", veiled, "error")
    s.expect(recorded(s) is None, "nothing recorded of a failed installation")

    s.focus(window)
    s.key("Return")  # "OK"
    before = s.wait_for_shot(window, "the page without the dialog", lambda shot: not veiled(shot),
                             "usable-again")
    s.click(window, *DESKTOP_ROW)
    s.wait_for_shot(window, "the desktop icon's box to flip",
                    lambda shot: shot.region(DESKTOP_ROW[0] - 80, DESKTOP_ROW[1] - 10, 24, 20)
                    .changed_share(before.region(DESKTOP_ROW[0] - 80, DESKTOP_ROW[1] - 10, 24, 20))
                    > 0.05, "desktop-icon-off")
    s.click(window, *ACCEPT)
    s.wait_for(lambda: len(log_lines(s, "The installation failed")) == 2,
               "a second attempt after the failure", window=window)
    s.focus(window)
    s.key("Return")
    s.wait_for_shot(window, "the page without the dialog", lambda shot: not veiled(shot))
    close_with(s, process, window, CANCEL)


run(failed_installation_leaves_the_page_usable,
    env={**LOG_RULES, "QUORVANE_INSTALL_FAILS": FAILURE})
