"""End-to-end scenarios: the real Velthar program with its stand-in core under a virtual X display.

A scenario is a function of a `Scenario`; `run(scenario_fn, ...)` sets everything up, runs it and
cleans up. Standard library only; the X tools (Xvfb, xdotool, xprop, ImageMagick, optionally
openbox) come from scripts/install-deps.sh.

    from harness import run

    def connect(s):
        window = s.start_session("--connect", "123456789")
        s.wait_for(lambda: s.shot(window).region(0.1, 0.3, 0.8, 0.6).colours() > 40,
                   "live frames in the session window")

    run(connect)
"""

from harness.scenario import Scenario, ScenarioFailed, run  # noqa: F401
from harness.screen import Region, Shot  # noqa: F401
