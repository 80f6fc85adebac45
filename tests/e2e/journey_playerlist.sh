#!/usr/bin/env bash
# The player list through the display's input, before any hand: a click on
# a row puts the name into the chat input, a click below the rows keeps what
# the input shows, a double click asks the hall for the player's details, a
# right click opens the player's menu with its items (closed by Escape), a
# right click below the rows opens none, and the own row's menu has calling
# greyed and its name item puts the own name into the input.
# Arguments: the script, the build folder.
set -euo pipefail
run=$1
build=$2
seed=5

source "$(dirname "$0")/session_checks.sh"
run_and_check "$seed" --journey playerlist --seed "$seed" --headless --build-dir "$build"

player="$logs/player.log"
need "$player" "^start mode=journey journey=playerlist " "the player list journey"
need "$player" "^journey playerlist rows=4 users=10001,20001,20002,20003 result=ok$" \
  "the list shows the four seated players in chair order"
need "$player" "^click what=row " "a click on a row"
need "$player" "^journey playerlist click=row input=expected .*result=ok$" "the clicked row's name in the chat input"
need "$player" "^journey playerlist typed input=expected .*result=ok$" "a word typed behind the name"
need "$player" "^click what=list-empty " "a click below the rows"
need "$player" "^journey playerlist click=empty input=expected .*result=ok$" \
  "the chat input keeps what it showed after a click below the rows"
need "$player" "^click what=row-double .*button=double$" "a double click on a row"
# The double click asked the hall about that user, for the main window.
double=$(sed -n 's/^journey playerlist row-double=[0-9]* \(user=[0-9]* main=[0-9]*\)$/\1/p' "$player" | head -n 1)
if [[ -z $double ]]; then
  complain "the journey names no double-clicked user"
else
  user=${double#user=}
  user=${user%% *}
  main=${double##*main=}
  need "$logs/hall.log" "RECV message=4360 wparam=$main lparam=$user$" "the hall asked for user $user's details"
fi
need "$player" "^click what=row-menu .*button=right$" "a right click on a row"
need "$player" "^journey playerlist menu=shown items=10 at=click name=ok default=ok figures=ok order=ok call=enabled look=grey result=ok$" \
  "the player's menu with its items"
need "$player" "^key code=27 result=ok$" "Escape pressed"
need "$player" "^journey playerlist menu=closed by=escape result=ok$" "the menu closed by Escape"
need "$player" "^click what=list-empty-menu .*button=right$" "a right click below the rows"
need "$player" "^journey playerlist menu-below-rows=none result=ok$" "no menu for a right click on no row"
need "$player" "^journey playerlist own-menu=shown call=grey result=ok$" "the own row's menu with calling greyed"
need "$player" "^click what=menu-name " "the name item chosen"
need "$player" "^journey playerlist menu=name input=expected .*result=ok$" "the own name in the chat input"
need "$player" "^journey playerlist done$" "the journey's end"
if grep -q "result=failed" "$player"; then
  complain "the journey found faults: $(grep 'result=failed' "$player" | tr '\n' ';')"
fi

check_nothing_runs "$work"
((fail == 0)) && rm -rf "$work"
exit "$fail"
