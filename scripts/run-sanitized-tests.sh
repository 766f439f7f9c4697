#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer in
# a build folder of its own and runs every test under them: a memory fault,
# undefined behaviour or a leak of the program's own code fails the test that
# meets it. Leaks that the libraries below the program keep to the end are
# suppressed in tests/sanitizers/lsan.supp.
#
#   bash scripts/run-sanitized-tests.sh [BUILD-FOLDER]    (default: build-sanitizers/)
#
# The build folder may lie anywhere. A first build and run take several
# times as long as scripts/run-tests.sh; it is not part of .ci/run.
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD
build=$(realpath -m "${1:-build-sanitizers}")
bash scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
# Whole stacks for every allocation, so that a suppression matches a leak
# only where the library's own code made it.
# The simulated share is preloaded into every test ahead of the sanitizer's
# runtime (it is not instrumented and passes every call on to it), so the
# runtime's check that it comes first is off.
export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:verify_asan_link_order=0
export LSAN_OPTIONS=suppressions=$checkout/tests/sanitizers/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1
QT_QPA_PLATFORM=offscreen TZ=Asia/Shanghai ctest --output-on-failure --parallel "$(nproc)"
