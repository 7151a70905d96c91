#!/usr/bin/env bash
# The benchmark of qrbtool: the viewer benchmark's 200,000 x 80 table exported to CSV, SQLite
# and Excel, and compared with a patched version of it (1% of cells changed, 100 rows added,
# 100 removed, one column added). Each measurement is the median of RUNS runs; SQLite's own
# import of the same CSV is measured in the same runs, interleaved, as the baseline.
#
#   bench/cli_bench.sh [BUILD_FOLDER]      (default: build; RUNS=5 by default)
#
# Wall time depends on what else the machine runs, so the CPU time (user + system) of the same
# runs is printed beside it, and the load average before and after.
set -euo pipefail

project=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$project/build}
runs=${RUNS:-5}
[ -f "$build/CMakeCache.txt" ] || cmake -S "$project" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target qrbtool qrbtool-bench-inputs >/dev/null
qrbtool=$build/cli/qrbtool

folder=$(mktemp -d "${TMPDIR:-/tmp}/qrbtool-bench-XXXXXX")
trap 'rm -rf "$folder"' EXIT
cd "$folder"
echo "Generating inputs in $folder ..."
"$build/bench/cli/qrbtool-bench-inputs" "$folder" >/dev/null
old=quests.qrb
new=quests-new.qrb
echo "Machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); $runs runs each"

# run NAME COMMAND...: one run, its wall and CPU seconds and peak resident KB appended to NAME.times.
run() {
    local name=$1
    shift
    /usr/bin/time -f "%e %U %S %M" -o "$name.one" "$@" >/dev/null 2>"$name.err" || {
        local status=$?
        # diff exits 1 when the tables differ: that is its answer, not a failure.
        if [ "$status" -ne 1 ] || ! grep -q '^Command exited with non-zero status 1$' "$name.one"; then
            echo "$name failed:" >&2
            cat "$name.err" >&2
            exit 1
        fi
    }
    grep -v '^Command exited' "$name.one" | awk '{print $1, $2 + $3, $4}' >>"$name.times"
}

# median NAME COLUMN: the median of a column of NAME.times (1 wall s, 2 CPU s, 3 peak KB).
median() {
    sort -g -k"$2","$2" "$1.times" | awk -v c="$2" '{v[NR] = $c} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

megabytes() { awk -v b="$(stat -c %s "$1")" 'BEGIN {printf "%.1f", b / 1e6}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.1f", a / b}'; }

# Each measurement's runs follow one another, so that one odd run (the first process after
# another has freed much memory pays more to get fresh pages) does not move a median; qrbtool's
# SQLite export and sqlite3's imports alternate, as baseline and subject of the same runs.
repeat() {
    for i in $(seq "$runs"); do
        "$@"
    done
}
# into OUTPUT NAME COMMAND...: one run writing a new OUTPUT. Replacing a file instead (--force)
# costs more on ext4, which writes a file renamed over another out to disk at once; exports
# normally write new files, as sqlite3's import below does.
into() {
    rm -f "$1"
    shift
    run "$@"
}
run csv "$qrbtool" export -q -o quests.csv "$old"  # the CSV that sqlite3 imports
rm -f csv.times
repeat into quests.csv csv "$qrbtool" export -q -o quests.csv "$old"
repeat into named.csv named_csv "$qrbtool" export -q --names uistring.xml -o named.csv "$old"
sqlite_round() {
    into quests.db sqlite "$qrbtool" export -q -f sqlite -o quests.db "$old"
    into import-file.db import_file sqlite3 import-file.db ".import --csv quests.csv quests"
    run import_memory sqlite3 :memory: ".import --csv quests.csv quests"
}
repeat sqlite_round
repeat into diff.txt diff_text "$qrbtool" diff -q -o diff.txt "$old" "$new"
repeat into diff.json diff_json "$qrbtool" diff -q -f json -o diff.json "$old" "$new"
repeat into quests.xlsx xlsx "$qrbtool" export -q -f xlsx -o quests.xlsx "$old"

inputs=$(awk -v a="$(stat -c %s "$old")" -v b="$(stat -c %s "$new")" 'BEGIN {printf "%.1f", (a + b) / 1e6}')
echo
echo "Input: $old $(megabytes "$old") MB, $new $(megabytes "$new") MB, uistring.xml $(megabytes uistring.xml) MB"
echo "CSV written: $(megabytes quests.csv) MB; diff: $(head -1 diff.txt)"
echo
printf '| %-44s | %9s | %9s | %11s | %s\n' "Measurement (median of $runs)" "Wall s" "CPU s" "Peak RSS MB" "Figure"
printf '|%s|%s|%s|%s|%s\n' "----------------------------------------------" "-----------" "-----------" "-------------" "-------"
row() {
    local name=$1 label=$2 figure=$3
    printf '| %-44s | %9.3f | %9.3f | %11.1f | %s\n' "$label" "$(median "$name" 1)" "$(median "$name" 2)" \
        "$(awk -v k="$(median "$name" 3)" 'BEGIN {print k / 1024}')" "$figure"
}
csv_mb=$(megabytes quests.csv)
row csv "export -f csv (to a file)" \
    "$(ratio "$csv_mb" "$(median csv 1)") MB/s of CSV by wall time, $(ratio "$csv_mb" "$(median csv 2)") MB/s by CPU time"
row named_csv "export -f csv --names" "$(ratio "$(megabytes named.csv)" "$(median named_csv 1)") MB/s by wall time"
row sqlite "export -f sqlite" "$(ratio "$(median import_file 1)" "$(median sqlite 1)")x faster than sqlite3 .import into a file"
row import_file "sqlite3 .import --csv of that CSV (file)" "baseline"
row import_memory "sqlite3 .import --csv of that CSV (:memory:)" \
    "qrbtool to a file is $(ratio "$(median import_memory 1)" "$(median sqlite 1)")x faster"
row diff_json "diff -f json" "target: at most 0.5 s"
row diff_text "diff (text)" "target: at most 0.5 s"
row xlsx "export -f xlsx" "$(megabytes quests.xlsx) MB workbook"
echo
echo "Peak memory against the inputs: tables read $inputs MB (diff) or $(megabytes "$old") MB (export)."
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
