"""The session toolbar as a user reaches it: its buttons and menus by their place, in window
coordinates. The toolbar is centred at the top of the session page; a menu opens below its
button, a submenu beside its row. Places are those of a session with one display (a session
with several shows a monitor button more)."""

TOOLBAR_Y = 51              # the buttons' centre line, below the 28-pixel tab bar
DISPLAY_BUTTON_DX = -36     # from the window's centre
MENU_ROW = 26               # one menu row
MENU_DIVIDER = 9            # what a divider adds
# The display menu: its rows from the top (None: a divider), the first row's centre, and how
# far right of the button its rows and its submenus' rows are clicked.
DISPLAY_MENU_ROWS = ["Scale original", "Scale adaptive", "Scale custom", None, "ScrollAuto",
                     "Scrollbar", "ScrollEdge", None, "Image Quality", "Codec", "Resolution"]
DISPLAY_MENU_FIRST_ROW_Y = 92
DISPLAY_MENU_ROW_DX = 60
SUBMENU_ROW_DX = 279


# The collapse button on the handle below the bar; once collapsed the handle stands at the top.
COLLAPSE_BUTTON = (20, 84)   # from the window's centre, and down
TAB_BAR = 28


def collapse_toolbar(s, window):
    s.click(window, window.size()[0] // 2 + COLLAPSE_BUTTON[0], COLLAPSE_BUTTON[1])


def toolbar_shown(shot):
    """The expanded toolbar's white bar at the top centre of the page (a shot of the window)."""
    return shot.region(shot.width // 2 - 120, TAB_BAR + 4, 240, 30).share(
        lambda c: min(c) > 235) > 0.1


def menu_at(window, x, y, width=48):
    """A test of a screen shot: a menu's light rows lie at (x, y) of `window` (a row's text, or
    a menu's padding); the demo picture under a closed menu is never that light."""
    left, top = window.geometry()[:2]

    def shown(shot):
        return shot.region(left + x - 20, top + y - 8, width, 16).share(
            lambda c: min(c) > 230) > 0.5
    return shown


def wait_for_menu(s, window, x, y, what):
    return s.wait_for_screen(what, menu_at(window, x, y))


def wait_for_no_menu(s, window, x, y, what):
    shown = menu_at(window, x, y)
    return s.wait_for_screen(what, lambda shot: not shown(shot))


def display_button(window):
    return window.size()[0] // 2 + DISPLAY_BUTTON_DX, TOOLBAR_Y


def display_menu_row(window, label, adjust_window=False):
    """Where `label` is in the display menu; `adjust_window`: the menu starts with "Adjust
    Window" (offered once the window can fit the picture exactly)."""
    x, _ = display_button(window)
    y = DISPLAY_MENU_FIRST_ROW_Y
    rows = (["Adjust Window", None] if adjust_window else []) + DISPLAY_MENU_ROWS
    for row in rows:
        if row == label:
            return x + DISPLAY_MENU_ROW_DX, y
        y += MENU_ROW + (0 if row else MENU_DIVIDER - MENU_ROW)
    raise ValueError(f"no display menu row {label!r}")


def open_display_menu(s, window):
    """Clicks the display button and waits for its menu; answers the screen shot showing it."""
    s.click(window, *display_button(window))
    return wait_for_menu(s, window, *display_menu_row(window, "Scale original"),
                         "the display menu")


def choose_in_display_menu(s, window, label, adjust_window=False):
    open_display_menu(s, window)
    s.click(window, *display_menu_row(window, label, adjust_window))


def choose_in_display_submenu(s, window, submenu, row, adjust_window=False, offset=0):
    """Opens the display menu's `submenu` and clicks its row number `row` (0 the first),
    `offset` pixels further down (dividers)."""
    choose_in_display_menu(s, window, submenu, adjust_window)
    _, y = display_menu_row(window, submenu, adjust_window)
    x = display_button(window)[0] + SUBMENU_ROW_DX
    wait_for_menu(s, window, x, y, f"the {submenu} submenu")
    s.click(window, x, y + row * MENU_ROW + offset)


def choose_resolution(s, window, size, rows_before=0, adjust_window=False):
    """Picks `size` ("1280x720") in the Resolution submenu, whose list of the peer's sizes
    follows `rows_before` other rows and a divider (the original size, the fit to this screen's
    size), once the peer runs another than its original size."""
    sizes = ["3840x2160", "2560x1440", "1920x1080", "1600x900", "1366x768", "1280x720",
             "1024x768", "800x600"]
    choose_in_display_submenu(s, window, "Resolution", rows_before + sizes.index(size),
                              adjust_window, MENU_DIVIDER if rows_before else 0)


# With several displays the toolbar shows the monitor menu (a miniature of the displays) after
# the pin; its menu holds a button per display and one for all of them, and below them the
# choice to show each display in a window of its own.
MONITOR_MENU_DX = -90
MONITOR_MENU_PADDING = (-100, 80)   # a stretch of the menu's padding above its buttons
MONITOR_BUTTON_Y = 108
MONITOR_BUTTONS_DX = {0: -76, 1: 16, "all": 108}
INDIVIDUAL_WINDOWS_ROW = (-114, 157)


def open_monitor_menu(s, window):
    centre = window.size()[0] // 2
    s.click(window, centre + MONITOR_MENU_DX, TOOLBAR_Y)
    wait_for_menu(s, window, centre + MONITOR_MENU_PADDING[0], MONITOR_MENU_PADDING[1],
                  "the monitor menu")


def choose_monitor(s, window, which):
    """Shows display `which` (0 the first) or "all" through the monitor menu of a session with two
    displays."""
    open_monitor_menu(s, window)
    s.click(window, window.size()[0] // 2 + MONITOR_BUTTONS_DX[which], MONITOR_BUTTON_Y)


def show_displays_in_own_windows(s, window):
    """Ticks "Show displays as individual windows" in the monitor menu."""
    open_monitor_menu(s, window)
    s.click(window, window.size()[0] // 2 + INDIVIDUAL_WINDOWS_ROW[0], INDIVIDUAL_WINDOWS_ROW[1])


# The keyboard menu (the keyboard-and-mouse button right of the display button) of a peer that
# offers relative mouse mode: its rows from the top.
KEYBOARD_BUTTON_DX = 0
KEYBOARD_MENU_FIRST_ROW_Y = 92
KEYBOARD_MENU_ROWS = ["Map mode", None, "Input source 1", "Input source 2", None, "View Mode",
                      "Show my cursor", None, "Relative mouse mode", "Reverse mouse wheel",
                      "Swap left and right mouse buttons", None, "Trackpad speed"]


def keyboard_menu_row(window, label):
    """Where `label` is in the keyboard menu: a point on its text."""
    centre = window.size()[0] // 2
    y = KEYBOARD_MENU_FIRST_ROW_Y
    for row in KEYBOARD_MENU_ROWS:
        if row == label:
            return centre + DISPLAY_MENU_ROW_DX, y
        y += MENU_ROW if row else MENU_DIVIDER
    raise ValueError(f"no keyboard menu row {label!r}")


def open_keyboard_menu(s, window):
    centre = window.size()[0] // 2
    s.click(window, centre + KEYBOARD_BUTTON_DX, TOOLBAR_Y)
    return wait_for_menu(s, window, *keyboard_menu_row(window, "Map mode"), "the keyboard menu")


def choose_in_keyboard_menu(s, window, label):
    open_keyboard_menu(s, window)
    s.click(window, *keyboard_menu_row(window, label))
