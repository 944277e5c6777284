#!/usr/bin/env bash
# Two game processes meet in one room through the rooms screen, see each other's cars arrive and
# chat: against a standalone velmora-server (started here on free loopback ports), and once against
# the rooms service the first game embeds.
# Usage: rooms-two-players.sh VELMORA VELMORA_SERVER SCRIPTS_DIR
set -euo pipefail
game=$1
server=$2
scripts=$3
work=$(mktemp -d)
server_pid=
host_pid=
cleanup() {
    for pid in $host_pid $server_pid; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    [[ -n "${KEEP_WORK:-}" ]] || rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/../server/standalone-server.sh"

# The second player against the rooms service at $1 and the game services at $2, while the first
# one (started before) waits in its room; both must end with the room's two players.
join_host() {
    : >"$work/host.err"
    "$game" --headless --scene main --data-dir "$work/guest-$1" --rooms "$1" --server "$2" \
        --script "$scripts/rooms-guest.vscript" >"$work/guest.out" 2>"$work/guest.err" ||
        fail "the second player did not join the first one's room at $1"
    wait "$host_pid" || fail "the first player did not see the second join at $1"
    host_pid=
    for who in host guest; do
        grep -q '"actors":2' "$work/$who.out" || fail "$who does not report two actors"
    done
}

# Waits for a line of the first player's log and prints what follows its text.
host_says() {
    local line= said=
    for _ in $(seq 100); do
        line=$(grep -m 1 -F -- "$1 " "$work/host.err" || true)
        said=${line#*"$1 "}
        [[ -n "$line" ]] && break
        sleep 0.1
    done
    [[ -n "$said" ]] || fail "the first player never said \"$1\""
    echo "$said"
}

host() {
    : >"$work/host.err"
    "$game" --headless --scene main --data-dir "$work/host-$1" "${@:2}" \
        --script "$scripts/rooms-host.vscript" >"$work/host.out" 2>"$work/host.err" &
    host_pid=$!
}

# The game's built content: its cars may be spawned, its word lists mask chat texts.
content=$(cd "$(dirname "$game")" && pwd)/content
server_config=$(printf '[rooms]\ncatalogue = "%s"\nword_lists = "%s"\n' \
    "$content/vehicles/all_vehicles.json" "$content")
start_server
rooms_address=
for _ in $(seq 100); do
    rooms_address=$(sed -n 's/.*\[RoomsServer\] Listening on \([0-9.]*:[0-9]*\).*/\1/p' "$work/server.err" | head -n 1)
    [[ -n "$rooms_address" ]] && break
    sleep 0.1
done
[[ -n "$rooms_address" ]] || fail "the server's rooms listener did not start"
host standalone --rooms "$rooms_address" --server "$address"
join_host "$rooms_address" "$address"
echo "two players met in a room of the standalone server at $rooms_address"

# The first player's own rooms service and game services, embedded, serve the second one too.
host embedded
embedded_rooms=$(host_says "velmora | Start | rooms service at")
embedded_services=$(host_says "[HttpGameServicesClient] Game services at")
join_host "$embedded_rooms" "$embedded_services"
echo "two players met in a room of the first player's embedded service at $embedded_rooms"
