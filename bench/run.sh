#!/usr/bin/env bash
# Builds zrv and measures one livedetect call with 1, 10 and 50 MiB images
# against the local stand-in service, and the start-up of `zrv --version`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build >/dev/null
/usr/bin/python3 bench/measure.py build/zrv
