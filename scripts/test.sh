#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless in three
# build folders: the whole suite built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a bounded fuzzing run (build-sanitize/);
# the whole suite on the release build against Qt 5 with warnings as errors
# (build/, shared with run.sh); the whole suite against Qt 6, built with
# clang (build-qt6/).
# The suites run one after the other; while one runs, the next folder is
# built behind it on what processor time the suite leaves. Arguments go to
# each ctest run, e.g. -R NAME. The benchmarks are built here (Qt 5) and run
# by scripts/bench.sh.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${TEST_PACKAGES[@]}"
export QT_QPA_PLATFORM=offscreen
SANITIZE_DIR="${SANITIZE_DIR:-$ROOT/build-sanitize}"
logs=$(mktemp -d)
behind_pid=
# A build still running behind an aborted run goes with it.
kill_tree() {
    local child
    for child in $(pgrep -P "$1"); do
        kill_tree "$child"
    done
    kill "$1" 2>/dev/null || true
}
trap 'if [ -n "$behind_pid" ]; then kill_tree "$behind_pid"; fi; rm -rf "$logs"' EXIT
status=0

# Each stage's span (seconds from the start) and the processor time of what
# it ran, listed at the end.
stages=()
# cpu_seconds [PID]: user and system time of the children that shell has
# waited for. Read from /proc: `times` in a command substitution would
# answer for the substitution's own subshell.
cpu_seconds() {
    awk -v tick="$(getconf CLK_TCK)" '{ printf "%.1f\n", ($16 + $17) / tick }' \
        "/proc/${1:-$$}/stat"
}
note_stage() { # NAME FROM TO CPU
    stages+=("$(printf '%-34s %4d s to %4d s  %7.1f s cpu' "$@")")
}
begin() {
    echo "== $1 =="
    stage_name=$1
    stage_start=$SECONDS
    stage_cpu=$(cpu_seconds)
}
end() {
    note_stage "$stage_name" "$stage_start" "$SECONDS" \
        "$(awk -v now="$(cpu_seconds)" -v before="$stage_cpu" 'BEGIN { print now - before }')"
}

# ctest_in DIR [ctest arguments...]: one suite, two tests at a time; it may
# fail without stopping the others.
ctest_in() {
    local dir=$1
    shift
    (cd "$dir" && ctest --output-on-failure --timeout 600 -j 2 "$@") || status=1
}

# behind NAME COMMAND...: runs a build (or the fuzzer) in the background at
# idle priority, so the timing-sensitive tests of the suite in front keep
# the processors whenever they want them; its output waits in a log.
behind() {
    local name=$1
    shift
    (
        me=$BASHPID
        chrt --idle -p 0 "$me" >/dev/null 2>&1 || renice -n 19 -p "$me" >/dev/null
        start=$SECONDS
        "$@"
        echo "$name|$start|$SECONDS|$(cpu_seconds "$me")" >"$logs/stage"
    ) >"$logs/behind" 2>&1 &
    behind_pid=$!
    echo "== $name (in the background) =="
}
# catch_up: waits for it, shows its output and answers its exit code.
catch_up() {
    local code=0
    wait "$behind_pid" || code=$?
    behind_pid=
    cat "$logs/behind"
    if [ "$code" -ne 0 ]; then
        echo "FAILED in the background (exit code $code)" >&2
        return "$code"
    fi
    local name from to cpu
    IFS='|' read -r name from to cpu <"$logs/stage"
    note_stage "$name" "$from" "$to" "$cpu"
}

sanitizer_build() {
    # Clang builds the libFuzzer target in the same folder. Line tables are
    # enough for the reports' stacks; at -O1 the tests ran no faster and the
    # build took half as long again. Benchmarks are not built here.
    configure_and_build "$SANITIZE_DIR" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
        "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -gline-tables-only" -DKLIMORA_SANITIZE=ON -DKLIMORA_FUZZ=ON \
        -DKLIMORA_BUILD_TESTS=ON -DKLIMORA_BUILD_BENCH=OFF -DKLIMORA_WERROR=ON -DKLIMORA_QT=5
}
qt5_build() {
    # Tests explicitly on: run.sh may have configured the same folder without.
    # The tests' own code, which mostly waits for the program, unoptimised:
    # it compiles in half the time. The program's code, which run.sh starts
    # from here, stays at -O3.
    configure_and_build "$BUILD_DIR" -DKLIMORA_BUILD_TESTS=ON -DKLIMORA_BUILD_BENCH=ON \
        -DKLIMORA_WERROR=ON -DKLIMORA_TEST_OPTIMIZATION=-O0 -DKLIMORA_QT=5
}
qt6_build() {
    # Here the build has to compile and its suite pass; nobody starts this
    # program, so none of it is optimised (the sanitizer build shows the
    # suite is quick so), and the benchmarks, which scripts/bench.sh builds
    # for itself, are left out. Clang compiles it in half the time GCC takes
    # with Qt 6's headers; GCC's warnings stay with the Qt 5 tree, which
    # compiles the same sources.
    configure_and_build "$BUILD_DIR_QT6" -DCMAKE_CXX_COMPILER=clang++ -DKLIMORA_BUILD_TESTS=ON \
        -DKLIMORA_BUILD_BENCH=OFF -DKLIMORA_WERROR=ON "-DCMAKE_CXX_FLAGS_RELEASE=-O0 -DNDEBUG" \
        -DKLIMORA_QT=6
}
fuzz() {
    # The target writes each input to a file and reads it back; on a disk
    # file system every rewrite waits for the disk, so its files go to memory.
    local tmp
    tmp=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
    mkdir "$tmp/corpus"
    local code=0
    TMPDIR=$tmp "$SANITIZE_DIR/fuzz/fuzz_record" -runs="${FUZZ_RUNS:-50000}" -max_len=2048 \
        -timeout=10 -print_final_stats=1 "$tmp/corpus" "$ROOT/fuzz/corpus" || code=$?
    # The settings target stores and rereads a real file per input, so it
    # gets a time, not a number of runs; the others share its budget.
    local target
    for target in settings commandline series; do
        mkdir "$tmp/corpus-$target"
        TMPDIR=$tmp "$SANITIZE_DIR/fuzz/fuzz_$target" -max_total_time="${FUZZ_SECONDS:-5}" \
            -max_len=4096 -timeout=10 -print_final_stats=1 "$tmp/corpus-$target" \
            "$ROOT/fuzz/corpus-$target" || code=$?
    done
    rm -rf "$tmp"
    return "$code"
}

begin "Sanitizer build (clang, ASan, UBSan)"
sanitizer_build
end

behind "Qt 5 build (Release, -O3, -Werror)" qt5_build
# The package tests install into /usr: the release builds' suites run them.
begin "Sanitizer tests"
ctest_in "$SANITIZE_DIR" --label-exclude package "$@"
end
catch_up || exit 1

# The package tests of both builds install into /usr, so the two suites run
# one after the other, never side by side.
behind "Qt 6 build" qt6_build
begin "Qt 5 tests"
ctest_in "$BUILD_DIR" "$@"
end
catch_up || exit 1

behind "Fuzzing (libFuzzer: records ${FUZZ_RUNS:-50000} runs, settings, command line and series ${FUZZ_SECONDS:-5} s each)" fuzz
begin "Qt 6 tests"
ctest_in "$BUILD_DIR_QT6" "$@"
end
catch_up || status=1

echo "== Stages =="
printf '%s\n' "${stages[@]}"
printf 'Total: %d s\n' "$SECONDS"
exit "$status"
