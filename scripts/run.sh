#!/usr/bin/env bash
# Installs what is missing for the program alone, builds only the program,
# and starts it. Tests, benchmarks and the fuzzer are scripts/test.sh's.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${RUN_PACKAGES[@]}"
build_program "$BUILD_DIR"
exec "$BUILD_DIR/Klimora-Vuvir" "$@"
