#!/usr/bin/env bash
# Installs the built package into a clean Debian 12 root and runs the installed game's
# screenshot run there, headless. ROOT is made with debootstrap when it does not exist
# (use a folder outside the repository, e.g. under /tmp). Needs root.
#   ./scripts/check_package.sh ROOT
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
root="${1:?usage: check_package.sh ROOT}"
deb="$(ls "$here"/build-package/zhuoyu_*.deb 2>/dev/null | head -n 1)"
[ -n "$deb" ] || { echo "check: no package; run ./scripts/package.sh first" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "check: needs root (debootstrap, chroot)" >&2; exit 1; }

if [ ! -x "$root/usr/bin/apt-get" ]; then
  command -v debootstrap >/dev/null || { apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y debootstrap; }
  debootstrap --variant=minbase bookworm "$root"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
name="$(basename "$deb")"
mount --bind /proc "$root/proc"
trap 'umount "$root/proc"' EXIT

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
in_root apt-get update -q
in_root sh -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./$name"
in_root zhuoyu --version

log="$root/tmp/capture.log"
rm -rf "$root/tmp/zhuoyu-user"
in_root env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZHUOYU_USER_DIR=/tmp/zhuoyu-user \
  zhuoyu --capture-all >"$log" 2>&1 || { tail -n 20 "$log"; echo "check: the capture run failed" >&2; exit 1; }
ok="$(grep -c ' err=0$' "$log" || true)"
bad="$(grep ' err=' "$log" | grep -vc ' err=0$' || true)"
shots="$(ls "$root/tmp/zhuoyu-user/shots" | wc -l)"
echo "check: capture in the clean root: $ok err=0 lines, $bad failed, $shots pictures"
[ "$ok" -eq 36 ] && [ "$bad" -eq 0 ]
