# Shared set-up for run.sh, test.sh and screenshots.sh: packages, configure, build.
# shellcheck shell=bash

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
BUILD_DIR_QT6="${BUILD_DIR_QT6:-$ROOT/build-qt6}"

# What building and running the program needs from Debian.
RUN_PACKAGES=(
    cmake g++ make ninja-build pkg-config
    qtbase5-dev qttranslations5-l10n qttools5-dev-tools libxcb1-dev
    fonts-dejavu-core
)

# The program and its tests built against Qt 6 as well; cmake names these
# packages when they are missing.
QT6_PACKAGES=(
    qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
)

# Everything the tests, the fuzzer, the packaging and the pictures need on top.
# shellcheck disable=SC2034 # used by the scripts that source this one
TEST_PACKAGES=(
    "${RUN_PACKAGES[@]}"
    poppler-utils xvfb xauth xdotool x11-utils imagemagick
    dpkg-dev desktop-file-utils appstream shared-mime-info libx11-dev libxdamage-dev
    clang libclang-rt-14-dev lld
    g++-mingw-w64-x86-64
    lintian
    cups cups-client cups-filters printer-driver-cups-pdf ghostscript
    "${QT6_PACKAGES[@]}"
    dbus-daemon procps
    # The series' round trip through a real spreadsheet (tst_seriestable).
    libreoffice-calc
)

# missing_packages PACKAGE...
missing_packages() {
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            printf '%s\n' "$p"
        fi
    done
}

# install_packages PACKAGE...
install_packages() {
    local missing
    mapfile -t missing < <(missing_packages "$@")
    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi
    local line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Install them as root with:" >&2
        echo "  sudo sh -c '$line'" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure DIR [cmake arguments...]: Release unless the arguments say
# otherwise. A new folder is built with Ninja; one configured before keeps
# the generator it has.
configure() {
    local dir=$1
    shift
    local generator=()
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        generator=(-G Ninja)
    fi
    cmake -S "$ROOT" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release "$@"
}

# configure_and_build DIR [cmake arguments...]
configure_and_build() {
    local dir=$1
    configure "$@"
    cmake --build "$dir" --parallel "$(nproc)"
}

# build_program DIR: the executable alone, without tests, benchmarks or
# fuzzing. It shares DIR with test.sh and leaves its warnings option alone,
# so neither script rebuilds what the other built.
build_program() {
    local dir=$1
    configure "$dir" -DKLIMORA_BUILD_TESTS=OFF -DKLIMORA_QT=5
    cmake --build "$dir" --parallel "$(nproc)" --target Klimora-Vuvir
}
