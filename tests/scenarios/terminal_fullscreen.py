#!/usr/bin/env python3
"""Full-screen programs in a terminal to the demo peer: vim edits and saves a file on the peer,
less pages through a long text; both switch to the alternate screen, and when they end the
earlier screen (a coloured bar printed before) is back as it was. top clears the main screen
(it uses no alternate screen) and leaves the prompt at the bottom when it ends."""

import atexit
import shutil
import tempfile
from pathlib import Path

from harness import run
from harness.demo import PEER_ID

FILES = Path(tempfile.mkdtemp(prefix="velthar-terminal-fullscreen-"))
atexit.register(shutil.rmtree, FILES, ignore_errors=True)
BLUE = (0x24, 0x72, 0xC8)  # the palette's blue


def is_blue(c):
    return all(abs(a - b) <= 12 for a, b in zip(c, BLUE))


def bar(shot):
    """The blue bar printed on the main screen, as a bounding box of the terminal's top."""
    return shot.region(0, 30, 0.6, 150).bounding_box(is_blue)


def prompt_at_bottom(shot):
    """The shell's prompt and cursor on the last rows."""
    return shot.region(0, 0.9, 60, 0.1).share(lambda c: min(c) >= 100) > 0


def run_full_screen(s, window, command, label, keys_inside, leave, ended=None):
    before = s.shot(window, f"{label}-before")
    s.type(command)
    s.key("Return")
    shot = s.wait_for_shot(window, f"{label} on the alternate screen",
                           lambda shot: bar(shot) is None, label=label)
    for step in keys_inside:
        step()
    for step in leave:
        step()
    s.wait_for_shot(window, f"the earlier screen back after {label}",
                    ended or (lambda shot: bar(shot) == bar(before)), label=f"{label}-after")
    return shot


def full_screen_programs(s):
    window = s.start_session("--terminal", PEER_ID)
    s.wait_for(lambda: s.active_window() == window.id, "the window manager to activate the window",
               window=window)
    s.wait_for_shot(window, "the shell's prompt",
                    lambda shot: shot.region(0, 30, 200, 40).share(lambda c: min(c) >= 100) > 0)
    s.type("clear; printf '\\033[44m%24s\\033[0m\\n' ''")
    s.key("Return")
    s.wait_for_shot(window, "the blue bar", lambda shot: bar(shot) is not None, label="bar")

    notes = FILES / "notes.txt"
    run_full_screen(
        s, window, "vim.tiny -u NONE -N notes.txt", "vim",
        [lambda: s.type("ivelthar wrote this in vim"), lambda: s.key("Escape"),
         lambda: s.wait_for_shot(window, "the typed line in vim",
                                 lambda shot: shot.region(0, 30, 220, 16).share(
                                     lambda c: min(c) >= 100) > 0.05, label="vim-edited")],
        [lambda: s.type(":wq"), lambda: s.key("Return")])
    s.wait_for(lambda: notes.exists() and notes.read_text() == "velthar wrote this in vim\n",
               "vim to save notes.txt on the peer", window=window)

    run_full_screen(s, window, "top -d 1", "top", [], [lambda: s.type("q")],
                    ended=prompt_at_bottom)
    s.type("clear; printf '\\033[44m%24s\\033[0m\\n' ''")
    s.key("Return")
    s.wait_for_shot(window, "the blue bar again", lambda shot: bar(shot) is not None)
    run_full_screen(s, window, "seq 1 300 | less", "less", [lambda: s.key("space")],
                    [lambda: s.type("q")])


run(full_screen_programs, window_manager=True, env={"QUORVANE_DEMO_FILES_DIR": str(FILES)})
