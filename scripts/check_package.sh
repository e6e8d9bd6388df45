#!/usr/bin/env bash
# Installs the packages that scripts/package.sh built into a clean Debian 12 root and
# checks the installed game there, without a display:
#  - the autopkgtest (debian/tests/capture-run): the screenshot run, every shot err=0 (36 and more);
#  - its peak resident size against the same run of the package's own build tree,
#    at most 1.3 times as much;
#  - the same run on SDL's disk audio driver: the sound that was mixed is not silence;
#  - a purge leaves nothing of the game behind.
# ROOT is made with debootstrap when it does not exist (use a folder outside the
# repository, e.g. under /tmp). Needs root.
#   ./scripts/check_package.sh ROOT
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
root="${1:?usage: check_package.sh ROOT}"
out="$here/build-package"
game="$(ls "$out"/zhuoyu_*_*.deb 2>/dev/null | grep -v dbgsym | head -n 1 || true)"
data="$(ls "$out"/zhuoyu-data_*_all.deb 2>/dev/null | head -n 1 || true)"
[ -n "$game" ] && [ -n "$data" ] || { echo "check: no packages; run ./scripts/package.sh first" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "check: needs root (debootstrap, chroot)" >&2; exit 1; }
tree="$(ls -d "$out"/zhuoyu-*/obj-*/ 2>/dev/null | head -n 1 || true)"
[ -x "$tree/zhuoyu" ] || { echo "check: no build tree in $out; run ./scripts/package.sh first" >&2; exit 1; }

need=()
command -v debootstrap >/dev/null || need+=(debootstrap)
[ -x /usr/bin/time ] || need+=(time)
if [ "${#need[@]}" -gt 0 ]; then
  apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y "${need[@]}"
fi
if [ ! -x "$root/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$root"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/tmp/zhuoyu-check"
cp "$game" "$data" "$here/debian/tests/capture-run" "$root/tmp/zhuoyu-check/"
mount --bind /proc "$root/proc"
trap 'umount "$root/proc"' EXIT

in_root=(chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root)
in_root() { "${in_root[@]}" "$@"; }
in_root apt-get update -q
in_root sh -c "cd /tmp/zhuoyu-check && DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./$(basename "$game") ./$(basename "$data")"

# peak resident size in KiB of a command and everything it started
peak() { /usr/bin/time -f '%M' -o "$1" "${@:2}"; }

echo "check: the autopkgtest in the clean root"
rm -rf "$root/tmp/zhuoyu-check/run"
mkdir -p "$root/tmp/zhuoyu-check/run"
peak "$out/rss-installed" "${in_root[@]}" AUTOPKGTEST_TMP=/tmp/zhuoyu-check/run /tmp/zhuoyu-check/capture-run

echo "check: the same run from the build tree"
scratch="$(mktemp -d)"
trap 'umount "$root/proc"; rm -rf "$scratch"' EXIT
peak "$out/rss-build-tree" env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZHUOYU_USER_DIR="$scratch/user" \
  "$tree/zhuoyu" --capture-all >"$scratch/capture.log" 2>&1 || { tail -n 20 "$scratch/capture.log"; exit 1; }
installed="$(cat "$out/rss-installed")"
built="$(cat "$out/rss-build-tree")"
echo "check: peak resident size: installed $installed KiB, build tree $built KiB" \
  "($(awk -v a="$installed" -v b="$built" 'BEGIN { printf "%.2f", a / b }')×)"
[ $((installed * 10)) -le $((built * 13)) ] || { echo "check: the installed game takes over 1.3× the build tree's memory" >&2; exit 1; }

echo "check: the sound the installed game mixes"
rm -rf "$root/tmp/zhuoyu-check/disk"
in_root env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/tmp/zhuoyu-check/audio.raw \
  ZHUOYU_USER_DIR=/tmp/zhuoyu-check/disk zhuoyu --capture-all >"$scratch/disk.log" 2>&1 ||
  { tail -n 20 "$scratch/disk.log"; echo "check: the capture run on disk audio failed" >&2; exit 1; }
grep '^\[AudioManager\]' "$scratch/disk.log"
bytes="$(stat -c %s "$root/tmp/zhuoyu-check/audio.raw")"
loud="$(tr -d '\000' <"$root/tmp/zhuoyu-check/audio.raw" | wc -c)"
echo "check: $bytes bytes mixed, $loud of them not zero"
[ "$loud" -gt $((bytes / 100)) ] || { echo "check: the installed game played no sound" >&2; exit 1; }

echo "check: purge"
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q zhuoyu zhuoyu-data
left="$(in_root sh -c 'ls -d /usr/games/zhuoyu /usr/share/games/zhuoyu /usr/share/doc/zhuoyu* 2>/dev/null' || true)"
[ -z "$left" ] || { echo "check: left after the purge: $left" >&2; exit 1; }
echo "check: all good"
