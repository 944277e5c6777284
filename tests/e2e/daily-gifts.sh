#!/usr/bin/env bash
# The daily gift calendar over many days in one data folder, from a fresh install: each run opens
# the main scene with a later (or an earlier) --date and either claims the day offered, checking
# the gift label, the balances and the ownership it leaves, or sees no calendar at all.
# Usage: daily-gifts.sh VELMORA
set -u
velmora="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
runs=0

play() {  # DATE SCRIPT-TEXT
    runs=$((runs + 1))
    printf '%s\n' "$2" >"$data/run-$runs.vscript"
    if ! "$velmora" --headless --data-dir "$data/user" --seed 1 --scene main --date "$1" \
        --script "$data/run-$runs.vscript" >"$data/out-$runs.jsonl" 2>"$data/err-$runs.log"; then
        echo "FAIL: run $runs on $1"
        cat "$data/run-$runs.vscript"
        echo "--- output"; cat "$data/out-$runs.jsonl"; echo "--- stderr"; tail -n 20 "$data/err-$runs.log"
        exit 1
    fi
}

# DATE DAY LABEL CASH GOLD [SCROLL]: the calendar opens on DAY; only its cell opens the claim.
claim() {
    play "$1" "until \"DAILY GIFTS\" 5
expect-state dailyGiftDay == $2
expect-state dailyGiftScroll == ${6:-0}
tap \"Day $(( $2 == 28 ? 27 : $2 + 1 ))\"
advance 0.5
expect-no-text \"TODAY'S GIFT\"
tap \"Day $2\"
until \"TODAY'S GIFT\"
expect-text \"$3\"
tap \"Claim Button\"
advance 1.5
expect-no-text \"DAILY GIFTS\"
expect-state cash == $4
expect-state gold == $5
expect-state dailyGiftsClaimed == $2
state"
}

# DATE CLAIMED: no calendar comes, and nothing changed.
none() {
    play "$1" "advance 3
expect-no-text \"DAILY GIFTS\"
expect-state dailyGiftsClaimed == $2"
}

claim 2027-01-02 1 '$3000' 10000 30
claim 2027-01-03 2 '10\"' 10000 40
none 2027-01-03 2                                  # the same day again
none 2027-01-02 2                                  # the clock set back a day
claim 2027-01-11 3 '$5000' 15000 40                # a missed week skips nothing
claim 2030-06-01 4 '20\"' 15000 60                 # a clock far ahead: just a later day
none 2027-01-12 4                                  # ... corrected: today counts as claimed
claim 2027-01-13 5 '$7000' 22000 60                # and the next day goes on
claim 2027-01-14 6 '30\"' 22000 90
play 2027-01-14 "expect-pref absent PURCHASED_24"
claim 2027-01-15 7 'Sport car' 22000 90
play 2027-01-15 "expect-pref int PURCHASED_24 1
expect-pref int PRIZE_7 1"
# The second and third weeks, claimed as on any day, lead to the luxury car on day 21.
play 2027-01-16 "pref set-int LAST_REWARD 20
advance 3"
claim 2027-01-17 21 'Lux car' 22000 90 1050
play 2027-01-17 "expect-pref int PURCHASED_14 1"
play 2027-01-18 "pref set-int LAST_REWARD 27
advance 3"
claim 2027-01-19 28 '100\"' 22000 190 1450
none 2027-01-20 28                                 # complete: never again
none 2028-02-29 28
echo "ok: $runs runs"
