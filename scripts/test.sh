#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless: the whole
# suite with AddressSanitizer and UndefinedBehaviorSanitizer, a release build
# that fails on any warning, a bounded fuzzing run, the benchmarks, and the
# whole suite in the normal build, once against Qt 5 and once against Qt 6.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${TEST_PACKAGES[@]}"
export QT_QPA_PLATFORM=offscreen

echo "== Sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer) =="
configure_and_build "$ROOT/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DKLIMORA_SANITIZE=ON -DKLIMORA_QT=5
(cd "$ROOT/build-sanitize" && ctest --output-on-failure --timeout 600 --label-exclude package)

echo "== Release build (-O3, warnings are errors; built, not run) =="
# Some warnings only show when the optimiser looks deep into the code.
configure_and_build "$ROOT/build-release" -DCMAKE_BUILD_TYPE=Release -DKLIMORA_BUILD_TESTS=ON \
    -DCMAKE_CXX_FLAGS=-Werror -DKLIMORA_QT=5

echo "== Fuzzing (libFuzzer, bounded) =="
configure_and_build "$ROOT/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DKLIMORA_FUZZ=ON \
    -DKLIMORA_BUILD_TESTS=OFF -DKLIMORA_QT=5
fuzz_corpus=$(mktemp -d)
trap 'rm -rf "$fuzz_corpus"' EXIT
"$ROOT/build-fuzz/fuzz/fuzz_record" -runs="${FUZZ_RUNS:-50000}" -max_len=2048 -timeout=10 \
    -print_final_stats=1 "$fuzz_corpus" "$ROOT/fuzz/corpus"

echo "== Normal build =="
# Explicitly on: run.sh may have configured the same folder without tests.
configure_and_build "$BUILD_DIR" -DKLIMORA_BUILD_TESTS=ON -DKLIMORA_QT=5

echo "== Benchmarks (figures only) =="
"$BUILD_DIR/bench/bench_advice" || true
"$BUILD_DIR/bench/bench_report" || true
"$BUILD_DIR/bench/bench_advicemap" || true
"$BUILD_DIR/bench/bench_startup" || true
# Inside a session bus, as on a desktop: without one, the toolkit's D-Bus
# library starts a bus on the fly and the figures mean little.
dbus-run-session -- "$BUILD_DIR/bench/startup_x11" || true

echo "== Tests =="
status=0
(cd "$BUILD_DIR" && ctest --output-on-failure --timeout 600 "$@") || status=1

# The same suite against Qt 6; the package tests of both builds install into
# /usr, so they run one after the other, never side by side.
echo "== Qt 6 build =="
configure_and_build "$BUILD_DIR_QT6" -DKLIMORA_QT=6 -DKLIMORA_BUILD_TESTS=ON

echo "== Qt 6 start-up (figures only) =="
"$BUILD_DIR_QT6/bench/bench_startup" || true
dbus-run-session -- "$BUILD_DIR_QT6/bench/startup_x11" || true

echo "== Qt 6 tests =="
(cd "$BUILD_DIR_QT6" && ctest --output-on-failure --timeout 600 "$@") || status=1
exit "$status"
