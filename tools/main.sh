#!/usr/bin/env bash
# Installs what is missing, builds the release and runs the main job: the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"
build/release/bench/kelvane_bench "$@"
