#!/usr/bin/env bash
# The Windows build played under Wine in a virtual X display with a window manager:
#  1. the portable zip, unpacked into a folder whose path has Chinese characters and
#     spaces, runs its screenshot run (every shot err=0) and its pictures match the
#     desktop's layout;
#  2. a first day is played with real keys and clicks (xdotool) to the settlement, the
#     window is closed, the game started again and the saved day continued;
#  3. the game is killed (kill -9) during saves, and the save and its backup always read;
#  4. the installer installs per user with its Start-menu entry and uninstalls, leaving
#     the player's saves.
# Usage: tests/windows/wine_test.sh BUILD_DIR (build-windows, after `windows.sh package`).
# Prints "WINE_TEST_OK" at the end; any failed check ends it with status 1.
set -euo pipefail
skip() { echo "wine_test: skipped: $*"; exit 77; }
[ -d "${1:?usage: wine_test.sh BUILD_DIR}" ] || skip "no Windows build at $1 (scripts/windows.sh package)"
ls "$1"/zhuoyu-*-windows-x64.zip >/dev/null 2>&1 || skip "no zip in $1 (scripts/windows.sh package)"
for tool in wine wineserver Xvfb openbox xdotool import compare unzip python3; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing (scripts/windows.sh test installs it)"
done
build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/zhuoyu-wine.XXXXXX")"
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
display_pids=()

