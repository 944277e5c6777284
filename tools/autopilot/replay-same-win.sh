#!/usr/bin/env bash
# The autopilot drives a level and its inputs are recorded frame by frame; a fresh run with no
# autopilot plays those inputs through the script driver's `drive` and must reach the same win
# with the car standing in the same place: an autopilot that moved the car by any other way than
# its inputs would not be repeated.
# Usage: replay-same-win.sh VELMORA TYPE NUMBER
set -u
velmora="$1"; type="$2"; number="$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'pref set-int PLAYER_LEVEL_SELECTED_TYPE %d\npref set-int PLAYER_LEVEL_SELECTED_NUMBER %d\n' \
    $((type - 1)) $((number - 1)) >"$work/select.vscript"
printf 'advance 1\nautopilot on %s\nuntil "LEVEL COMPLETED!" 240\nautopilot off\nstate\nexpect-state result == won\n' \
    "$work/inputs.vscript" >"$work/drive.vscript"
run() {
    local name="$1" script="$2"
    "$velmora" --headless --data-dir "$work/$name" --seed 1 --script "$work/select.vscript" >/dev/null 2>&1 &&
        "$velmora" --headless --data-dir "$work/$name" --seed 1 --scene parking --script "$script" \
            >"$work/$name.jsonl" 2>"$work/$name.log"
}
if ! run driven "$work/drive.vscript"; then
    echo "FAIL: the autopilot did not win level $type-$number"; tail -n 5 "$work/driven.jsonl"; exit 1
fi
{ echo "advance 1"; cat "$work/inputs.vscript"; echo "state"; echo "expect-state result == won"; } \
    >"$work/replay.vscript"
if ! run replayed "$work/replay.vscript"; then
    echo "FAIL: the recorded inputs did not win level $type-$number"; tail -n 3 "$work/replayed.jsonl"; exit 1
fi
# The car where each run ended, and the level's clock and collisions.
ending() {
    grep '"cmd":"state"' "$1" | tail -n 1 |
        grep -o '"vehicle":{[^}]*}\|"collisions":[0-9.]*\|"frame":[0-9]*'
}
if [[ "$(ending "$work/driven.jsonl")" != "$(ending "$work/replayed.jsonl")" ]]; then
    echo "FAIL: the replay ended elsewhere"
    echo "driven:   $(ending "$work/driven.jsonl" | tr '\n' ' ')"
    echo "replayed: $(ending "$work/replayed.jsonl" | tr '\n' ' ')"
    exit 1
fi
echo "ok: level $type-$number won again by its $(grep -c '^drive' "$work/inputs.vscript") recorded inputs: $(ending "$work/replayed.jsonl" | tr '\n' ' ')"
