#!/usr/bin/env python3
"""A folder that already holds something, picked with "Change Path": the warning line shows under
the path, "Accept and Install" asks first, and "Continue" hands the options and the folder to the
core as given (characters a shell would act on stay data); the page then waits with every control
off, and the window's close box ends the installer."""

from pathlib import Path

from harness import run
from harness.installer import (ACCEPT, CHANGE_PATH, CLOSE_BOX, LOG_RULES, WARNING_ORANGE,
                               close_with, line_in, recorded, start_installer, veiled)


def full_folder_warns_asks_and_installs(s):
    home = Path(s.env["HOME"])
    picked = home / "apps $(touch pwned) 'x' & y"
    (picked / "Velthar").mkdir(parents=True)
    (picked / "Velthar" / "app.exe").touch()

    process, window = start_installer(s)
    s.wait_for_shot(window, "the ready page without a warning",
                    lambda shot: not veiled(shot) and not line_in(shot, WARNING_ORANGE), "ready")

    s.click(window, *CHANGE_PATH)
    picker = s.wait_for(lambda: next((w for w in s.windows() if w.id != window.id
                                      and w.size()[0] > 300), None), "the folder picker")
    s.focus(picker)
    s.type(str(picked))
    s.key("Return")
    s.wait_for_shot(window, "the warning line under the full folder",
                    lambda shot: line_in(shot, WARNING_ORANGE), "warning-line")

    s.click(window, *ACCEPT)
    s.wait_for_shot(window, "the question before installing into a full folder", veiled,
                    "warning-dialog")
    s.expect(recorded(s) is None, "nothing installed before the user's answer")
    s.focus(window)
    s.key("Tab", "Tab", "space")  # "Cancel", then "Continue"
    expected = {"options": " startmenu desktopicon", "path": str(picked / "Velthar")}
    s.wait_for(lambda: recorded(s) == expected, f"install.json to hold {expected}")
    s.expect(not (home / "pwned").exists() and not Path("pwned").exists(),
             "the folder's name to stay data, never run")
    s.wait_for_shot(window, "the installing page, the dialog gone", lambda shot: not veiled(shot),
                    "installing")

    close_with(s, process, window, CLOSE_BOX)


run(full_folder_warns_asks_and_installs, env=LOG_RULES)
