"""The installer window (`Velthar --install`): where its controls sit in its 800 × 600 window,
how its warning line and a dialog over it look, and what the stand-in core recorded instead of
installing."""

import json
import os
from pathlib import Path

# Places in the window, in pixels from its top left corner.
CHANGE_PATH = (703, 115)
ACCEPT = (512, 560)
CANCEL = (374, 560)
CLOSE_BOX = (785, 12)
DESKTOP_ROW = (108, 192)
_LINE_UNDER_PATH = (140, 132, 620, 24)
_BLANK_PART = (30, 420, 280, 100)  # nothing is drawn there but the page's background

WARNING_ORANGE = (230, 92, 0)
ERROR_RED = (176, 0, 32)

# The installer's debug lines (why a folder could not be inspected) go to the log too.
LOG_RULES = {"QT_LOGGING_RULES": "velthar.app.debug=true"}


def start_installer(s, as_any_user=False):
    """Starts `Velthar --install` and answers (its process, its window). `as_any_user` takes
    root's overrides of file permissions away, so a folder that may not be listed cannot be."""
    program = s.program
    args = ["--install"]
    if as_any_user and os.geteuid() == 0:
        s.program = "capsh"
        args = ["--drop=cap_dac_override,cap_dac_read_search", "--", "-c", 'exec "$0" "$@"',
                program, "--install"]
    try:
        process = s.start(*args)
    finally:
        s.program = program
    window = s.wait_for(lambda: next((w for w in s.windows() if w.size() == (800, 600)), None),
                        "the 800 × 600 installer window", timeout=15)
    return process, window


def _near(colour, target, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, target))


def line_in(shot, colour):
    """Whether the line under the path shows text in `colour`."""
    return shot.region(*_LINE_UNDER_PATH).share(lambda c: _near(c, colour)) > 0.01


def veiled(shot):
    """Whether a dialog is up: the page behind it is dimmed."""
    return sum(shot.region(*_BLANK_PART).mean()) / 3 < 225


def recorded(s):
    """What the stand-in recorded of the installation ({"options", "path"}), or None."""
    path = Path(s.env["QUORVANE_DATA_DIR"]) / "install.json"
    return json.loads(path.read_text()) if path.exists() else None


def log_lines(s, text):
    """The program's log lines holding `text`."""
    if not s.program_log.exists():
        return []
    return [line for line in s.program_log.read_text(errors="replace").splitlines()
            if text in line]


def close_with(s, process, window, place):
    """Ends the installer with the control at `place`; the program ends, with exit code 0."""
    s.click(window, *place)
    s.wait_for(lambda: process.poll() is not None, "the installer to end")
    s.expect(process.returncode == 0, f"exit code 0, not {process.returncode}")
