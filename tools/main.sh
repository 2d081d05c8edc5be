#!/usr/bin/env bash
# Installs what is missing, builds the release and runs the main job: the demo multi-track
# rendered through the plug-in by the command-line host, one instance per track.
# `tools/main.sh --bench` runs the benchmarks instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"
if [ "${1:-}" = "--bench" ]; then
  shift
  exec build/release/bench/kelvane_bench "$@"
fi
mkdir -p build/demo
build/release/tools/make-demo-multitrack/make-demo-multitrack --output build/demo
build/release/tools/kelvane-host/kelvane-host --plugin build/release/RKelvane.so \
  --output build/demo/aligned --quiet build/demo/mic-*.wav
echo "Rendered tracks: build/demo/aligned/"
