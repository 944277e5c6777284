#!/usr/bin/env bash
# Two devices (two fresh data folders) against one standalone velmora-server on a free port. The
# first wins career level 1 (tests/e2e/career-level1-win.vscript) and shows the overlay's sign-in
# and fetch messages on the way; the second signs in with the first's recovery code and finds the
# 7,500 cash and level 2 unlocked beside its own 500 gold, which the first device then finds too.
# Usage: two-devices.sh VELMORA VELMORA_SERVER SCRIPTS_DIR E2E_DIR
set -u
velmora="$1"; server="$2"; scripts="$3"; e2e="$4"
work=$(mktemp -d)
server_pid=""
cleanup() {
    [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/standalone-server.sh"

start_server

device() {
    local data="$1" name="$2"; shift 2
    "$velmora" --headless --data-dir "$work/$data" --seed 1 --server "$address" "$@" \
        --script - >"$work/$name.out" 2>"$work/$name.err"
}

cat "$e2e/career-level1-win.vscript" "$scripts/sync-first-device.vscript" | device first first ||
    fail "the first device"
code=$(sed -n 's/.*"cmd":"pref".*"value":"\([0-9A-Z-]*\)".*/\1/p' "$work/first.out" | tail -n 1)
[[ "$code" =~ ^[0-9]+(-[A-Z0-9]{4}){4}$ ]] || fail "no recovery code on the first device: '$code'"

device second second --recovery-code "$code" <"$scripts/sync-second-device.vscript" ||
    fail "the second device"
device first first-again <"$scripts/sync-first-device-again.vscript" || fail "the first device again"
echo "ok: two devices, one account"
