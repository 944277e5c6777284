#!/usr/bin/env bash
# The game's peak resident memory from boot through a level, in a window at quality 2: a first
# run stores "GAME_QUALITY_LEVEL" = 2 in a fresh data folder (the boot applies it), the second
# plays level-memory.vscript under /usr/bin/time in a virtual display.
# Usage: peak-memory.sh VELMORA
set -eu
velmora="$1"
here=$(cd "$(dirname "$0")" && pwd)
data_dir=$(mktemp -d)
trap 'rm -rf "$data_dir"' EXIT
echo "pref set-int GAME_QUALITY_LEVEL 2" | "$velmora" --headless --data-dir "$data_dir/user" --seed 1 --script - >/dev/null 2>&1
xvfb-run -a /usr/bin/time -v "$velmora" --data-dir "$data_dir/user" --seed 1 --script "$here/level-memory.vscript" \
    >"$data_dir/output.jsonl" 2>"$data_dir/stderr.log" || { cat "$data_dir/output.jsonl"; tail -n 40 "$data_dir/stderr.log"; exit 1; }
grep -F '"ok":false' "$data_dir/output.jsonl" && exit 1
grep -E "Maximum resident set size|Elapsed \(wall clock\)|User time|System time" "$data_dir/stderr.log"
