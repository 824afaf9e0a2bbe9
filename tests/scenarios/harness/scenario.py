"""One scenario's world: a virtual X display of its own (optionally with a window manager), the
Velthar program with the stand-in core and a data folder of their own, xdotool to drive them, and
the logs of what the peer received. Everything started here is ended when the scenario ends."""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback
from pathlib import Path

from harness.screen import Shot

# Every scenario ends within this many seconds, whatever it waits for.
SCENARIO_LIMIT_S = 60


class ScenarioFailed(AssertionError):
    pass


class Window:
    """A visible top-level window of the program."""

    def __init__(self, scenario, window_id):
        self.scenario, self.id = scenario, window_id

    @property
    def title(self):
        return self.scenario.xdotool("getwindowname", self.id, check=False).strip()

    def geometry(self):
        """(x, y, width, height) on the screen."""
        out = self.scenario.xdotool("getwindowgeometry", "--shell", self.id)
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def size(self):
        return self.geometry()[2:]

    def __repr__(self):
        return f"window {self.id} ({self.title!r})"


class Scenario:
    def __init__(self, name, env=None, window_manager=False, screen=(1280, 800), output=None,
                 pinned_toolbar=True):
        self.name = name
        self.program = os.environ.get("VELTHAR_PROGRAM") or str(
            Path(__file__).resolve().parents[3] / "build" / "bin" / "Velthar")
        root = Path(output or os.environ.get("VELTHAR_SCENARIO_DIR")
                    or Path(tempfile.gettempdir()) / "velthar-scenarios")
        self.output = root / name
        shutil.rmtree(self.output, ignore_errors=True)
        self.output.mkdir(parents=True)
        self._data = Path(tempfile.mkdtemp(prefix=f"velthar-{name}-"))
        self._processes = []  # (label, Popen), ended in reverse order
        self._shots = 0
        self.input_log_path = self.output / "input-log.jsonl"
        self.call_log_path = self.output / "call-log.jsonl"
        self.program_log = self.output / "velthar.log"
        self.display = self._start_display(screen)
        runtime = self._data / "run"
        runtime.mkdir(mode=0o700)
        if pinned_toolbar:
            # A pinned session toolbar never collapses by itself: its menus stay where the
            # scenario clicks, however slowly a loaded machine runs it.
            core = self._data / "core"
            core.mkdir(mode=0o700)
            (core / "local_ui.json").write_text(
                json.dumps({"remoteMenubarState": json.dumps({"pin": True})}))
        self.env = {
            **{k: v for k, v in os.environ.items() if not k.startswith(("QUORVANE_", "VELTHAR_"))},
            "DISPLAY": self.display,
            "QT_QPA_PLATFORM": "xcb",
            "XDG_RUNTIME_DIR": str(runtime),
            "HOME": str(self._data),
            "QUORVANE_DATA_DIR": str(self._data / "core"),
            "QUORVANE_INPUT_LOG": str(self.input_log_path),
            "QUORVANE_CALL_LOG": str(self.call_log_path),
            "QUORVANE_DEMO_FPS": "15",
            "VELTHAR_COLOR_SCHEME": "light",
        }
        self.env.update(env or {})
        if window_manager:
            self._start_window_manager()

    # --- processes ---------------------------------------------------------------------------

    def _spawn(self, label, args, **kwargs):
        process = subprocess.Popen(args, start_new_session=True, **kwargs)
        self._processes.append((label, process))
        return process

    def _start_display(self, screen):
        """Starts Xvfb on the first free display of VELTHAR_SCENARIO_DISPLAYS ("140-159"), or on
        any free one when that is unset; answers its name (":140")."""
        wanted = os.environ.get("VELTHAR_SCENARIO_DISPLAYS", "")
        if not wanted:
            return self._try_display(screen, None)
        first, _, last = wanted.partition("-")
        for number in range(int(first), int(last or first) + 1):
            display = self._try_display(screen, number)
            if display:
                return display
        raise ScenarioFailed(f"no free X display in {wanted}")

    def _try_display(self, screen, number):
        """Xvfb on display `number` (any free one when None), or None when it is taken."""
        read_end, write_end = os.pipe()
        self._spawn("Xvfb", ["Xvfb", *([f":{number}"] if number is not None else []),
                             "-displayfd", str(write_end), "-nolisten", "tcp",
                             "-screen", "0", f"{screen[0]}x{screen[1]}x24"],
                    pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        answer = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not answer.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:  # Xvfb ended: the display is taken (or Xvfb cannot run)
                    if number is None:
                        raise ScenarioFailed("Xvfb did not start")
                    return None
                answer += chunk
        return ":" + answer.decode().strip()

    def _start_window_manager(self):
        self._spawn("openbox", ["openbox", "--sm-disable"], env=self.env,
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run_tool(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False), "the window manager")

    def start(self, *args):
        """Starts Velthar with `args`; its output goes to velthar.log beside the screenshots."""
        log = open(self.program_log, "ab")
        return self._spawn("Velthar", [self.program, *args], env=self.env, stdout=log,
                           stderr=subprocess.STDOUT)

    def start_session(self, *args, title=None):
        """Starts Velthar with `args` (e.g. "--connect", "123456789") and answers the session
        window, found by its title (default: the last argument, the peer id)."""
        self.start(*args)
        return self.wait_for_window(title or re.escape(args[-1]))

    def close(self):
        for label, process in reversed(self._processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                    process.wait(timeout=3)
                except (ProcessLookupError, subprocess.TimeoutExpired):
                    try:
                        os.killpg(process.pid, signal.SIGKILL)
                    except ProcessLookupError:
                        pass
                    process.wait()
        shutil.rmtree(self._data, ignore_errors=True)

    # --- tools -------------------------------------------------------------------------------

    def run_tool(self, args, check=True):
        done = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=10)
        if check and done.returncode != 0:
            raise ScenarioFailed(f"{' '.join(map(str, args))} failed: {done.stderr.strip()}")
        return done.stdout

    def xdotool(self, *args, check=True):
        return self.run_tool(["xdotool", *map(str, args)], check=check)

    def program_exited(self):
        return any(label == "Velthar" and p.poll() is not None for label, p in self._processes)

    # --- waiting and failing -----------------------------------------------------------------

    def fail(self, message, window=None):
        path = self.shot(window, "failure").path
        raise ScenarioFailed(f"{message} (screenshot: {path}; log: {self.program_log})")

    def wait_for(self, condition, what, timeout=10.0, window=None):
        """Polls `condition` until it answers something true (which it returns); fails with a
        screenshot after `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                answer = condition()
            except ScenarioFailed:
                raise
            except Exception:  # a window that went away meanwhile, a half-written log line
                answer = None
            if answer:
                return answer
            if time.monotonic() > deadline:
                self.fail(f"timed out waiting for {what}", window)
            time.sleep(0.2)

    def wait_for_shot(self, window, what, condition, label="shot", timeout=10.0):
        """Captures `window` until a shot satisfies `condition` (a function of the `Shot`);
        answers that shot."""
        def looked():
            shot = self.shot(window, label)
            return shot if condition(shot) else None
        return self.wait_for(looked, what, timeout, window)

    def expect(self, condition, what, window=None):
        if not condition:
            self.fail(f"expected {what}", window)

    # --- windows -----------------------------------------------------------------------------

    def wait_for_screen(self, what, condition, timeout=10.0):
        """Captures the whole screen (menus are windows of their own) until a shot satisfies
        `condition`; answers that shot."""
        return self.wait_for_shot(None, what, condition, "screen", timeout)

    def windows(self):
        out = self.xdotool("search", "--onlyvisible", "--name", ".", check=False)
        return [Window(self, line) for line in out.split()]

    def find_window(self, title):
        """The visible window whose title matches the regular expression `title`, or None."""
        for window in self.windows():
            if re.search(title, window.title):
                return window
        return None

    def wait_for_window(self, title, timeout=15.0):
        return self.wait_for(lambda: self.find_window(title), f"a window titled /{title}/",
                             timeout)

    def active_window(self):
        return self.xdotool("getactivewindow", check=False).strip()

    # --- looking -----------------------------------------------------------------------------

    def shot(self, window=None, label="shot"):
        """Captures `window` (the whole screen when None) into a numbered PNG."""
        self._shots += 1
        path = self.output / f"{self._shots:02d}-{label}.png"
        target = window.id if isinstance(window, Window) else (window or "root")
        done = subprocess.run(["import", "-window", str(target), "-depth", "8", "ppm:-"],
                              env=self.env, capture_output=True, timeout=10)
        if done.returncode != 0:
            raise ScenarioFailed(f"import failed: {done.stderr.decode(errors='replace').strip()}")
        return Shot(str(path), done.stdout)

    # --- driving -----------------------------------------------------------------------------

    def click(self, window, x, y, button=1):
        """Clicks at (x, y) inside `window`; fractions (floats up to 1) are of its size."""
        width, height = window.size()
        x = int(x * width) if isinstance(x, float) and x <= 1 else x
        y = int(y * height) if isinstance(y, float) and y <= 1 else y
        self.xdotool("mousemove", "--window", window.id, x, y, "click", button)

    def move_pointer(self, x, y):
        self.xdotool("mousemove", x, y)

    def focus(self, window):
        """Gives `window` the keyboard focus (through the window manager when one runs)."""
        self.xdotool("windowactivate", "--sync", window.id, check=False)
        self.xdotool("windowfocus", "--sync", window.id, check=False)

    def type(self, text):
        """Types into the focused window, as a user would."""
        self.xdotool("type", "--delay", "30", text)

    def key(self, *keys):
        self.xdotool("key", "--delay", "30", *keys)

    # --- what the peer received --------------------------------------------------------------

    @staticmethod
    def _json_lines(path):
        if not path.exists():
            return []
        lines = []
        for line in path.read_text(errors="replace").splitlines():
            try:
                lines.append(json.loads(line))
            except json.JSONDecodeError:
                pass  # a line being written right now
        return lines

    def input_log(self):
        """The input operations the peer received, one dict {"op", "args"} each."""
        return self._json_lines(self.input_log_path)

    def calls(self, op=None):
        """The session and connection-manager operations the stand-in core received, optionally
        only `op`."""
        return [c for c in self._json_lines(self.call_log_path) if op is None or c["op"] == op]

    def wait_for_frames(self, count=3, window=None):
        """Waits until the program asked the peer for `count` more frames: its event loop has
        turned that often since, so what it was told before has been handled and painted."""
        start = len(self.calls("session_next_rgba"))
        self.wait_for(lambda: len(self.calls("session_next_rgba")) >= start + count,
                      f"{count} more frames", window=window)

    def typed_text(self):
        """What reached the peer as typed characters and keys, in order (key downs only)."""
        typed = []
        for entry in self.input_log():
            if entry["op"] == "session_input_string":
                typed.append(entry["args"].get("value", ""))
            elif entry["op"] == "session_input_key" and entry["args"].get("down") is True:
                typed.append(entry["args"].get("name", ""))
            elif entry["op"] == "session_handle_ui_key_event" and entry["args"].get(
                    "downOrUp") is True:
                typed.append(entry["args"].get("character", "") or entry["args"].get("name", ""))
        return typed


# The exit code of a scenario that cannot run here (CTest counts it as skipped).
SKIPPED = 77
NEEDED_TOOLS = ("Xvfb", "xdotool", "xprop", "import")


def run(scenario_fn, **options):
    """Runs one scenario function in a fresh `Scenario` and exits with its result (0 passed,
    1 failed, 77 skipped for want of the X tools)."""
    name = Path(sys.argv[0]).stem
    missing = [tool for tool in NEEDED_TOOLS + (("openbox",) if options.get("window_manager")
                                                 else ()) if not shutil.which(tool)]
    if missing:
        print(f"scenario {name}: skipped, missing {' '.join(missing)} (scripts/install-deps.sh)")
        sys.exit(SKIPPED)
    signal.signal(signal.SIGALRM, lambda *_: (_ for _ in ()).throw(
        ScenarioFailed(f"the scenario took longer than {SCENARIO_LIMIT_S} s")))
    signal.alarm(SCENARIO_LIMIT_S)
    scenario = None
    started = time.monotonic()
    try:
        scenario = Scenario(name, **options)
        scenario_fn(scenario)
        print(f"scenario {name}: passed in {time.monotonic() - started:.1f} s")
        code = 0
    except ScenarioFailed as failure:
        print(f"scenario {name}: FAILED: {failure}")
        code = 1
    except Exception:
        traceback.print_exc()
        print(f"scenario {name}: FAILED with an error"
              + (f" (output: {scenario.output})" if scenario else ""))
        code = 1
    finally:
        signal.alarm(0)
        if scenario:
            scenario.close()
    sys.exit(code)
