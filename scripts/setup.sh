#!/usr/bin/env bash
# Installs what zrv needs to build and test, from Debian's packages.
set -euo pipefail
packages=(
  g++ cmake make pkg-config git
  libgrpc-dev protobuf-compiler libprotobuf-dev libssl-dev liburiparser-dev
  libgtest-dev
  # the stand-in services of the tests and the demo, and the token check
  python3 python3-grpcio python3-h2 python3-jwt openssl
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
