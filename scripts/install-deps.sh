#!/usr/bin/env bash
# Installs on Debian 12 (as root) the packages that a part of the project needs:
#   scripts/install-deps.sh          everything: the viewer, qrbtool, the tests, the benchmark,
#                                    the fuzzers and the tools that build and check the package
#   scripts/install-deps.sh viewer   only what configuring the project and building and
#                                    starting the viewer need (scripts/run.sh)
set -euo pipefail

# The compiler and CMake, the toolkit, the text layout under it (Pango and HarfBuzz, for the
# column widths of very wide tables), the catalogue's XML parser, Xlib (configuring the
# project looks for it for the benchmark), a virtual X display for machines without one, and
# fonts with Chinese characters for the window.
viewer_packages=(
    build-essential cmake pkg-config
    libwxgtk3.2-dev libpango1.0-dev libexpat1-dev libx11-dev
    xvfb fonts-noto-cjk fonts-dejavu-core
)
# The rest: qrbtool's libraries, tests (xvfb-run wants xauth), benchmark, fuzzers, and the
# Debian package's build and checks.
packages=(
    libsqlite3-dev libxlsxwriter-dev libcli11-dev xauth
    libgtest-dev
    clang libclang-rt-14-dev
    xdotool openbox imagemagick x11-utils
    sqlite3
    python3 python3-openpyxl xclip chromium locales
    dpkg-dev fakeroot file lintian desktop-file-utils appstream
)

case "${1:-all}" in
viewer) wanted=("${viewer_packages[@]}") ;;
all) wanted=("${viewer_packages[@]}" "${packages[@]}") ;;
*)
    echo "usage: $0 [viewer]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing ${#missing[@]} missing Debian packages: ${missing[*]}" >&2
if [ "$(id -u)" -ne 0 ]; then
    echo "This needs root: run it as root, or install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
