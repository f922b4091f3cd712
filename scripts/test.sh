#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless: the whole
# suite in the normal build, then again with AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
export QT_QPA_PLATFORM=offscreen

echo "== Sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer) =="
configure_and_build "$ROOT/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DKLIMORA_SANITIZE=ON
(cd "$ROOT/build-sanitize" && ctest --output-on-failure --timeout 600 --label-exclude package)

echo "== Normal build =="
configure_and_build "$BUILD_DIR"
cd "$BUILD_DIR"
ctest --output-on-failure --timeout 600 "$@"
