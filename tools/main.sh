#!/usr/bin/env bash
# Installs what is missing, builds the release and runs the main job: the demo multi-track
# aligned through the plug-in's editors by kelvane-align, one instance per track, and the log.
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
build/release/tools/make-demo-multitrack/make-demo-multitrack --output build/demo
build/release/tools/kelvane-align/kelvane-align --output build/demo/aligned build/demo/mic-*.wav
