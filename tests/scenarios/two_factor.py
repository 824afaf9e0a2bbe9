#!/usr/bin/env python3
"""A peer that asks for a second factor after the password: the two-factor dialog shows in the
session window, takes the typed code, and the session comes in."""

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
    s.type("123456")
    s.key("Return")
    s.wait_for_shot(window, "the peer's picture once the code was given",
                    shows_picture, "picture")
    codes = [c["args"]["code"] for c in s.calls("session_send2fa")]
    s.expect(codes == [{"length": 6}], f"one code of six digits sent to the peer, not {codes}")


run(password_then_second_factor,
    env={"QUORVANE_DEMO_PASSWORD": "secret", "QUORVANE_DEMO_2FA": "123456"})
