#!/usr/bin/env bash
# The safe-box journey through scripts/run --journey safebox, before the hand
# starts: the player opens the safe box from the chat pane's button and menu,
# deposits an amount typed in, finds it listed in the next deposit dialog,
# takes an amount answering the protection question, and meets the error of
# a take beyond what the box holds; every box waits for its click.
# Checked from the player's log (what the windows, the player list and the
# chat showed) against the server's log (the box and the carried silver
# after each move) and the web server's (the safe box's page).
# Arguments: the script, the build folder.
set -euo pipefail
# The player's log holds the boxes' texts as the client's GBK bytes.
export LC_ALL=C
run=$1
build=$2
seed=5
script="$(dirname "$0")/journey_safebox.script"

source "$(dirname "$0")/session_checks.sh"
# The player's protection card: the answer the server's script asks for.
answer=$(sed -n 's/^protect [0-9]* \([0-9]*\).*$/\1/p' "$script")
[[ -n $answer ]] || { echo "FAILED: no protect line in $script"; exit 1; }
export QORV_PLAYER_PROTECT_ANSWER=$answer
run_and_check "$seed" --journey safebox --server-script "$script" --headless --seed "$seed" --build-dir "$build"

player="$logs/player.log"
server="$logs/server.log"
need "$player" "^start mode=journey journey=safebox " "the safe-box journey"
need "$player" "^journey safebox panes button=shown .*result=ok$" "the chat pane's safe-box button"
for number in 1 2 3; do
  need "$player" "^journey safebox open number=$number .*result=ok$" "the safe box open ($number), its silver shown"
done
need "$player" "^click what=safebox-menu " "the safe box chosen in the button's menu"
need "$player" "^journey safebox typed amount=[0-9]+ result=ok$" "an amount typed into the amount box"
for box in deposit-question deposit-done take-done take-refused; do
  need "$player" "^journey safebox box what=$box .* waits=yes countdown=none result=ok$" \
    "the $box box waiting for its click"
  need "$player" "^click what=$box-ok " "a click on the $box box's button"
done
need "$player" "^journey safebox remembered dialog=deposit amounts=([0-9]+,)*500(,[0-9]+)* result=ok$" \
  "the deposited amount listed in the next deposit dialog"
need "$player" "^journey safebox picked amount=500 result=ok$" "the listed amount picked"
need "$player" "^journey safebox remembered dialog=take amounts=([0-9]+,)*800(,[0-9]+)* result=ok$" \
  "the taken amount listed in the next take dialog"
need "$player" "^journey safebox protect answer=typed result=ok$" "the protection question answered"
need "$player" "^journey safebox refused-take safebox=stays result=ok$" "the safe box still open after the error"
need "$player" "^journey safebox done failures=0 result=ok$" "the journey without a failed check"
need "$player" "^leave hands=0 close=ok$" "the window closed after the journey"
if grep -q "result=failed" "$player"; then
  complain "failed checks: $(grep 'result=failed' "$player" | iconv -f GBK -t UTF-8 | tr '\n' ';')"
fi

# What the server did, and the carried silver the player saw after each move.
need "$server" "SAFEBOX client=1 user=[0-9]+ op=challenge challenge=[0-9]+$" "the protection challenge"
need "$server" "SAFEBOX client=1 user=[0-9]+ op=take amount=9999999 answer=$answer result=60005 " \
  "the take beyond the box refused (60005)"
for move in "deposit 500" "take 800"; do
  read -r op amount <<<"$move"
  seen=$(sed -n "s/^journey safebox carried op=$op amount=$amount before=[0-9]* after=\([0-9]*\) chat=shown result=ok$/\1/p" \
    "$player")
  if [[ -z $seen ]]; then
    complain "no carried silver seen in the player list and the chat after the $op of $amount"
  else
    need "$server" "SAFEBOX client=1 user=[0-9]+ op=$op amount=$amount answer=[0-9]+ result=10 box=[0-9]+ carried=$seen$" \
      "the server's $op of $amount leaving the carried silver the player saw ($seen)"
  fi
done
after_take=$(sed -n 's/^journey safebox carried op=take .* after=\([0-9]*\) .*$/\1/p' "$player")
need "$player" "^journey safebox carried op=refused amount=0 before=$after_take after=$after_take .*result=ok$" \
  "the carried silver unchanged by the refused take"
# The box's silver the dialog showed at each opening is the server's.
mapfile -t opened < <(sed -n 's/^SAFEBOX client=1 user=[0-9]* op=open box=\([0-9]*\)$/\1/p' "$server")
mapfile -t shown < <(sed -n 's/^journey safebox open number=[0-9]* box=\([0-9]*\) .*$/\1/p' "$player")
[[ ${opened[*]} == "${shown[*]}" ]] || complain "the safe box showed ${shown[*]}, the server held ${opened[*]}"
need "$logs/web.log" "target=/coffer.htm status=200" "the safe box's page through the allow-list"

check_nothing_runs "$work"
if ((fail == 0)); then
  rm -rf "$work"
fi
exit "$fail"
