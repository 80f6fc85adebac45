#!/usr/bin/env bash
# One hand played by clicks through scripts/run: the scripted player presses
# "开始", throws tiles by clicking them, answers claims by clicking their
# buttons, reads the settlement panel, presses "确定" and closes the window.
# Checked from the logs (the session came up and went down, the discards and
# claims were the client's requests, the panel agrees with the server's
# result) and, on the headless display, from the table's pictures at the
# deal, mid-hand and the settlement against the golden pictures.
# Arguments: the script, the build folder, the picture comparer, the golden
# folder, and "headless" or "display" (the SDL2 display on the X server the
# test runs under; the clicks go through XTest).
set -euo pipefail
run=$1
build=$2
compare=$3
golden=$4
mode=$5
seed=7
# A pixel differs when a channel is off by more than this; the pictures
# agree while at most this fraction of pixels differ (names, the clock's
# digits and the panel's texts are drawn by the machine's fonts).
threshold=40
fraction=0.03

source "$(dirname "$0")/session_checks.sh"
pictures=$(mktemp -d "${TMPDIR:-/tmp}/qorv-e2e-pictures.XXXXXX")
args=(--play --seed "$seed" --build-dir "$build")
if [[ $mode == headless ]]; then
  args+=(--headless --pictures "$pictures")
elif [[ -z ${DISPLAY:-} ]]; then
  echo "FAILED: the display run needs an X server (run it under xvfb-run)"
  exit 1
fi
run_and_check "$seed" "${args[@]}"

# The player's clicks, and the server heard them as the client's requests.
player="$logs/player.log"
expected_input=headless
[[ $mode == display ]] && expected_input=xtest
need "$player" "^start mode=hand hands=1 input=$expected_input$" "the player on the $mode display's input"
need "$player" "^click what=start " "a click on 开始"
need "$player" "^click what=tile " "a discard by a click on a tile"
need "$player" "^click what=(hu|gang|peng|chi|pass) " "a claim by a click on its button"
need "$player" "^click what=ok " "a click on 确定"
need "$player" "^leave hands=1 close=ok$" "the window closed after the hand"
need "$logs/server.log" "GAME REQUEST client=1 chair=0 code=221080 name=discard" "the client's discard request"
need "$logs/server.log" "GAME REQUEST client=1 chair=0 code=[0-9]+ name=(pass|peng-call|gang-call|chi-call|hu)" \
  "the client's claim request"
check_panels "$logs" 1

# The table's pictures against the golden ones; a picture that disagrees is
# kept beside the build.
if [[ $mode == headless ]]; then
  for name in deal mid settle; do
    actual="$pictures/$name.png"
    if [[ ! -s $actual ]]; then
      complain "no picture $name.png"
    elif ! "$compare" "$actual" "$golden/hand-$name.png" "$threshold" "$fraction"; then
      mkdir -p "$build/e2e-actual"
      cp "$actual" "$build/e2e-actual/hand-$name.png"
      complain "the picture $name.png differs from the golden one (kept as $build/e2e-actual/hand-$name.png)"
    fi
  done
fi

check_nothing_runs "$work"
if ((fail == 0)); then
  rm -rf "$pictures" "$work"
fi
exit "$fail"
