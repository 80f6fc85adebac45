#!/usr/bin/env bash
# The operate and control bars, through scripts/run --journey bars on the
# headless display: the settings dialog opened from the operate bar, a voice
# picked and the dialog cancelled, the rules page handed to the shell, a screenshot
# that decodes where the chat line says, the music switched on and off, and
# auto-play in the middle of a hand: on (the client throws for the player),
# off by a click on the table, then the player throws by a click again.
# Checked from the player's log and the server's log, and from the client's
# error output (the hall's), where the shell's stand-in records the pages it
# was asked to open.
# Arguments: the script, the build folder.
set -euo pipefail
run=$1
build=$2
seed=7

source "$(dirname "$0")/session_checks.sh"
run_and_check "$seed" --journey bars --headless --seed "$seed" --build-dir "$build"

player="$logs/player.log"
# What the client writes to its error output reaches the hall's.
client_errors="$logs/hall.err"
need "$player" "^start mode=journey journey=bars " "the bars journey on the headless display's input"

# The settings: owned by the frame, modal, every choice drawn and as the
# game ini's defaults leave them (quick draw on, Mandarin voices); the local
# voices picked clear the Mandarin ones; "取消" closes it and the frame takes
# clicks again.
need "$player" "^click what=operate-settings " "a click on the operate bar's settings button"
need "$player" "^journey bars settings=shown title=设置 owner=main modal=yes checks=1,0,0,1,0 drawn=5/5 result=ok$" \
  "the settings dialog with its five choices"
need "$logs/server.log" "code=200110 .* quick=1 " "the quick draw the dialog shows, as the client entered with it"
need "$player" "^click what=settings-local-voice " "a click on 使用地方话语音"
need "$player" "^journey bars settings-voice=local result=ok$" "the local voices picked in place of Mandarin"
need "$player" "^click what=settings-cancel " "a click on the dialog's 取消"
need "$player" "^journey bars settings=closed frame=enabled result=ok$" "the dialog closed"

# The rules page: the shell was asked to open the game's rules page (no
# browser runs headless, so the shell's stand-in says it could not).
need "$player" "^journey bars rules=clicked result=ok$" "a click on the operate bar's rules button"
need "$client_errors" "^web: could not open http://[^ ]+/rules/Qorv\.html in a browser$" \
  "the rules page handed to the shell"

# The screenshot: a JPEG of the screen where the chat line says.
need "$player" "^click what=screenshot " "a click on 截图"
need "$player" "^journey bars screenshot=[^ ]+[\\/]temp[\\/]Qorv_10001_[0-9]+_[0-9]+\.jpg .* width=[1-9][0-9]* height=[1-9][0-9]* error=- result=ok$" \
  "the screenshot named in the chat, on disk and decoding"

# The music, on and off: the button stays, and the sound side has no
# complaint about the music file.
need "$player" "^journey bars music-click=1 button=shown .*result=ok$" "music switched on by its button"
need "$player" "^journey bars music-click=2 button=shown .*result=ok$" "music switched off by its button"
if grep -qE "^sound: .*default\.mp3" "$client_errors"; then
  complain "the sound side could not play the music: $(grep -E '^sound: .*default\.mp3' "$client_errors" | head -n 1)"
fi

# Auto-play in the middle of the hand: the client throws for the player, a
# click on the table takes the game back, the player throws by a click.
need "$player" "^click what=autoplay " "a click on 托管"
need "$player" "^journey bars autoplay=on result=ok$" "auto-play on"
need "$player" "^journey bars autoplay=plays discards=[2-9] result=ok$" "the client throwing for the player"
need "$player" "^click what=table " "a click on the table"
need "$player" "^journey bars autoplay=off result=ok$" "auto-play off"
need "$player" "^journey bars play-on=clicks result=ok$" "the player throwing by a click again"
if grep -q "^journey bars .*result=failed" "$player"; then
  complain "the journey saw something wrong: $(grep '^journey bars .*result=failed' "$player" | head -n 1)"
fi
# The server heard more own discards than the player clicked tiles: the rest
# were auto-play's.
discards=$(grep -c "GAME REQUEST client=1 chair=0 code=221080 name=discard" "$logs/server.log" || true)
clicked=$(grep -c "^click what=tile " "$player" || true)
((discards >= clicked + 2)) ||
  complain "the server heard $discards own discards for $clicked clicked tiles; auto-play threw none or one"
((clicked >= 2)) || complain "the player threw $clicked tiles by clicks (before and after auto-play)"

check_nothing_runs "$work"
if ((fail == 0)); then
  rm -rf "$work"
fi
exit "$fail"
