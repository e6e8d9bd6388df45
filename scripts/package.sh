#!/usr/bin/env bash
# Builds the Debian packages from debian/ with dpkg-buildpackage, into build-package/:
#   zhuoyu_<version>_<arch>.deb       the game, in /usr/games
#   zhuoyu-data_<version>_all.deb     its data, pictures, sounds and cut font, in /usr/share/games/zhuoyu
# (and the debug symbols). The sources are copied to build-package/ first, so nothing is
# written into the work tree or beside it. The build is reproducible: SOURCE_DATE_EPOCH
# comes from debian/changelog, and two builds give the same bytes. Then lintian
# (--pedantic, no error and no warning) and hardening-check judge the result.
# Install with
#   sudo apt-get install ./build-package/zhuoyu_*.deb ./build-package/zhuoyu-data_*.deb
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
./scripts/setup.sh dpkg-dev debhelper devscripts lintian
dpkg-checkbuilddeps

version="$(dpkg-parsechangelog -SVersion)"
SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -STimestamp)"
export SOURCE_DATE_EPOCH
out="$here/build-package"
src="$out/zhuoyu-$version"
rm -rf "$out"
mkdir -p "$src"
# what the repository holds (tracked, or new and not ignored), as it is in the work tree
if git -C "$here" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$here" ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$src"
else
  tar --exclude='./build*' --exclude=./.cache -cf - . | tar -xf - -C "$src"
fi

(cd "$src" && dpkg-buildpackage -b -us -uc -j"${JOBS:-$(nproc)}")

changes="$(ls "$out"/zhuoyu_"$version"_*.changes)"
echo "packages:"
ls -1 "$out"/*.deb
for deb in "$out"/zhuoyu_*.deb "$out"/zhuoyu-data_*.deb; do
  dpkg-deb --field "$deb" Package Version Architecture Installed-Size Depends
done

# every tag shown, info and pedantic ones too; only errors and warnings fail
lintian --display-info --pedantic --display-experimental --info --fail-on error,warning "$changes"
check="$(mktemp -d)"
trap 'rm -rf "$check"' EXIT
dpkg-deb -x "$(ls "$out"/zhuoyu_"$version"_*.deb)" "$check"
bin="$check/usr/games/zhuoyu"
# Debian 12's C start files (crt1.o, crti.o) carry no CET mark, so no program linked
# there has one (Debian's own /usr/bin/ssh fails that check alike); the game's own code
# is built with -fcf-protection all the same, as its endbr64 landing pads show.
hardening-check --nocfprotection "$bin"
pads="$(objdump -d "$bin" | grep -c endbr64 || true)"
echo "control-flow landing pads in the game's code: $pads"
[ "$pads" -gt 0 ]
