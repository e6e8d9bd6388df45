#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and the sanitizers and runs each for a short
# while over its corpus. Skipped when clang or its fuzzer runtime is not installed
# (Debian: clang, libclang-rt-14-dev). FUZZ_SECONDS sets the time per target.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
seconds="${FUZZ_SECONDS:-20}"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not installed, skipped"
  exit 0
fi
runtime="$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null || true)"
if [ ! -f "$runtime" ]; then
  echo "fuzz: libFuzzer runtime not installed, skipped"
  exit 0
fi

targets=()
for src in fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$src" .cpp)")
done

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" --target "${targets[@]}" >/dev/null

for t in "${targets[@]}"; do
  short="${t%_fuzz}"
  work="build-fuzz/corpus/$short"
  mkdir -p "$work"
  dict=()
  [ -f "fuzz/$short.dict" ] && dict=(-dict="fuzz/$short.dict")
  log="build-fuzz/$t.log"
  if ! "./build-fuzz/fuzz/$t" "$work" "fuzz/corpus/$short" "${dict[@]}" \
        -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="build-fuzz/$t-" >"$log" 2>&1; then
    echo "fuzz: $t FAILED (see $log)"
    tail -n 40 "$log"
    exit 1
  fi
  execs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
  echo "fuzz: $t ok, $execs runs in ${seconds}s"
done
