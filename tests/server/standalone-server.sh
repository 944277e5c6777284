# Sourced by the tests that run a standalone velmora-server: `fail` ends the test with the last
# lines of every output in $work, and `start_server` starts "$server" on a free loopback port in
# $work, setting server_pid and address once it accepts requests; $server_config, when set, is added
# to its config file.
fail() {
    echo "FAIL: $1"
    for file in "$work"/*.out "$work"/*.err; do
        [[ -f "$file" ]] && { echo "--- $file"; tail -n 40 "$file"; }
    done
    exit 1
}

start_server() {
    printf '[server]\nbind = "127.0.0.1"\nport = 0\ndatabase = "gameservices.db"\n' >"$work/server.toml"
    # More of the config, from the test (its rooms section, say).
    printf '%s' "${server_config:-}" >>"$work/server.toml"
    # Made before the server starts, so the wait below never reads a file not there yet.
    : >"$work/server.out"
    : >"$work/server.err"
    "$server" --config "$work/server.toml" >"$work/server.out" 2>"$work/server.err" &
    server_pid=$!
    # The server says where it listens once it accepts requests.
    for _ in $(seq 100); do
        address=$(sed -n 's/^velmora-server listening on //p' "$work/server.out")
        [[ -n "$address" ]] && break
        sleep 0.1
    done
    [[ -n "$address" ]] || fail "the server did not start"
}
