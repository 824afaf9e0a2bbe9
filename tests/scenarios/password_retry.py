#!/usr/bin/env python3
"""A peer that wants a password: the password dialog shows in the session window and takes what
is typed; a wrong password brings the wrong-password box, whose Retry (Enter) asks again; the
right one lets the session in and its picture shows."""

from harness import run
from harness.demo import PEER_ID, dialog_shown, other_dialog, same_dialog, shows_picture


def password_wrong_password_and_retry(s):
    window = s.start_session("--connect", PEER_ID)
    asked = s.wait_for_shot(window, "the password dialog in the session window", dialog_shown,
                            "password-dialog")
    s.focus(window)
    s.type("nope")
    s.key("Return")
    s.wait_for(lambda: s.calls("session_login"), "the typed password sent to the peer",
               window=window)
    login = s.calls("session_login")[0]["args"]
    s.expect(login["password"] == {"length": 4},
             f"the peer to receive the four typed characters as the password, not {login}")
    s.wait_for_shot(window, "the wrong-password box", lambda shot: other_dialog(shot, asked),
                    "wrong-password")

    s.key("Return")  # Retry
    s.wait_for_shot(window, "the password dialog again after Retry",
                    lambda shot: same_dialog(shot, asked), "password-again")
    s.type("secret")
    s.key("Return")
    s.wait_for_shot(window, "the peer's picture once the right password was given",
                    shows_picture,
                    "picture", timeout=15)
    logins = [c["args"]["password"] for c in s.calls("session_login")]
    s.expect(logins == [{"length": 4}, {"length": 6}],
             f"two logins, the wrong then the right password, not {logins}")


run(password_wrong_password_and_retry, env={"QUORVANE_DEMO_PASSWORD": "secret"})
