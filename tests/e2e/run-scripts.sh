#!/usr/bin/env bash
# Runs one or more scripts through the game, headless, in one fresh data folder, in order.
# Every script but the last must exit 0; the last must exit with EXPECTED_STATUS. Where a file
# SCRIPT.expected exists, each of its lines must appear within a line of that script's output.
# Options after EXPECTED_STATUS that start with -- go to every run (for example --date); the seed
# is 1 unless they give one.
# Usage: run-scripts.sh VELMORA EXPECTED_STATUS [--option VALUE]... SCRIPT...
set -u
velmora="$1"; expected_status="$2"; shift 2
extra=()
while [[ $# -gt 0 && "$1" == --* ]]; do
    extra+=("$1" "$2"); shift 2
done
seed=(--seed 1)
for option in "${extra[@]}"; do
    [[ "$option" == --seed ]] && seed=()
done
data_dir=$(mktemp -d)
trap 'rm -rf "$data_dir"' EXIT
count=$#
index=0
for script in "$@"; do
    index=$((index + 1))
    output="$data_dir/output-$index.jsonl"
    "$velmora" --headless --data-dir "$data_dir/user" "${seed[@]}" "${extra[@]}" --script "$script" >"$output" 2>"$data_dir/stderr-$index.log"
    status=$?
    want=0
    [[ $index -eq $count ]] && want="$expected_status"
    if [[ $status -ne $want ]]; then
        echo "FAIL: $script exited $status, expected $want"
        echo "--- output"; cat "$output"; echo "--- stderr"; tail -n 30 "$data_dir/stderr-$index.log"
        exit 1
    fi
    if [[ -f "$script.expected" ]]; then
        while IFS= read -r line || [[ -n "$line" ]]; do
            [[ -z "$line" ]] && continue
            if ! grep -qF -- "$line" "$output"; then
                echo "FAIL: $script: no output line contains: $line"
                echo "--- output"; cat "$output"
                exit 1
            fi
        done <"$script.expected"
    fi
done
echo "ok: $*"
