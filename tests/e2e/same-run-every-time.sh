#!/usr/bin/env bash
# Runs each script COPIES times at once, with every core kept busy besides, each copy in a fresh
# data folder with the same seed and clock, and checks that all copies of a script print the same
# `state` lines (a `state` is taken before every `expect-state` of the script) and exit the same.
# Usage: same-run-every-time.sh VELMORA COPIES SCRIPT...
set -u
velmora="$1"; copies="$2"; shift 2
work=$(mktemp -d)
burners=()
cleanup() {
    ((${#burners[@]})) && kill "${burners[@]}" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
for ((core = 0; core < $(nproc); core++)); do
    (while :; do :; done) &
    burners+=($!)
done
status=0
for script in "$@"; do
    name=$(basename "$script" .vscript)
    probed="$work/$name.vscript"
    sed 's/^\(expect-state .*\)$/state\n\1/' "$script" >"$probed"
    pids=()
    for ((copy = 1; copy <= copies; copy++)); do
        "$velmora" --headless --data-dir "$work/$name-$copy/user" --seed 1 --date 2027-01-01 \
            --time 10:00 --script "$probed" >"$work/$name-$copy.jsonl" 2>/dev/null &
        pids+=($!)
    done
    for ((copy = 1; copy <= copies; copy++)); do
        wait "${pids[copy - 1]}"
        echo "exit $?" >"$work/$name-$copy.states"
        grep '"cmd":"state"' "$work/$name-$copy.jsonl" >>"$work/$name-$copy.states"
    done
    if (($(grep -c '"cmd":"state"' "$work/$name-1.states") == 0)); then
        echo "FAIL: $script printed no state line"
        status=1
        continue
    fi
    variants=$(md5sum "$work/$name"-*.states | cut -d' ' -f1 | sort -u | wc -l)
    if ((variants != 1)); then
        echo "FAIL: $copies runs of $script gave $variants different results; first difference:"
        for ((copy = 2; copy <= copies; copy++)); do
            if ! cmp -s "$work/$name-1.states" "$work/$name-$copy.states"; then
                diff "$work/$name-1.states" "$work/$name-$copy.states" | head -n 6
                break
            fi
        done
        status=1
    else
        echo "ok: $copies runs of $script: $(($(wc -l <"$work/$name-1.states") - 1)) identical state lines, $(head -n 1 "$work/$name-1.states")"
    fi
done
exit "$status"
