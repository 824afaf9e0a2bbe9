#!/usr/bin/env python3
"""A peer password with blanks around it: the password dialog sends it exactly as typed (no
trimming), an empty one is refused without a word, and the right one lets the session in."""

from harness import run
from harness.demo import PEER_ID, dialog_shown, shows_picture

PASSWORD = "  two words "


def password_sent_as_typed(s):
    window = s.start_session("--connect", PEER_ID)
    s.wait_for_shot(window, "the password dialog in the session window", dialog_shown,
                    "password-dialog")
    s.focus(window)
    s.key("Return")  # nothing typed yet: refused, the dialog stays
    s.type(PASSWORD)
    s.key("Return")
    s.wait_for_shot(window, "the peer's picture once the password with blanks was given",
                    shows_picture, "picture", timeout=15)
    logins = [c["args"]["password"] for c in s.calls("session_login")]
    s.expect(logins == [{"length": len(PASSWORD)}],
             f"one login with all {len(PASSWORD)} typed characters, not {logins}")


run(password_sent_as_typed, env={"QUORVANE_DEMO_PASSWORD": PASSWORD})
