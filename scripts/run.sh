#!/usr/bin/env bash
# Installs what is missing, builds, and starts Klimora-Vuvir.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
configure_and_build "$BUILD_DIR"
exec "$BUILD_DIR/Klimora-Vuvir" "$@"
