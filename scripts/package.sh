#!/usr/bin/env bash
# Builds the Debian package quarrytide-viewer_<version>_<architecture>.deb in build-pkg (or the
# folder given): the viewer and qrbtool built with the flags Debian builds its own packages with
# (optimised, hardened), then `cpack -G DEB`. Prints the package's path on the last line.
set -euo pipefail
# Every hardening Debian knows, immediate binding (-z now) too.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
dir=${1:-build-pkg}

echo "Building the package in $dir" >&2
# Only the programs: the tests, the benchmark and their harness stay out of this build.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DQRB_TESTS=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$dir" --target quarrytide-viewer qrbtool -j"$(nproc)" >&2
rm -f "$dir"/quarrytide-viewer_*.deb
(cd "$dir" && cpack -G DEB >&2)
ls "$(cd "$dir" && pwd)"/quarrytide-viewer_*.deb