fail() { echo "wine_test: FAIL: $*" >&2; exit 1; }
cleanup() {
  wineserver -k 2>/dev/null || true
  for p in "${display_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

zip_file="$(ls -1 "$build"/zhuoyu-*-windows-x64.zip | tail -n 1)"
setup_file="$(ls -1 "$build"/zhuoyu-*-windows-x64-setup.exe | tail -n 1)"

# A display of our own with a window manager, as a player's desktop has.
for n in $(seq 70 99); do
  [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 &
display_pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
display_pids+=($!)

echo "wine_test: a fresh Wine prefix"
wineboot -i >/dev/null 2>&1 || true
user_dir="$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming | head -n 1)/灼语食堂"
save="$user_dir/zhuoyu_save.json"

# ---- 1. the zip from a folder with Chinese characters and spaces ----
game_dir="$scratch/游戏 文件夹"
mkdir -p "$game_dir"
(cd "$game_dir" && unzip -q "$zip_file")
exe="$(ls -1d "$game_dir"/zhuoyu-*/zhuoyu.exe)"
echo "wine_test: the screenshot run from $(dirname "${exe#"$scratch"/}")"
(cd "$(dirname "$exe")" && timeout 600 wine zhuoyu.exe --capture-all) >"$scratch/capture.log" 2>&1 ||
  fail "the screenshot run ended with $? ($(tail -n 3 "$scratch/capture.log"))"
shots=$(grep -c '^CAPTURE .* err=0' "$scratch/capture.log" || true)
bad=$(grep '^CAPTURE ' "$scratch/capture.log" | grep -vc ' err=0' || true)
grep -q '^CAPTURE_DONE' "$scratch/capture.log" || fail "no CAPTURE_DONE"
[ "$shots" -ge 36 ] && [ "$bad" -eq 0 ] || fail "$shots shots err=0, $bad failed"
echo "wine_test: $shots shots, err=0"
[ ! -e "$save" ] || fail "the screenshot run left a save behind"

# The same run on the desktop build (software renderer, no display) for the layout.
native="${ZHUOYU_NATIVE_BUILD:-$here/build-play}"
if [ -x "$native/zhuoyu" ]; then
  mkdir -p "$scratch/native"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZHUOYU_USER_DIR="$scratch/native" \
    timeout 300 "$native/zhuoyu" --capture-all >/dev/null 2>&1 || fail "the desktop screenshot run failed"
  # still screens only: what moves (steam, a fading bubble) is caught at another moment under Wine
  for shot in 01_title 12_settlement 14_shop_staff 15_shop_equip 17_pause 37_help; do
    # pixels that differ by more than a tenth of the range: glyph edges at most
    diff=$(compare -metric AE -fuzz 10% "$user_dir/shots/$shot.png" "$scratch/native/shots/$shot.png" null: 2>&1 || true)
    diff="${diff%% *}"
    [ "${diff%.*}" -lt 9216 ] || fail "$shot differs from the desktop's in $diff pixels"
    echo "wine_test: $shot like the desktop's ($diff pixels of 921600 differ)"
  done
else
  echo "wine_test: no desktop build at $native: layout comparison skipped"
fi

# ---- 2. a first day by real input ----
window_id() {
  local id
  for _ in $(seq 300); do
    id="$(xdotool search --onlyvisible --name '灼语食堂' 2>/dev/null | head -n 1 || true)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
# Clicks a point of the 1280 × 720 logical screen, letterboxed into the window as the game does.
click() {
  local id="$1" x="$2" y="$3" w h
  eval "$(xdotool getwindowgeometry --shell "$id")"
  w=$WIDTH h=$HEIGHT
  read -r px py < <(awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" 'BEGIN {
    s = w / 1280 < h / 720 ? w / 1280 : h / 720
    printf "%d %d\n", (w - 1280 * s) / 2 + x * s, (h - 720 * s) / 2 + y * s }')
  xdotool mousemove --window "$id" "$px" "$py" click 1
}
key() { xdotool key --window "$1" "${@:2}"; }
save_day() {
  python3 - "$save" <<'PY' 2>/dev/null || echo 0
import json, sys
print(int(json.load(open(sys.argv[1], encoding="utf-8")).get("day", 0)))
PY
}
shot() { import -window root "$scratch/$1.png" && cp "$scratch/$1.png" "$build/wine_$1.png"; }
# The window manager's close (Alt+F4), as a player closes a window.
close_window() {
  xdotool windowactivate --sync "$win" key alt+F4 2>/dev/null || true
  for _ in $(seq 150); do kill -0 "$game_pid" 2>/dev/null || return 0; sleep 0.1; done
}
start_game() {
  (cd "$(dirname "$exe")" && exec wine zhuoyu.exe "$@") >>"$scratch/play.log" 2>&1 &
  game_pid=$!
  disown "$game_pid"   # killed on purpose below; no job notice for it
  win="$(window_id)" || fail "no window"
  sleep 2   # the title fades in
}

echo "wine_test: a first day with real input"
start_game
shot title
click "$win" 640 338            # 新游戏
sleep 1.5
key "$win" Escape               # skip chapter 1
sleep 1.5
key "$win" Return; sleep 0.3    # the day's card: 开门营业 (the first press may only show the ring)
key "$win" Return
sleep 1
# Every customer: a reply, 开始做菜, the basket's first item, then the next step again and
# again (cut, into the wok, out, plate, serve); a dish without every ingredient still sells.
# Each key waits until the day is still open, so none reaches the settlement.
day_key() { [ "$(save_day)" -ge 2 ] && return 1; key "$win" "$1"; sleep "$2"; }
for _ in $(seq 400); do
  day_key 1 0.1 && day_key space 0.2 && day_key 1 0.1 || break
  for _ in 1 2 3 4 5 6; do day_key space 0.25 || break 2; done
done
[ "$(save_day)" -ge 2 ] || fail "the first day did not reach its settlement"
sleep 1
shot settlement
echo "wine_test: the day closed and was saved as day $(save_day)"
close_window
kill -0 "$game_pid" 2>/dev/null && fail "the window closed but the game goes on"
[ "$(save_day)" -eq 2 ] || fail "closing the window changed the save's day to $(save_day)"

start_game
click "$win" 640 414            # 继续游戏
sleep 2
key "$win" Return; sleep 0.3    # day 2's card: 开门营业 (the first press may only show the ring)
key "$win" Return
sleep 2
shot continued
[ "$(save_day)" -eq 2 ] || fail "continuing did not play the saved day 2 (the save says day $(save_day))"
echo "wine_test: continued the saved day 2"
close_window

# ---- 3. killed during saves ----
readable() {
  python3 - "$1" <<'PY'
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
assert isinstance(d, dict) and int(d["day"]) >= 1
PY
}
kills=0
for delay in 0.05 0.15 0.3 0.5 0.8 1.2; do
  start_game
  click "$win" 640 414          # 继续游戏 writes, and so does the day's opening
  key "$win" Return; key "$win" Return
  sleep "$delay"
  pid="$(pgrep -f 'zhuoyu.exe' | head -n 1 || true)"
  [ -n "$pid" ] && kill -9 "$pid" && kills=$((kills + 1))
  wineserver -k 2>/dev/null || true
  readable "$save" || fail "the save did not read after a kill $delay s into a save"
  [ ! -e "$save.bak" ] || readable "$save.bak" || fail "the backup did not read after a kill"
done
echo "wine_test: $kills kills during saves, the save and its backup read every time"

# ---- 4. the installer ----
echo "wine_test: the installer"
wine "$setup_file" /S >/dev/null 2>&1 || fail "the installer failed"
installed="$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Local/Programs/zhuoyu | head -n 1)"
[ -f "$installed/zhuoyu.exe" ] || fail "nothing installed in the user's programs folder"
ls "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/灼语食堂.lnk >/dev/null 2>&1 ||
  fail "no Start-menu entry"
version="$(cd "$installed" && wine zhuoyu.exe --version 2>/dev/null | tr -d '\r')"
[[ "$version" == zhuoyu\ * ]] || fail "the installed game answers '$version'"
wine "$installed/uninstall.exe" /S >/dev/null 2>&1 || true
for _ in $(seq 100); do [ -e "$installed/zhuoyu.exe" ] || break; sleep 0.1; done
[ ! -e "$installed/zhuoyu.exe" ] || fail "the uninstaller left the game"
readable "$save" || fail "the uninstaller took the player's save"
echo "wine_test: installed ($version) and uninstalled; the save stays"
echo "WINE_TEST_OK"
