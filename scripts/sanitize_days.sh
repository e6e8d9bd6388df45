#!/usr/bin/env bash
# Builds the game with clang's float-cast-overflow and undefined-behaviour checks (a
# real converted to a whole number out of its range aborts) and plays a few whole days
# headless through the main screen with the soak player. Skipped without clang.
# SANITIZE_DAYS sets the number of days.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
days="${SANITIZE_DAYS:-5}"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "sanitize_days: clang++ not installed, skipped"
  exit 0
fi
cmake --preset floatcast >/dev/null
cmake --build --preset floatcast -j"$(nproc)" --target soak_days >/dev/null
log="build-floatcast/soak_days.log"
if ! UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy \
     ./build-floatcast/tools/soak_days --days "$days" --every "$days" >"$log" 2>&1; then
  echo "sanitize_days: FAILED (see $log)"
  tail -n 40 "$log"
  exit 1
fi
if grep -q "runtime error" "$log"; then
  echo "sanitize_days: a sanitizer reported (see $log)"
  grep -m 5 "runtime error" "$log"
  exit 1
fi
echo "sanitize_days: $days days played clean"
