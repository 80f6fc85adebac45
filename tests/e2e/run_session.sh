#!/usr/bin/env bash
# One whole session through scripts/run, as a newcomer would start it, checked
# from what it leaves behind: the server's and the hall's logs, a screenshot
# that is a real picture, the advert pane showing the page of the run's web
# server, and no process of the session left running.
# Arguments: the script, the build folder whose programs it runs, the seconds
# and the picture comparer.
set -euo pipefail
run=$1
build=$2
seconds=${3:-20}
compare=${4:-$build/tests/qorv_compare_pictures}
# The band of the advert page's banner (res/web/advert/banner.bmp): a colour
# nothing else of the client shows, on three rows of 200 pixels.
banner_colour=f6d86a
banner_pixels=400

shots=$(mktemp -d "${TMPDIR:-/tmp}/qorv-e2e-shots.XXXXXX")
source "$(dirname "$0")/session_checks.sh"
run_and_check 7 --seconds "$seconds" --seed 7 --shots "$shots" --build-dir "$build"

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

# The advert pane returns from the player list to its page after its switch
# time (10 s): a later screenshot of the window shows the page's banner.
need "$logs/web.log" "target=/advert/window/[0-9]+/zq.htm status=200" "the advert page asked for"
need "$logs/web.log" "target=/advert/banner.bmp status=200" "the banner asked for"
shown=""
while IFS= read -r picture; do
  if "$compare" --count "$picture" "$banner_colour" "$banner_pixels" >/dev/null; then
    shown=$picture
    break
  fi
done < <(find "$shots" -name 'shot-*.png' -size +0 | sort -r)
[[ -n $shown ]] || complain "no screenshot shows the advert page's banner (colour $banner_colour)"

# Nothing of the session runs on.
check_nothing_runs "$work"

if ((fail == 0)); then
  rm -rf "$shots" "$work"
fi
exit "$fail"
