# Shared by the scripts: the Debian packages the build needs, and how to get them.
# Sourced, not run.

set -euo pipefail

VERADUNE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Build tools (lld links the asan and fuzz presets), Qt 6 and the libraries the client links,
# the fonts it draws with, the GStreamer plug-ins behind QtMultimedia, libsecret (QtKeychain's
# way to the Secret Service), and what the tests use (Xvfb, openssl, tzdata; a private D-Bus
# session with the accessibility bus and an AT-SPI client for the test that drives the canvas
# as assistive technology does; a private session bus with a GNOME keyring and a private
# PulseAudio server for the suites of the real keyring and sound).
VERADUNE_PACKAGES=(
    build-essential cmake ninja-build pkg-config ccache git lld
    qt6-base-dev qt6-websockets-dev qt6-multimedia-dev
    qt6-qpa-plugins qtkeychain-qt6-dev nlohmann-json3-dev libbenchmark-dev libssl-dev
    libgl-dev libxkbcommon-dev libxcb1-dev
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good libsecret-1-0
    fonts-klee fonts-noto-cjk
    xvfb xauth openssl tzdata ca-certificates
    dbus-bin dbus-daemon dbus-session-bus-common at-spi2-core libglib2.0-bin python3-pyatspi
    gnome-keyring pulseaudio pulseaudio-utils
)

# The format check (scripts/check-format): the clang-format that .clang-format is written for.
VERADUNE_CHECK_PACKAGES=(clang-format)

# The fuzz preset (scripts/fuzz): clang with its sanitizer and libFuzzer runtimes.
VERADUNE_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

say() { printf '%s\n' "$*" >&2; }
die() { say "error: $*"; exit 1; }

# Installs the packages that are missing; needs root (or sudo) only when something is.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    command -v apt-get >/dev/null || die "apt-get not found: this script expects Debian 12; install by hand: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || die "these packages are missing and installing them needs root: ${missing[*]}"
        sudo=(sudo)
    fi
    say "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq || die "apt-get update failed (is the network reachable?)"
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" \
        || die "apt-get install failed for: ${missing[*]}"
}

# Configures and builds a CMake preset of the project.
build_preset() {
    local preset="$1"
    cd "$VERADUNE_ROOT"
    cmake --preset "$preset" >/dev/null || die "configuring the '$preset' preset failed"
    cmake --build --preset "$preset" || die "building the '$preset' preset failed"
}
