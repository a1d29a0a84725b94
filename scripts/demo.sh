#!/usr/bin/env bash
# Sets up the machine, builds zrv, starts the local stand-in service and runs
# zrv against it: help, a health check, and a livedetect call with the sample
# image.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build >/dev/null

work=$(mktemp -d)
service_pid=
cleanup() {
  [[ -n $service_pid ]] && kill "$service_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

/usr/bin/python3 scripts/canned_service.py "$work/config.json"
/usr/bin/python3 tests/server/fake_service.py --config "$work/config.json" --log /dev/null \
  >"$work/service.out" &
service_pid=$!
for _ in $(seq 100); do grep -q ready "$work/service.out" 2>/dev/null && break; sleep 0.1; done
port=$(awk '$1 == "port" {print $2}' "$work/service.out")
host="http://localhost:$port"
key=$(openssl rand -base64 64 | tr -d '\n')

# Shows each command as typed, the key by name only.
run() {
  local shown="$*"
  printf '\n$ %s\n' "${shown//"$key"/\$ZRV_KEY}"
  "$@"
}
run ./build/zrv --help
run ./build/zrv healthcheck --host "$host" -v detailed
run ./build/zrv livedetect --host "$host" --clientid demo-client --key "$key" samples/face.png -v detailed
