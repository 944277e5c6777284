#!/usr/bin/env bash
# The game killed (SIGKILL) while the upload after a purchase is in flight: the server is stopped
# (SIGSTOP) before the purchase, so the write cannot have been answered when the game dies. The
# next start finds the car and the balance as they were after the purchase, and uploads them.
# Usage: killed-during-upload.sh VELMORA VELMORA_SERVER
set -u
velmora="$1"; server="$2"
work=$(mktemp -d)
server_pid=""; game_pid=""
cleanup() {
    [[ -n "$game_pid" ]] && kill -9 "$game_pid" 2>/dev/null
    if [[ -n "$server_pid" ]]; then
        kill -CONT "$server_pid" 2>/dev/null; kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/standalone-server.sh"
# Waits (at most 60 s) until the command succeeds, as long as the game runs.
wait_for() {
    for _ in $(seq 600); do
        "$@" && return 0
        kill -0 "$game_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

start_server

# The script comes through a pipe, so the test decides when its last lines run.
mkfifo "$work/script"
"$velmora" --headless --data-dir "$work/device" --seed 1 --scene main --server "$address" \
    --script - <"$work/script" >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
exec 3>"$work/script"
cat >&3 <<'SCRIPT'
pref set-int LAST_REWARD 28
advance 4
expect-log "GAMESERVICES: Saved game uploaded successfully."
pref set-int MAIN_CASH_COUNT 20000
tap "Cars Button"
advance 1.5
tap "Car 1/Card"
advance 1
tap "Action Button"
advance 0.4
expect-text "BUY THIS CAR?"
SCRIPT
wait_for grep -qF '"cmd":"expect-text"' "$work/game.out" || fail "the purchase was not offered"
grep -q '"ok":false' "$work/game.out" && fail "a line before the purchase failed"
kill -STOP "$server_pid"
printf 'tap "Confirm Button"\nadvance 30\n' >&3
# The upload is asked for at the tap and cannot be answered; the game dies with it in flight.
upload_after_purchase() {
    sed -n '/GAMESERVICES: UpdateSavedGame/,$p' "$work/game.err" |
        grep -qF "GAMESERVICES: Uploading (writing) datas..."
}
wait_for upload_after_purchase || fail "no upload was in flight"
kill -9 "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=""
exec 3>&-
after_purchase=$(sed -n '/GAMESERVICES: UpdateSavedGame/,$p' "$work/game.err")
grep -qF "GAMESERVICES: Uploading (writing) datas..." <<<"$after_purchase" ||
    fail "no upload was in flight"
grep -qF "GAMESERVICES: Saved game uploaded successfully." <<<"$after_purchase" &&
    fail "the upload was answered before the kill"
kill -CONT "$server_pid"

cat >"$work/again.vscript" <<'SCRIPT'
expect-pref int PURCHASED_1 1
expect-pref int MAIN_CASH_COUNT 12000
advance 4
expect-log "[GameServicesScreen] ApplyingData"
expect-pref int PURCHASED_1 1
expect-pref int MAIN_CASH_COUNT 12000
SCRIPT
"$velmora" --headless --data-dir "$work/device" --seed 1 --scene main --server "$address" \
    --script "$work/again.vscript" >"$work/again.out" 2>"$work/again.err" ||
    fail "the progress after the purchase was lost"
grep -q "GAMESERVICES: Saved game uploaded failed." "$work/again.err" &&
    fail "the next start could not upload"
echo "ok: nothing lost"
