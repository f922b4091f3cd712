#!/usr/bin/env bash
# Builds and runs the benchmarks and prints their figures: all of them on the
# Qt 5 release build (build/), the start-up ones on a Qt 6 release build as
# well (build-qt6-bench/). bench/README.md says what each measures. Run it on an
# otherwise idle machine; scripts/test.sh builds the same programs.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${TEST_PACKAGES[@]}"
export QT_QPA_PLATFORM=offscreen
status=0

# Tests on: the benchmarks are built with them.
configure "$BUILD_DIR" -DKLIMORA_BUILD_TESTS=ON -DKLIMORA_BUILD_BENCH=ON -DKLIMORA_QT=5
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target bench_advice bench_report \
    bench_advicemap bench_series bench_protocol bench_startup startup_x11

echo "== Qt 5 =="
for bench in bench_advice bench_report bench_advicemap bench_series bench_protocol bench_startup; do
    "$BUILD_DIR/bench/$bench" || status=1
done
# Inside a session bus, as on a desktop: without one, the toolkit's D-Bus
# library starts a bus on the fly and the figures mean little.
dbus-run-session -- "$BUILD_DIR/bench/startup_x11" "$@" || status=1

# test.sh builds its Qt 6 folder unoptimised and with clang; the figures are
# taken in a folder of their own, built as the release is: GCC at -O3.
BENCH_DIR_QT6="${BENCH_DIR_QT6:-$ROOT/build-qt6-bench}"
configure "$BENCH_DIR_QT6" -DKLIMORA_BUILD_TESTS=ON -DKLIMORA_BUILD_BENCH=ON -DKLIMORA_QT=6
cmake --build "$BENCH_DIR_QT6" --parallel "$(nproc)" --target bench_startup startup_x11

echo "== Qt 6 =="
"$BENCH_DIR_QT6/bench/bench_startup" || status=1
dbus-run-session -- "$BENCH_DIR_QT6/bench/startup_x11" "$@" || status=1
exit "$status"
