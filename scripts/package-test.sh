#!/usr/bin/env bash
# The Debian package as a user gets it: builds it (scripts/package.sh), checks it with lintian,
# installs it with apt-get, checks the installed desktop files, starts the installed viewer on a
# virtual display until its window shows with its title, runs the installed qrbtool on the
# installed sample data, and removes the package again (also when a check fails).
# As root, on Debian 12. Usage: scripts/package-test.sh [build folder, default build-pkg]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
package=quarrytide-viewer
title="Quarrytide二维表查看器器V2.0"
examples=/usr/share/doc/$package/examples

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Run on the virtual display: the installed viewer, started from the sample folder as a user
# would, must show its main window within the time a slow shared machine needs.
window_check() {
    cd "$examples"
    /usr/bin/quarrytide-viewer &
    local viewer=$!
    local found=""
    for _ in $(seq 60); do
        found=$(xdotool search --name "^${title}\$" 2>/dev/null | head -n 1) && [ -n "$found" ] && break
        kill -0 "$viewer" 2>/dev/null || break
        sleep 0.5
    done
    if [ -z "$found" ]; then
        kill "$viewer" 2>/dev/null || true
        fail "the installed viewer showed no window titled $title"
    fi
    xwininfo -id "$found" | grep -F "\"$title\"" >&2
    kill "$viewer"
    wait "$viewer" 2>/dev/null || true
}

if [ "${1:-}" = --window-check ]; then
    window_check
    exit 0
fi

dir=${1:-build-pkg}
cd "$root"
deb=$(scripts/package.sh "$dir" | tail -n 1)
echo "Package: $deb ($(du -k "$deb" | cut -f1) KiB)"
dpkg-deb --field "$deb" Depends Section Maintainer

echo "== lintian"
lintian --fail-on error "$deb"

echo "== Installing it with apt-get"
dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" &&
    fail "$package is installed already; remove it before this test"
export DEBIAN_FRONTEND=noninteractive
trap 'apt-get remove -y "$package" >/dev/null' EXIT
apt-get install -y "$deb" >/dev/null

for path in /usr/bin/quarrytide-viewer /usr/bin/qrbtool \
    /usr/share/applications/$package.desktop /usr/share/metainfo/io.github.quarrytide.viewer.metainfo.xml \
    /usr/share/icons/hicolor/48x48/apps/$package.png /usr/share/icons/hicolor/256x256/apps/$package.png \
    /usr/share/icons/hicolor/scalable/apps/$package.svg \
    /usr/share/man/man1/quarrytide-viewer.1.gz /usr/share/man/man1/qrbtool.1.gz \
    $examples/items-3.1.ext $examples/items-3.2.qrb $examples/skills.qrb $examples/uistring.xml; do
    [ -f "$path" ] || fail "the package did not install $path"
done
desktop-file-validate /usr/share/applications/$package.desktop
appstreamcli validate --no-net /usr/share/metainfo/io.github.quarrytide.viewer.metainfo.xml

echo "== The installed viewer's window"
xvfb-run -a -s "-screen 0 1280x800x24" "$0" --window-check

echo "== The installed qrbtool on the sample data"
qrbtool --version
qrbtool check "$examples"/items-3.1.ext "$examples"/items-3.2.qrb "$examples"/skills.qrb

echo "== Removing it"
trap - EXIT
apt-get remove -y "$package" >/dev/null
[ ! -e /usr/bin/quarrytide-viewer ] || fail "removing the package left /usr/bin/quarrytide-viewer"
echo "The package builds, installs, starts and uninstalls."
