#!/usr/bin/env python3
"""Paths that cannot take an installation (a drive that does not exist, a character no folder
name may hold, a folder that may not be listed): the line under the path says why in the error
colour, "Accept and Install" shows "Error", and nothing is installed."""

from pathlib import Path

from harness import run
from harness.installer import (ACCEPT, CANCEL, ERROR_RED, LOG_RULES, close_with, line_in,
                               log_lines, recorded, start_installer, veiled)


def bad_paths_show_the_error_and_install_nothing(s):
    home = Path(s.env["HOME"])
    locked = home / "locked" / "Velthar"
    locked.mkdir(parents=True)
    (locked / "app.exe").touch()
    locked.chmod(0)
    try:
        cases = [("no-drive", "Q:\\Programs\\Velthar"), ("pipe", str(home / "a|b" / "Velthar")),
                 ("unlistable", str(locked))]
        for label, path in cases:
            s.env["QUORVANE_INSTALL_PATH"] = path
            inspected = len(log_lines(s, "Failed to inspect installation directory:"))
            process, window = start_installer(s, as_any_user=label == "unlistable")
            s.wait_for_shot(window, f"the error line under {path}",
                            lambda shot: line_in(shot, ERROR_RED), f"{label}-line")
            s.click(window, *ACCEPT)
            s.wait_for(lambda: len(log_lines(s, "Failed to inspect installation directory:"))
                       > inspected, f"the failed inspection of {path} in the log", window=window)
            s.wait_for_shot(window, "the error dialog", veiled, f"{label}-dialog")
            s.focus(window)
            s.key("Return")  # "OK"
            s.wait_for_shot(window, "the page without the dialog", lambda shot: not veiled(shot))
            s.expect(recorded(s) is None, f"nothing installed into {path}")
            close_with(s, process, window, CANCEL)
    finally:
        locked.chmod(0o700)


run(bad_paths_show_the_error_and_install_nothing, env=LOG_RULES)
