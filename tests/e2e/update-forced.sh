#!/usr/bin/env bash
# Runs SCRIPT headless from the main scene over a fresh data folder with a version document that
# asks for build 30, forced. FROM says where the game finds it: "embedded" puts it in the data
# folder, which the embedded game services publish; "file" puts it in a folder of its own, named by
# --version-url as a file address, and runs with no game services at all.
# Usage: update-forced.sh VELMORA SCRIPT [embedded|file]
set -u
velmora="$1"; script="$2"; from="${3:-embedded}"
data_dir=$(mktemp -d)
trap 'rm -rf "$data_dir"' EXIT
mkdir -p "$data_dir/user"
document="$data_dir/user/version.json"
source_args=(--server embedded)
if [[ $from == file ]]; then
    mkdir -p "$data_dir/published"
    document="$data_dir/published/version.json"
    source_args=(--server none --version-url "file://$document")
fi
cat >"$document" <<'JSON'
{
  "Android": {"version": "1.3.0", "buildNumber": 30, "showUpdate": true, "forceUpdate": true,
              "updateLink": "https://velmora.example/store/velmora"},
  "iOS": {"version": "1.2.0", "buildNumber": 28, "showUpdate": false, "forceUpdate": false,
          "updateLink": "https://velmora.example/store/velmora-ios"}
}
JSON
"$velmora" --headless --data-dir "$data_dir/user" --seed 1 "${source_args[@]}" --scene main \
    --script "$script" >"$data_dir/output.jsonl" 2>"$data_dir/stderr.log"
status=$?
if [[ $status -ne 0 ]]; then
    echo "FAIL: $script exited $status"
    echo "--- output"; cat "$data_dir/output.jsonl"; echo "--- stderr"; tail -n 30 "$data_dir/stderr.log"
    exit 1
fi
echo "ok: $script"
