#!/usr/bin/env bash
# A canvas button found and pressed over AT-SPI, as a screen reader or an automation tool
# would: a virtual X server, a private D-Bus session with the accessibility bus, the fixture
# program on the xcb platform, and a pyatspi client. Exits 77 (skipped) with the reason when
# any of these cannot start.
#
# Usage: atspi_press.sh <fixture program> <client script>
set -uo pipefail

readonly SKIP=77
readonly APP_NAME=veradune-atspi-fixture
readonly BUTTON_NAME=出発する
# Bounds on every wait, in seconds.
readonly START_TIMEOUT=20
readonly CLIENT_TIMEOUT=60
readonly EXIT_TIMEOUT=15

skip() {
    echo "SKIP: $*"
    exit "$SKIP"
}

# Waits up to START_TIMEOUT for a command to succeed.
wait_for() {
    local _
    for _ in $(seq $((START_TIMEOUT * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Inside the private D-Bus session: the accessibility bus, the fixture and the client.
inside_session() {
    local fixture="$1" client="$2" work="$3"
    local address fixture_pid fixture_status="" status=0
    # Started through D-Bus activation, and switched on for every toolkit.
    if ! address="$(timeout "$START_TIMEOUT" gdbus call --session --dest org.a11y.Bus \
            --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress 2>&1)"; then
        skip "the accessibility bus did not start: $address"
    fi
    timeout "$START_TIMEOUT" gdbus call --session --dest org.a11y.Bus \
        --object-path /org/a11y/bus --method org.freedesktop.DBus.Properties.Set \
        org.a11y.Status IsEnabled '<true>' >/dev/null \
        || skip "the accessibility bus cannot be switched on"

    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
        "$fixture" >"$work/fixture.out" 2>"$work/fixture.err" &
    fixture_pid=$!

    timeout "$CLIENT_TIMEOUT" /usr/bin/python3 "$client" "$APP_NAME" "$BUTTON_NAME" \
        "$work/fixture.out" || status=1

    # The press ends the fixture with 0 after it printed "pressed".
    for _ in $(seq $((EXIT_TIMEOUT * 10))); do
        if ! kill -0 "$fixture_pid" 2>/dev/null; then
            wait "$fixture_pid"
            fixture_status=$?
            break
        fi
        sleep 0.1
    done
    if [ -z "$fixture_status" ]; then
        kill "$fixture_pid" 2>/dev/null
        wait "$fixture_pid" 2>/dev/null
    fi
    if [ "$fixture_status" = "0" ] && grep -qx pressed "$work/fixture.out"; then
        echo "PASS: the fixture saw the press"
    else
        echo "FAIL: the fixture ended with '${fixture_status:-nothing, still running}'"
        sed 's/^/  fixture: /' "$work/fixture.out" "$work/fixture.err"
        status=1
    fi
    return "$status"
}

if [ "${1:-}" = "--inside-session" ]; then
    shift
    inside_session "$@"
    exit $?
fi

[ $# -eq 2 ] || { echo "usage: $0 <fixture program> <client script>" >&2; exit 2; }
command -v dbus-run-session >/dev/null || skip "dbus-run-session is missing (Debian: dbus-bin)"
command -v Xvfb >/dev/null || skip "Xvfb is missing (Debian: xvfb)"
command -v gdbus >/dev/null || skip "gdbus is missing (Debian: libglib2.0-bin)"
[ -x /usr/libexec/at-spi-bus-launcher ] \
    || skip "the accessibility bus is missing (Debian: at-spi2-core)"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null \
    || skip "pyatspi is missing (Debian: python3-pyatspi)"

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A free display: the server writes the number it took.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for test -s "$work/display" || skip "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"
# The accessibility bus puts its socket here, apart from any other session's.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

dbus-run-session -- bash "$0" --inside-session "$1" "$2" "$work"
