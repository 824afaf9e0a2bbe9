#!/usr/bin/env python3
"""A peer that asks for a second factor after the password: the two-factor dialog shows in the
session window and keeps only the digits typed into it; Enter sends nothing while fewer than six
are there, and the complete code lets the session in."""

from harness import run
from harness.demo import PEER_ID, dialog_shown, other_dialog, shows_picture


def password_then_second_factor(s):
    window = s.start_session("--connect", PEER_ID)
    asked = s.wait_for_shot(window, "the password dialog", dialog_shown, "password-dialog")
    s.focus(window)
    s.type("secret")
    s.key("Return")
    s.wait_for_shot(window, "the two-factor dialog", lambda shot: other_dialog(shot, asked),
                    "code-dialog")
    s.type("12ab345")
    s.key("Return")  # five digits: not sent
    s.type("6")
    s.key("Return")
    s.wait_for_shot(window, "the peer's picture once the code was given",
                    shows_picture, "picture")
    codes = [c["args"]["code"] for c in s.calls("session_send2fa")]
    s.expect(codes == [{"length": 6}],
             f"only the complete code of six digits sent to the peer, not {codes}")


run(password_then_second_factor,
    env={"QUORVANE_DEMO_PASSWORD": "secret", "QUORVANE_DEMO_2FA": "123456"})
