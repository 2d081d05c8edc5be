#!/usr/bin/env bash
# Installs what is missing, builds (Release with assertions, then ASan+UBSan) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc)
run() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}
run build/release -DCMAKE_BUILD_TYPE=Release -DKELVANE_ASSERTIONS=ON
if [ "${KELVANE_SKIP_SANITIZE:-0}" != 1 ]; then
  run build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_SANITIZE=ON -DKELVANE_BENCH=OFF
fi
