#!/usr/bin/env bash
# Sets up the machine, builds zrv and runs every test.
# Usage: scripts/test.sh            the normal build, in build/
#        scripts/test.sh --sanitize  AddressSanitizer and UBSan, in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [[ ${1:-} == --sanitize ]]; then
  dir=build-sanitize
  bash scripts/build.sh "$dir" -DZRV_SANITIZE=ON
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  dir=build
  bash scripts/build.sh "$dir"
fi
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" --timeout 300
