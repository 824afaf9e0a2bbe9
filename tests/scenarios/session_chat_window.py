#!/usr/bin/env python3
"""The chat window over a remote session: the toolbar's chat menu opens it over the demo
peer's picture, a message typed there goes to the session, and the peer's echo of it shows
in it."""

from harness import run
from harness.demo import PEER_ID
from harness.toolbar import TOOLBAR_Y, toolbar_shown

CHAT_BUTTON_DX = 36      # from the window's centre
TEXT_CHAT_ROW = (60, 92)  # right of the button, and down
BLUE_GREY = (0x60, 0x7D, 0x8B)
BLUE = (0x00, 0x71, 0xFF)


def near(target, tolerance=12):
    return lambda c: all(abs(a - b) <= tolerance for a, b in zip(c, target))


def chat_over_the_session(s):
    window = s.start_session("--connect", PEER_ID)
    s.wait_for_frames(window=window)
    s.wait_for_shot(window, "the toolbar", toolbar_shown, "toolbar")
    centre = window.size()[0] // 2
    s.click(window, centre + CHAT_BUTTON_DX, TOOLBAR_Y)
    s.wait_for_frames(window=window)
    s.shot(window, "chat-menu")
    s.click(window, centre + CHAT_BUTTON_DX + TEXT_CHAT_ROW[0], TEXT_CHAT_ROW[1])
    # The chat window is light and holds the input; it takes the keyboard.
    s.wait_for_frames(window=window)
    s.type("hi peer")
    s.key("Return")
    s.wait_for(lambda: [c for c in s.calls("session_send_chat")
                        if c["args"].get("text") == "hi peer"],
               "the message to reach the session", window=window)
    s.expect(not [c for c in s.input_log() if c["op"] == "session_input_string"
                  and "hi peer" in c["args"].get("value", "")],
             "the typed text going to the chat, not to the peer's keyboard", window=window)
    s.wait_for_shot(window, "the own bubble and the peer's echo",
                    lambda shot: shot.whole().share(near(BLUE)) > 0.001
                    and shot.whole().share(near(BLUE_GREY)) > 0.001, "chat-window")


run(chat_over_the_session)
