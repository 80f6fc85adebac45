#!/usr/bin/env bash
# The looks journey through scripts/run: at the idle table the skin goes
# A -> B -> A from the skin menu (the operate bar's and the dialog bar's
# pictures change and come back the same), then the table style goes through its three styles while
# the deal runs and while the wild-tile effect shows (the cloth changes and
# comes back), and the hand goes on; the client ends cleanly under the
# sanitizers. The seed deals the own seat a wild tile as its first draw.
# Arguments: the script and the build folder.
set -euo pipefail
run=$1
build=$2
seed=105

source "$(dirname "$0")/session_checks.sh"
pictures=$(mktemp -d "${TMPDIR:-/tmp}/qorv-e2e-looks.XXXXXX")
run_and_check "$seed" --journey looks --headless --seed "$seed" --build-dir "$build" --pictures "$pictures"

player="$logs/player.log"
need "$player" "^start mode=journey journey=looks " "the looks journey started"
need "$player" "^journey looks skin-button found=1 skins=[0-9]+ result=ok$" "the skin button along the window's top"
need "$player" "^click what=skin-button " "a click on the skin button"
need "$player" "^journey looks skin-menu shown=1 .* item=1 result=ok$" "the skin menu, the second skin picked"
need "$player" "^journey looks skin-menu shown=1 .* item=0 result=ok$" "the skin menu, the first skin picked again"
need "$player" "^journey looks skin-switch number=1 .*result=ok$" "the second skin's operate bar differs"
need "$player" "^journey looks skin-switch number=1 .* bar-differing=[1-9][0-9]* result=ok$" "the second skin's dialog bar differs"
need "$player" "^journey looks skin-switch number=2 .* differing=0 bar-differing=0 result=ok$" "the first skin's bars again"
need "$player" "^journey looks skin-back operate-background=same result=ok$" "the operate bar's background after A -> B -> A"
need "$player" "^journey looks skin-table differing=0 result=ok$" "the idle table as it was after the skin switches"
need "$player" "^click what=start " "a click on 开始"
need "$player" "^journey looks style-switch number=1 during=deal .*result=ok$" "a style switch while the deal runs"
need "$player" "^journey looks effect shown=1 picture=ok result=ok$" "the wild-tile effect on the own draw"
need "$player" "^journey looks style-switch number=[23] during=effect .*result=ok$" "a style switch while the effect shows"
need "$player" "^journey looks style-switch number=3 .*result=ok$" "the third style"
need "$player" "^journey looks style-cycle switches=3 cloth-differing=0 result=ok$" "the first style's cloth again"
need "$player" "^journey looks hand-goes-on own-tiles=[0-9]+ result=ok$" "the hand going on with the own hand shown"
need "$player" "^leave hands=0 close=ok$" "the window closed mid-hand"
if grep -E "^journey looks .*result=failed" "$player"; then
  complain "a check of the looks journey failed (above)"
fi
# The table style and the skin are the player's own clicks: no request of
# the client's went astray, and the hand was still played after the switches.
need "$logs/server.log" "GAME REQUEST client=1 chair=0 code=221080 name=discard" "the client's discard after the switches"

check_nothing_runs "$work"
if ((fail == 0)); then
  rm -rf "$pictures" "$work"
fi
exit "$fail"
