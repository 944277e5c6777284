#!/usr/bin/env bash
# Plays career levels with the autopilot in the headless game and writes one report line per level
# to REPORT: "<type>-<level> won|failed|not-won time S collisions N path M clearance M reversals N",
# or, for a level never finished, what the autopilot last logged. Exits 1 when a level is not won.
# LEVEL is "<type>-<number>" (type 1 to 4, number 1 to 24) or "all" for the 96.
# Usage: run-levels.sh VELMORA REPORT JOBS LEVEL...
set -u
velmora="$1"; report="$2"; jobs="$3"; shift 3
levels=()
for level in "$@"; do
    if [[ "$level" == all ]]; then
        for type in 1 2 3 4; do for number in $(seq 1 24); do levels+=("$type-$number"); done; done
    else
        levels+=("$level")
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

play() {
    local level="$1" velmora="$2" work="$3"
    local type="${level%-*}" number="${level#*-}"
    local dir="$work/$level"
    mkdir -p "$dir"
    printf 'pref set-int PLAYER_LEVEL_SELECTED_TYPE %d\npref set-int PLAYER_LEVEL_SELECTED_NUMBER %d\n' \
        $((type - 1)) $((number - 1)) >"$dir/select.vscript"
    printf 'advance 1\nautopilot on\nuntil "LEVEL COMPLETED!" 240\n' >"$dir/play.vscript"
    "$velmora" --headless --data-dir "$dir/user" --seed 1 --script "$dir/select.vscript" \
        >/dev/null 2>&1
    "$velmora" --headless --data-dir "$dir/user" --seed 1 --scene parking \
        --script "$dir/play.vscript" >"$dir/out.jsonl" 2>"$dir/err.log"
    local line
    line=$(grep -o 'Autopilot | Report | level .*' "$dir/err.log" | tail -n 1)
    if [[ -n "$line" ]]; then
        echo "${line#Autopilot | Report | level }" >"$dir/result"
    else
        local why
        why=$(grep -o 'Autopilot | [A-Za-z]* | .*' "$dir/err.log" | tail -n 1)
        echo "$level not-won: ${why:-no report within 240 s}" >"$dir/result"
    fi
}
export -f play
printf '%s\n' "${levels[@]}" | xargs -P "$jobs" -I{} bash -c 'play "$@"' _ {} "$velmora" "$work"
: >"$report"
status=0
for level in "${levels[@]}"; do
    cat "$work/$level/result" >>"$report"
    grep -q "^$level won " "$work/$level/result" || status=1
done
cat "$report"
exit $status
