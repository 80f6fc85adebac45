#!/usr/bin/env bash
# The chat journey through scripts/run: in the chat pane, before "开始", the
# scripted player types a line and presses Enter, types a second line at
# once (held back by the two seconds between lines), sends a face from the
# face picker and reads another player's line with a web address (pushed by
# journey_chat.server) as a link, then closes the window.
# Checked from the player's log (what the pane showed) and the server's log
# (what the client sent).
# Arguments: scripts/run and the build folder.
set -euo pipefail
run=$1
build=$2
seed=11
first="hello from the chat journey"
second="too soon after the first"

source "$(dirname "$0")/session_checks.sh"
run_and_check "$seed" --journey chat --server-script "$(dirname "$0")/journey_chat.server" \
  --headless --seed "$seed" --build-dir "$build"

player="$logs/player.log"
server="$logs/server.log"
need "$player" "^start mode=journey journey=chat " "the chat journey started"
need "$player" "^journey chat pane=found result=ok$" "the chat pane with its welcome"
need "$player" "^click what=chat-input " "a click into the chat input"
need "$player" "^journey chat send=\"$first\" shown=1 input=\"\" result=ok$" "the line shown once, the box emptied"
need "$player" "^journey chat too-soon=\"$second\" shown=0 input=\"$second\" result=ok$" \
  "the line sent too soon kept in the box"
need "$player" "^click what=face-button " "a click on the face button"
need "$player" "^journey chat picker=open faces=[1-9][0-9]* result=ok$" "the face picker open with its faces"
need "$player" "^journey chat face=[0-9]+ picker=closed line=added picture=shown result=ok$" \
  "the face shown in the own line"
need "$player" "^journey chat link=\"http://127.0.0.1/chat-journey.htm\" .*effects=link,underline .*result=ok$" \
  "the other player's address shown as a link"
need "$player" "^leave hands=0 close=ok$" "the window closed after the journey"
if grep -q "result=failed" "$player"; then
  complain "the journey saw something wrong: $(grep "result=failed" "$player" | tr '\n' ';')"
fi

# The server heard the first line once, the second never, and the face the
# player clicked as its emoticon tag: two chat requests in all.
requests=$(grep -E "^REQUEST client=1 .*code=20121[01] " "$server" || true)
chats=$(grep -c . <<<"$requests" || true)
firsts=$(grep -cF "text=\"$first\"" <<<"$requests" || true)
seconds=$(grep -cF "text=\"$second\"" <<<"$requests" || true)
((firsts == 1)) || complain "the server got the first line $firsts times, not once"
((seconds == 0)) || complain "the server got the line sent too soon $seconds times"
face=$(sed -n 's/^journey chat face=\([0-9]*\) .*/\1/p' "$player" | head -n 1)
if [[ -n $face ]]; then
  need "$server" "^REQUEST client=1 .*code=201210 .*text=\"<><z=$face>\"" "the face's emoticon request"
fi
((chats == 2)) || complain "the server got $chats chat requests, not 2 (the line and the face)"

check_nothing_runs "$work"
if ((fail == 0)); then
  rm -rf "$work"
fi
exit "$fail"
