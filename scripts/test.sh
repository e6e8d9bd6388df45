#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
./scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)"
./scripts/fuzz.sh
./scripts/sanitize_days.sh
# content mutants for a few seconds: a run that tries nothing fails
./build/tools/content_mutants --seconds "${MUTANT_SECONDS:-5}" --jobs 4
ctest --preset default -j"$(nproc)"
# The frame benchmark walks every real screen once in a real window; only whether it
# gets through counts.
if [ -n "${DISPLAY:-}" ]; then
  ./build/tools/bench_frame --smoke >/dev/null
else
  xvfb-run -a -s "-screen 0 1920x1080x24" ./build/tools/bench_frame --smoke >/dev/null
fi
