#!/usr/bin/env python3
"""A terminal to the demo peer: the window opens on the peer's shell, takes the keyboard at once,
and what the shell prints shows in the terminal. The command writes a file on the peer too, so
the scenario knows the shell ran it; a coloured bar in its output shows it reached the screen."""

import atexit
import shutil
import tempfile
from pathlib import Path

from harness import run
from harness.demo import PEER_ID

FILES = Path(tempfile.mkdtemp(prefix="velthar-terminal-echo-"))
atexit.register(shutil.rmtree, FILES, ignore_errors=True)
BAR = (0x0D, 0xBC, 0x79)  # the palette's green


def text_share(region):
    """Light pixels on the terminal's dark background: drawn text."""
    return region.share(lambda c: min(c) >= 100)


def bar_share(region):
    return region.share(lambda c: all(abs(a - b) <= 12 for a, b in zip(c, BAR)))


def echo_in_a_terminal(s):
    window = s.start_session("--terminal", PEER_ID)
    s.wait_for(lambda: s.active_window() == window.id, "the window manager to activate the window",
               window=window)
    # The prompt in the first rows.
    s.wait_for_shot(window, "the shell's prompt",
                    lambda shot: text_share(shot.region(0, 30, 200, 40)) > 0, label="prompt")
    s.type("echo velthar-$((6*7)) | tee seen.txt; printf '\\033[42m%30s\\033[0m\\n' ''")
    s.key("Return")
    seen = FILES / "seen.txt"
    s.wait_for(lambda: seen.exists() and seen.read_text().strip() == "velthar-42",
               "the shell to write seen.txt on the peer", window=window)
    shot = s.wait_for_shot(window, "the green bar the command printed",
                           lambda shot: bar_share(shot.region(0, 30, 0.6, 120)) > 0.02,
                           label="output")
    box = shot.region(0, 30, 0.6, 120).bounding_box(
        lambda c: all(abs(a - b) <= 12 for a, b in zip(c, BAR)))
    s.expect(box is not None and box[2] - box[0] >= 200,
             f"a bar 30 cells wide (found {box})", window)
    typed = [call for call in s.calls() if call["op"] == "session_send_terminal_input"]
    s.expect(typed, "the keys reached the peer as terminal input", window)


run(echo_in_a_terminal, window_manager=True, env={"QUORVANE_DEMO_FILES_DIR": str(FILES)})
