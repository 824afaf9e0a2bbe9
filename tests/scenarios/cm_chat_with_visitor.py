#!/usr/bin/env python3
"""The connection-manager window with the demo visitor: the window waits, the visitor appears
and is accepted, a permission is switched off, the local user chats with the visitor (whose
answer shows in the side page), then disconnects it, which closes its tab, the window and the
process."""

from harness import run

WIDTH, HEIGHT = 300, 490
BLUE = (0x00, 0x71, 0xFF)
RED = (0xE5, 0x39, 0x35)
BLUE_GREY = (0x60, 0x7D, 0x8B)


def near(target, tolerance=30):
    return lambda c: all(abs(a - b) <= tolerance for a, b in zip(c, target))


def click_box(s, window, region_box, matches, what):
    """Clicks the middle of the pixels of `region_box` (x, y, w, h) that `matches`."""
    x, y, w, h = region_box
    box = s.wait_for(lambda: s.shot(window, what).region(x, y, w, h).bounding_box(matches),
                     what, window=window)
    s.click(window, x + (box[0] + box[2]) // 2, y + (box[1] + box[3]) // 2)
    return box


def chat_with_the_demo_visitor(s):
    s.start("--cm")
    window = s.wait_for(lambda: next((w for w in s.windows() if w.size() == (WIDTH, HEIGHT)),
                                     None), "the 300 × 490 connection-manager window", timeout=15)
    s.shot(window, "waiting")

    # The visitor asks for access: "Accept" is the blue button at the bottom.
    click_box(s, window, (0, HEIGHT - 70, WIDTH, 66), near(BLUE), "the Accept button")
    s.wait_for(lambda: s.calls("cm_login_res"), "the acceptance to reach the core", window=window)
    s.expect(s.calls("cm_login_res")[-1]["args"].get("res") is True, "an acceptance")

    # Accepting minimizes the window; the user brings it back.
    s.focus(window)
    s.wait_for(lambda: window.size() == (WIDTH, HEIGHT), "the window back", window=window)
    # The first permission tile (keyboard) goes off.
    # The tiles lie below the header and the board's title.
    box = s.wait_for(lambda: s.shot(window, "accepted").region(0, 155, WIDTH, 180)
                     .bounding_box(near(BLUE)), "the permission tiles", window=window)
    s.click(window, box[0] + 14, 155 + box[1] + 14)
    s.wait_for(lambda: [c for c in s.calls("cm_switch_permission")
                        if c["args"].get("name") == "keyboard"
                        and c["args"].get("enabled") is False],
               "the keyboard permission switched off", window=window)

    # The header's chat button opens the side page: the window grows to 700 wide.
    s.click(window, WIDTH - 30, 60)
    s.wait_for(lambda: window.size()[0] == 700, "the window to widen for the chat",
               window=window)
    s.click(window, 200, HEIGHT - 30)
    s.type("hello visitor")
    s.key("Return")
    s.wait_for(lambda: [c for c in s.calls("cm_send_chat")
                        if c["args"].get("msg") == "hello visitor"],
               "the message to reach the core", window=window)
    # Both bubbles show: the own one blue on the right, the visitor's answer blue-grey.
    s.wait_for_shot(window, "the visitor's answer in the chat",
                    lambda shot: shot.region(0, 40, 400, HEIGHT - 120).share(near(BLUE_GREY, 12))
                    > 0.005 and shot.region(200, 40, 200, HEIGHT - 120).share(near(BLUE, 12))
                    > 0.005, "chat")

    # "Disconnect" (red) ends the only connection: its tab goes, and with the last tab the
    # window and the process.
    click_box(s, window, (400, HEIGHT - 70, 300, 66), near(RED, 40), "the Disconnect button")
    s.wait_for(lambda: s.calls("cm_close_connection"), "the disconnection")
    s.wait_for(s.program_exited, "the connection manager to end", timeout=15)
    s.expect(s.calls("session_close"), "the window's global session closed on the way out")


run(chat_with_the_demo_visitor, window_manager=True,
    env={"QUORVANE_CM_DEMO_CLIENT": "1", "QUORVANE_CM_DEMO_CLIENT_DELAY_MS": "1500"})
