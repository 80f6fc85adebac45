#!/usr/bin/env bash
# Leaving during a hand through the display's input: "开始", two own tiles
# thrown, then the close box. The server says the table plays (its answer to
# the state query), so the client asks in a box whether to leave at a cost;
# "取消" keeps the window and the hand plays on; a second close after another
# tile, answered "确定", tells the server the player leaves, reports the exit
# to the hall and ends the client cleanly.
# Arguments: the script, the build folder.
set -euo pipefail
run=$1
build=$2
seed=7

source "$(dirname "$0")/session_checks.sh"
script=$(mktemp "${TMPDIR:-/tmp}/qorv-leave-script.XXXXXX")
# The table plays: the state query's answer while the hand runs (its word 0,
# the room's option bits, as the hall gives them to the run).
echo "reply 201130 210030 4" >"$script"
run_and_check "$seed" --journey leave --server-script "$script" --seed "$seed" --headless --build-dir "$build"
rm -f "$script"

player="$logs/player.log"
server="$logs/server.log"
need "$player" "^start mode=journey journey=leave " "the leave journey"
need "$player" "^click what=start " "a click on 开始"
need "$player" "^discard number=2 " "two own tiles thrown"
need "$player" "^journey leave discards=2 result=ok$" "the hand running when the window closes"
need "$player" "^journey leave close=posted result=ok$" "the close box pressed"
need "$player" "^journey leave box=1 question=leave button=shown result=ok$" "the box asking whether to leave"
need "$player" "^click what=box-cancel " "取消 pressed in the first box"
need "$player" "^journey leave cancel window=open result=ok$" "the window kept after 取消"
need "$player" "^journey leave discards=3 result=ok$" "the hand playing on after 取消"
need "$player" "^journey leave box=2 question=leave button=shown result=ok$" "the box asking again"
need "$player" "^click what=box-ok " "确定 pressed in the second box"
# Each close asked the server whether the table plays (it does); only the
# second, answered 确定, told it the player leaves (himself: other=0).
mapfile -t queries < <(sed -n 's/^REQUEST client=1 id=\([0-9]*\) code=201130 .*/\1/p' "$server")
((${#queries[@]} == 2)) || complain "the server was asked ${#queries[@]} times whether the table plays, not twice"
for id in "${queries[@]}"; do
  need "$server" "^REPLY client=1 id=$id code=210030 " "state query $id answered with a running game"
done
need "$server" "REQUEST client=1 .*code=201120 .*user=10001 .*other=0 " "the leave notice"
line_of() { grep -n -- "$1" "$server" | sed -n "${2}p" | cut -d: -f1; }
discard=$(line_of "GAME REQUEST client=1 .*code=221080 name=discard" 2)
third=$(line_of "GAME REQUEST client=1 .*code=221080 name=discard" 3)
first=$(line_of "code=201130 " 1)
second=$(line_of "code=201130 " 2)
leave=$(line_of "code=201120 " 1)
if [[ -z $discard || -z $third || -z $first || -z $second || -z $leave ]] ||
  ! ((discard < first && first < third && third < second && second < leave)); then
  complain "out of order: discards on lines $discard and $third, state queries $first and $second, leave notice $leave"
fi
need "$logs/hall.log" "RECV exit code=2 .*user=10001 .*broken=0 " "the exit report for a player who left"
if grep -q "result=failed" "$player"; then
  complain "the journey found faults: $(grep 'result=failed' "$player" | tr '\n' ';')"
fi
if grep -q "^leave hands=" "$player"; then
  complain "the player had to close the window again: the answered box did not close it"
fi

check_nothing_runs "$work"
((fail == 0)) && rm -rf "$work"
exit "$fail"
