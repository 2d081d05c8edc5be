#!/usr/bin/env bash
# Installs what is missing, builds (Release with assertions, then ASan+UBSan, then TSan over
# the foundation and the product) and runs the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc)
# Allocation-failure tests need the sanitizers to hand back null instead of aborting.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
run() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}
run build/release -DCMAKE_BUILD_TYPE=Release -DKELVANE_ASSERTIONS=ON
if [ "${KELVANE_SKIP_SANITIZE:-0}" != 1 ]; then
  run build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_SANITIZE=ON -DKELVANE_BENCH=OFF
  # ThreadSanitizer over the suites whose threads share state: the foundation's threads and
  # locks, the product's group members on their own audio threads, the built plug-in
  # driven through its host entries from a host's threads, the window system's posts
  # and force-execute thread, the meters an audio thread feeds while the GUI paints, and the
  # X11 presenter's connection thread. The x11 suites start a private Xvfb display of their
  # own (tools/install-deps.sh installs it).
  cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_TSAN=ON -DKELVANE_BENCH=OFF
  mapfile -t tsan_targets < <(ninja -C build/tsan -t targets all | sed -n 's/^\(test_\(foundation\|product\|plugin_threads\|windowing\|graphs\|x11\)_[A-Za-z0-9_]*\): phony$/\1/p')
  cmake --build build/tsan -j "$jobs" --target "${tsan_targets[@]}"
  TSAN_OPTIONS=allocator_may_return_null=1:halt_on_error=1 ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L '^(foundation|product|plugin_threads|windowing|graphs|x11)$'
fi
