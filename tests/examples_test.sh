#!/usr/bin/env bash
# The sample data in examples/ is exactly what qrb-make-samples writes, so it never drifts from
# the program that makes it: every file the program writes is there byte for byte, and examples/
# holds no table or catalogue that the program does not write.
# Usage: examples_test.sh <qrb-make-samples> <examples folder>
set -euo pipefail

usage="usage: $0 <qrb-make-samples> <examples folder>"
make_samples=${1:?$usage}
examples=${2:?$usage}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/qrb-examples.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

"$make_samples" "$tmp" >/dev/null
status=0
for written in "$tmp"/*; do
    name=$(basename "$written")
    if [ ! -e "$examples/$name" ]; then
        echo "FAIL: examples/$name is missing"
        status=1
    elif ! cmp -s "$written" "$examples/$name"; then
        echo "FAIL: examples/$name is not what qrb-make-samples writes"
        status=1
    fi
done
for kept in "$examples"/*.ext "$examples"/*.qrb "$examples"/*.xml; do
    [ -e "$kept" ] || continue
    if [ ! -e "$tmp/$(basename "$kept")" ]; then
        echo "FAIL: examples/$(basename "$kept") is not written by qrb-make-samples"
        status=1
    fi
done
if [ "$status" -ne 0 ]; then
    echo "After changing the samples or the table writer, write them anew:"
    echo "  cmake --build build --target qrb-make-samples && build/harness/qrb-make-samples examples"
fi
exit "$status"
