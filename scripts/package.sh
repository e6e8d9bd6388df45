#!/usr/bin/env bash
# Builds the Debian package build-package/zhuoyu_<version>_<arch>.deb: the optimised game,
# its generated sounds, pictures and icons, the desktop entry, the metainfo and the
# licences; the font comes from fonts-noto-cjk as a dependency. Checks the desktop entry
# and the metainfo with their validators first. Install with
#   sudo apt-get install ./build-package/zhuoyu_*.deb
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
./scripts/setup.sh
cmake --preset package >/dev/null
cmake --build --preset package -j"$(nproc)"
desktop-file-validate packaging/zhuoyu.desktop
appstreamcli validate --no-net build-package/packaging/*.metainfo.xml
rm -f build-package/zhuoyu_*.deb
cpack --preset package
deb="$(ls build-package/zhuoyu_*.deb)"
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends
