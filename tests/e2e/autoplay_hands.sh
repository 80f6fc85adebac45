#!/usr/bin/env bash
# Hands played on the client's auto-play through scripts/run --autoplay
# --hands N on the headless display: the player switches 托管 on by a click,
# reads each settlement panel and presses 确定 (then 托管 again). Every panel
# must agree with the server's result of its hand, and the run must end
# cleanly after N hands.
# Arguments: the script, the build folder, the hands, the seed.
set -euo pipefail
run=$1
build=$2
hands=$3
seed=${4:-7}

source "$(dirname "$0")/session_checks.sh"
run_and_check "$seed" --autoplay --hands "$hands" --headless --seed "$seed" --build-dir "$build"
need "$logs/player.log" "^click what=autoplay " "a click on 托管"
need "$logs/player.log" "^leave hands=$hands close=ok$" "the window closed after $hands hands"
[[ $(grep -c "^scripts/run: hand [0-9]*: " <<<"$out") -ge $hands ]] || complain "scripts/run printed fewer than $hands hand lines"
check_panels "$logs" "$hands"
check_nothing_runs "$work"
((fail == 0)) && rm -rf "$work"
exit "$fail"
