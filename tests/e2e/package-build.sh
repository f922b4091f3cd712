#!/usr/bin/env bash
# Builds the Debian package once into a folder of its own; the package and
# lintian tests take it from there.
# usage: package-build.sh BUILD_DIR PACKAGE_DIR
set -euo pipefail
build=$1
out=$2

rm -rf "$out"
cd "$build"
cpack -G DEB -B "$out"
debs=("$out"/*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "FAIL: expected one package, found: ${debs[*]}"
    exit 1
fi
