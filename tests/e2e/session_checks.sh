# The checks every whole-client session through scripts/run shares, sourced
# by the session scripts: the server's and the hall's logs say everything
# came up and went down, the client's panels agree with the server's results,
# and no process of the session runs on. Each failed check is one line; the
# script ends with status $fail.
fail=0
complain() { echo "FAILED: $*"; fail=1; }

need() { # file, pattern (extended), what
  grep -qE -- "$2" "$1" || complain "$3 (no '$2' in $(basename "$1"))"
}

# The log folder scripts/run named in its output.
run_logs() { sed -n 's/^scripts\/run: logs in \([^,]*\).*$/\1/p' <<<"$1" | head -n 1; }

check_session() { # logs folder, seed
  local logs=$1 seed=$2
  need "$logs/server.log" "SEED value=$seed$" "the seed reached the server"
  need "$logs/server.log" "GREETING client=1 " "the greeting"
  need "$logs/server.log" "REQUEST client=1 .*code=201001 " "the version check"
  need "$logs/server.log" "REQUEST client=1 .*code=200110 " "the enter request"
  need "$logs/hall.log" "RECV announce window=" "the window's announcement"
  need "$logs/hall.log" "SEND snapshot code=1 .*result=ok answer=1" "the snapshot taken"
  need "$logs/hall.log" "RECV exit code=" "the exit report"
  need "$logs/hall.log" "CLIENT ended exit=0" "the client's clean end"
}

# Runs scripts/run (the script named by $run) with the arguments, prints
# its output and checks the session it leaves with the seed given first;
# sets out to its output and logs and work to its folders.
run_and_check() { # seed, scripts/run's arguments...
  local seed=$1 status=0
  shift
  out=$("$run" "$@" 2>&1) || status=$?
  echo "$out"
  logs=$(run_logs "$out")
  ((status == 0)) || complain "scripts/run ended with status $status"
  [[ -n $logs && -d $logs ]] || { complain "scripts/run named no log folder"; exit 1; }
  work=$(dirname "$logs")
  check_session "$logs" "$seed"
}

# Each settlement panel the player read agrees with the server's result of
# that hand: every chair's points, the drawn hand, the winner's mark.
check_panels() { # logs folder, hands
  local logs=$1 hands=$2 k=0 result panel
  local -a results panels
  mapfile -t results < <(sed -n 's/^.*TABLE result \(hand=.*\)$/\1/p' "$logs/server.log")
  mapfile -t panels < <(grep '^panel ' "$logs/player.log" 2>/dev/null)
  ((${#results[@]} >= hands)) || complain "the server settled ${#results[@]} of $hands hands"
  ((${#panels[@]} >= hands)) || complain "the player read ${#panels[@]} of $hands settlement panels"
  for ((k = 0; k < hands && k < ${#results[@]} && k < ${#panels[@]}; ++k)); do
    result=${results[k]}
    panel=${panels[k]}
    local hand winner points drawn shown_points shown_drawn shown_winners
    hand=$(sed -n 's/^hand=\([0-9]*\) .*/\1/p' <<<"$result")
    winner=$(sed -n 's/.* winner=\(-\{0,1\}[0-9]*\) .*/\1/p' <<<"$result")
    points=$(sed -n 's/.* points=\([-0-9,]*\) .*/\1/p' <<<"$result")
    drawn=0
    grep -q "TABLE drawn hand=$hand$" "$logs/server.log" && drawn=1
    shown_points=$(sed -n 's/.* points=\([-0-9,]*\)$/\1/p' <<<"$panel")
    shown_drawn=$(sed -n 's/.* drawn=\([01]\) .*/\1/p' <<<"$panel")
    shown_winners=$(sed -n 's/.* winners=\([-0-9,]*\) .*/\1/p' <<<"$panel")
    [[ $shown_points == "$points" ]] || complain "hand $hand: the panel shows points $shown_points, the server $points"
    [[ $shown_drawn == "$drawn" ]] || complain "hand $hand: the panel shows drawn=$shown_drawn, the server $drawn"
    if ((drawn == 0 && winner >= 0)) && [[ ,$shown_winners, != *",$winner,"* ]]; then
      complain "hand $hand: the panel marks winners $shown_winners, the server's winner is chair $winner"
    fi
  done
}

check_nothing_runs() { # work folder
  if pgrep -f -- "$1/" >/dev/null; then
    complain "processes of the session still run: $(pgrep -af -- "$1/")"
  fi
}
