#!/usr/bin/env bash
# Writes the seed databases of the store harness: the game, run headless on a data folder whose key
# is the harness's fixed key (32 bytes "k"), stores a few values and quits; its database is the
# seed. Usage: tests/fuzz/store/make-corpus.sh [path to the velmora executable]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="${1:-$here/../../../build/default/velmora}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

seed() {
    local name="$1" script="$2"
    mkdir -p "$work/$name"
    printf 'k%.0s' $(seq 32) >"$work/$name/preferences.key"
    printf '%s\nquit\n' "$script" | "$game" --headless --data-dir "$work/$name" --script - >/dev/null 2>&1
    cp "$work/$name/preferences.db" "$here/corpus/$name.db"
}

mkdir -p "$here/corpus"
seed empty ""
seed values $'pref set-int PLAYER_ACTIVE_VEHICLE 7\npref set-float fuzz-float 0.25\npref set-string fuzz-string "a b"'
seed overwritten $'pref set-int fuzz-int 1\npref set-int fuzz-int 2\npref set-string fuzz-string ""'
