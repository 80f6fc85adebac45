#!/usr/bin/env bash
# The journey "hand": a hand played from the hand by clicks on a stacked wall
# (journey_hand.wall), the tiles thrown, the offers answered and the tiles
# of a choice picked by the seeded random player, every kong, peng and chi
# offered taken. Checked from the logs: every kind of meld was laid by the
# client's requests (an exposed, a concealed and an added kong, a peng, a
# chi whose tiles were picked), the server refused none of them, after each
# own action the hand stood in the sort button's order, and on each own turn
# the hand and melds the table showed are those the server's table held
# and every other seat showed 13 tiles.
# Arguments: the script, the build folder.
set -euo pipefail
run=$1
build=$2
# The wall is laid for this seed's dice; the seed also leads the random
# player's throws and picks to the melds (see the wall's comments).
seed=184
here=$(cd "$(dirname "$0")" && pwd)

source "$here/session_checks.sh"
run_and_check "$seed" --journey hand --server-wall "$here/journey_hand.wall" --seed "$seed" --headless \
  --build-dir "$build"

player="$logs/player.log"
server="$logs/server.log"
need "$player" "^start mode=journey journey=hand " "the journey started"
need "$player" "^journey hand what=melds groups=4 tiles=15 result=ok$" "three kongs and a chi on the table"
need "$player" "^journey hand what=end .*result=ok$" "the journey's end with every meld laid"
need "$player" "^action number=[0-9]+ what=pick " "the tiles of the chi picked"
need "$player" "^leave hands=0 close=ok$" "the window closed"

# Every kind of meld, asked for by the client and laid by the server.
need "$server" "GAME REQUEST client=1 chair=0 code=[0-9]+ name=exposed-kong" "the client's exposed kong"
need "$server" "TABLE exposed-kong chair=0 " "the exposed kong laid"
need "$server" "GAME REQUEST client=1 chair=0 code=[0-9]+ name=concealed-kong" "the client's concealed kong"
need "$server" "TABLE concealed-kong chair=0 " "the concealed kong laid"
need "$server" "GAME REQUEST client=1 chair=0 code=[0-9]+ name=added-kong" "the client's added kong"
need "$server" "TABLE added-kong chair=0 " "the added kong laid"
need "$server" "GAME REQUEST client=1 chair=0 code=[0-9]+ name=peng( |$)" "the client's peng"
need "$server" "TABLE peng chair=0 " "the peng laid"
need "$server" "GAME REQUEST client=1 chair=0 code=229030 name=chi( |$)" "the client's chi"
need "$server" "TABLE chi chair=0 " "the chi laid"
need "$server" "GAME NOTIFY client=1 chair=0 code=229190 name=chi-meld" "the chi's meld told to the client"

# Nothing the client asked for was refused.
if grep -E "GAME REFUSED client=1|TABLE refused chair=0" "$server"; then
  complain "the server refused requests of the client (above)"
fi
if grep -E "^refused what=" "$player"; then
  complain "a claim button did nothing however often it was pressed (above)"
fi
# The hand in the sort button's order after every own action.
if grep -E "^(journey hand what=order .*result=failed|order wrong)" "$player"; then
  complain "the own hand stood out of the sort button's order (above)"
fi
# On each own turn every other seat showed 13 tiles.
if grep -E "^tiles wrong " "$player"; then
  complain "another seat showed a wrong count of tiles on an own turn (above)"
fi
# On each own turn the table showed what the server's table held.
mapfile -t shown < <(sed -n 's/^journey hand what=records look=[0-9]* \(hand=.*\)$/\1/p' "$player")
mapfile -t held < <(sed -n 's/^.*TABLE holds chair=0 \(hand=.*\)$/\1/p' "$server")
((${#shown[@]} > 0)) || complain "the journey looked at no own turn"
if [[ ${shown[*]} != "${held[*]}" ]]; then
  complain "the own turns' hands and melds differ from the server's table"
  for ((k = 0; k < ${#shown[@]} || k < ${#held[@]}; ++k)); do
    echo "  turn $((k + 1)): client ${shown[k]:-none}; server ${held[k]:-none}"
  done
fi

check_nothing_runs "$work"
if ((fail == 0)); then
  rm -rf "$work"
fi
exit "$fail"
