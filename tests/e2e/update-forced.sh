#!/usr/bin/env bash
# Runs SCRIPT headless from the main scene over a fresh data folder holding a version document,
# which the embedded game services publish: the document asks for build 30, forced.
# Usage: update-forced.sh VELMORA SCRIPT
set -u
velmora="$1"; script="$2"
data_dir=$(mktemp -d)
trap 'rm -rf "$data_dir"' EXIT
mkdir -p "$data_dir/user"
cat >"$data_dir/user/version.json" <<'JSON'
{
  "Android": {"version": "1.3.0", "buildNumber": 30, "showUpdate": true, "forceUpdate": true,
              "updateLink": "https://velmora.example/store/velmora"},
  "iOS": {"version": "1.2.0", "buildNumber": 28, "showUpdate": false, "forceUpdate": false,
          "updateLink": "https://velmora.example/store/velmora-ios"}
}
JSON
"$velmora" --headless --data-dir "$data_dir/user" --seed 1 --server embedded --scene main \
    --script "$script" >"$data_dir/output.jsonl" 2>"$data_dir/stderr.log"
status=$?
if [[ $status -ne 0 ]]; then
    echo "FAIL: $script exited $status"
    echo "--- output"; cat "$data_dir/output.jsonl"; echo "--- stderr"; tail -n 30 "$data_dir/stderr.log"
    exit 1
fi
echo "ok: $script"
