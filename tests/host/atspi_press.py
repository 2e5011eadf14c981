"""Finds the canvas button of the AT-SPI fixture by its accessible name, checks that the tree
holds it once, under the one window, which is a frame, checks its role and where it says it
is, and presses it through its action. Run by atspi_press.sh.

Usage: atspi_press.py <application name> <button name> <fixture output file>
"""

import sys
import time

import pyatspi

# How long the fixture may take to appear on the accessibility bus.
APPEAR_TIMEOUT_S = 30
POLL_S = 0.2
# Screen rectangles are whole pixels: the reported edges may differ from the drawn ones by one.
TOLERANCE_PX = 1.5


def find(accessible, matches, depth=0):
    if accessible is None or depth > 40:
        return None
    if matches(accessible):
        return accessible
    for i in range(accessible.childCount):
        found = find(accessible.getChildAtIndex(i), matches, depth + 1)
        if found is not None:
            return found
    return None


def count(accessible, matches, depth=0):
    if accessible is None or depth > 40:
        return 0
    found = 1 if matches(accessible) else 0
    for i in range(accessible.childCount):
        found += count(accessible.getChildAtIndex(i), matches, depth + 1)
    return found


def drawn_rect(output_file):
    with open(output_file, encoding="utf-8") as output:
        for line in output:
            if line.startswith("drawn "):
                return [float(v) for v in line.split()[1:5]]
    return None


def main():
    app_name, button_name, output_file = sys.argv[1:4]
    deadline = time.monotonic() + APPEAR_TIMEOUT_S
    button = None
    drawn = None
    application = None
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == app_name:
                application = app
                button = find(app, lambda a: a.name == button_name)
        drawn = drawn_rect(output_file)
        if button is not None and drawn is not None:
            break
        time.sleep(POLL_S)
    if button is None:
        print(f"FAIL: no accessible named {button_name!r} in {app_name!r}")
        return 1
    print(f"PASS: found {button_name!r} over AT-SPI")

    failures = 0
    # One tree: the window alone, a frame; the canvas it shows is not a window of its own.
    windows = [application.getChildAtIndex(i) for i in range(application.childCount)]
    window_roles = [window.getRoleName() for window in windows]
    if len(windows) != 1 or windows[0].getRole() != pyatspi.ROLE_FRAME:
        print(f"FAIL: the application's children are {window_roles}, not one frame")
        failures += 1
    else:
        print(f"PASS: one window, a frame named {windows[0].name!r}")
    occurrences = count(application, lambda a: a.name == button_name)
    if occurrences != 1:
        print(f"FAIL: {button_name!r} is in the tree {occurrences} times")
        failures += 1
    else:
        print(f"PASS: {button_name!r} is in the tree once")

    role = button.getRoleName()
    if button.getRole() not in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON):
        print(f"FAIL: role {role}")
        failures += 1
    else:
        print(f"PASS: role {role}")

    extents = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    reported = [extents.x, extents.y, extents.width, extents.height]
    edges_reported = [reported[0], reported[1], reported[0] + reported[2], reported[1] + reported[3]]
    edges_drawn = [drawn[0], drawn[1], drawn[0] + drawn[2], drawn[1] + drawn[3]]
    if all(abs(a - b) <= TOLERANCE_PX for a, b in zip(edges_reported, edges_drawn)):
        print(f"PASS: extents {reported} where drawn {drawn}")
    else:
        print(f"FAIL: extents {reported}, drawn {drawn}")
        failures += 1

    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        print(f"FAIL: no Press action among {names}")
        return 1
    action.doAction(names.index("Press"))
    print("PASS: pressed through the Press action")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
