#!/usr/bin/env bash
# Installs what is missing, builds the optimised game and its generated assets (no tests or
# benchmarks, so the first start is quick), and starts it. Extra arguments go to the game.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
./scripts/setup.sh
cmake --preset play >/dev/null
cmake --build --preset play -j"$(nproc)"
exec ./build-play/zhuoyu "$@"
