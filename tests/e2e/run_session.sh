#!/usr/bin/env bash
# One whole session through scripts/run, as a newcomer would start it, checked
# from what it leaves behind: the server's and the hall's logs, a screenshot
# that is a real picture, and no process of the session left running.
# Arguments: the script, the build folder whose programs it runs, the seconds.
set -euo pipefail
run=$1
build=$2
seconds=${3:-20}

shots=$(mktemp -d "${TMPDIR:-/tmp}/qorv-e2e-shots.XXXXXX")
status=0
out=$("$run" --seconds "$seconds" --seed 7 --shots "$shots" --build-dir "$build" 2>&1) || status=$?
echo "$out"
logs=$(sed -n 's/^scripts\/run: logs in \(.*\)$/\1/p' <<<"$out" | head -n 1)
fail=0
complain() { echo "FAILED: $*"; fail=1; }
((status == 0)) || complain "scripts/run ended with status $status"
[[ -n $logs && -d $logs ]] || { complain "scripts/run named no log folder"; exit 1; }
work=$(dirname "$logs")

need() { # file, pattern (extended), what
  grep -qE -- "$2" "$1" || complain "$3 (no '$2' in $(basename "$1"))"
}
need "$logs/server.log" "SEED value=7$" "the seed reached the server"
need "$logs/server.log" "GREETING client=1 " "the greeting"
need "$logs/server.log" "REQUEST client=1 .*code=201001 " "the version check"
need "$logs/server.log" "REQUEST client=1 .*code=200110 " "the enter request"
need "$logs/hall.log" "RECV announce window=" "the window's announcement"
need "$logs/hall.log" "SEND snapshot code=1 .*result=ok answer=1" "the snapshot taken"
need "$logs/hall.log" "RECV exit code=" "the exit report"
need "$logs/hall.log" "CLIENT ended exit=0" "the client's clean end"

# The first screenshot: a PNG file with a width and a height.
shot=$(find "$shots" -name 'shot-*.png' -size +0 | sort | head -n 1) || true
if [[ -z $shot ]]; then
  complain "no screenshot in $shots"
else
  signature=$(od -An -tx1 -N8 "$shot" | tr -d ' \n')
  size=$(od -An -tu1 -j16 -N8 "$shot" | tr -s ' ')
  [[ $signature == 89504e470d0a1a0a ]] || complain "$shot is not a PNG file"
  read -r w3 w2 w1 w0 h3 h2 h1 h0 <<<"$size"
  ((((w3 << 24) | (w2 << 16) | (w1 << 8) | w0) > 0 && ((h3 << 24) | (h2 << 16) | (h1 << 8) | h0) > 0)) ||
    complain "$shot has no pixels"
fi

# Nothing of the session runs on.
if pgrep -f -- "$work/" >/dev/null; then
  complain "processes of the session still run: $(pgrep -af -- "$work/")"
fi

if ((fail == 0)); then
  rm -rf "$shots" "$work"
fi
exit "$fail"
