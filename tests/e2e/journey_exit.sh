#!/usr/bin/env bash
# Asking to leave a running hand in a room that locks exits, through the
# display's input: "开始", a tile thrown, the close box. The exit-request
# dialog allows two requests ("请求退出(2)"); the reason typed and the request
# pressed send 400006 with it and keep the hand. Another player's request,
# pushed by the server, slides in with its name and reason; "同意" pressed
# sends 400007 for that player. The second close allows one request
# ("请求退出(1)"), and "强行退出" ends the client: the leave notice and the
# exit report follow.
# Arguments: the script, the build folder.
set -euo pipefail
# The player's log holds the windows' texts as the client's GBK bytes.
export LC_ALL=C
run=$1
build=$2
seed=9
script="$(dirname "$0")/journey_exit.server"

source "$(dirname "$0")/session_checks.sh"
run_and_check "$seed" --journey exit --server-script "$script" --seed "$seed" --headless --build-dir "$build"

player="$logs/player.log"
server="$logs/server.log"
need "$player" "^start mode=journey journey=exit " "the exit journey"
need "$player" "^click what=start " "a click on 开始"
need "$player" "^journey exit dialog=1 left=2 request=shown forced=shown result=ok$" \
  "the first close: the dialog allowing two requests"
need "$player" "^click what=exit-reason " "a click into the reason"
need "$player" "^journey exit reason=typed result=ok$" "the reason typed"
need "$player" "^click what=exit-request " "the request button pressed"
need "$player" "^journey exit request=sent window=open chat=told result=ok$" \
  "the request told in the chat, the window kept"
need "$player" "^journey exit popup name=shown reason=shown chat=told result=ok$" \
  "the other player's request in its popup and the chat"
need "$player" "^click what=exit-agree " "同意 pressed"
need "$player" "^journey exit popup=gone result=ok$" "the popup gone after the answer"
need "$player" "^journey exit dialog=2 left=1 request=shown forced=shown result=ok$" \
  "the second close: the dialog allowing the one request left"
need "$player" "^click what=exit-forced " "强行退出 pressed"
if grep -q "result=failed" "$player"; then
  complain "the journey found faults: $(grep 'result=failed' "$player" | tr '\n' ';')"
fi

# The server's side: one request with the reason, one answer agreeing to
# chair 1's request, then the leave notice, in that order.
requests=$(grep -c "REQUEST client=1 .*code=400006 " "$server" || true)
((requests == 1)) || complain "the server got $requests exit requests, not one"
need "$server" "REQUEST client=1 .*code=400006 .*user=10001 .*chair=0 reason=\"need to leave now\"" \
  "the exit request with the typed reason"
need "$server" "PUSH client=1 code=400006 " "the other player's request pushed"
need "$server" "REQUEST client=1 .*code=400007 .*user=10001 .*asker=20001 agree=1" "the answer agreeing"
line_of() { grep -n -- "$1" "$server" | head -n 1 | cut -d: -f1; }
asked=$(line_of "code=400006 .*reason=")
pushed=$(line_of "PUSH client=1 code=400006 ")
answered=$(line_of "code=400007 ")
left=$(line_of "code=201120 ")
if [[ -z $asked || -z $pushed || -z $answered || -z $left ]] ||
  ! ((asked < pushed && pushed < answered && answered < left)); then
  complain "out of order: request on line $asked, push $pushed, answer $answered, leave notice $left"
fi
need "$logs/hall.log" "RECV exit code=2 .*user=10001 " "the exit report"
if grep -q "^leave hands=" "$player"; then
  complain "the player had to close the window itself: 强行退出 did not end the client"
fi

check_nothing_runs "$work"
((fail == 0)) && rm -rf "$work"
exit "$fail"
