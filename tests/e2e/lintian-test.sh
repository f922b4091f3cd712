#!/usr/bin/env bash
# Builds the Debian package into a folder of its own and lets lintian judge
# it: any error or warning fails. Its notice about running as root is not a
# tag and does not count.
# usage: lintian-test.sh BUILD_DIR
set -euo pipefail
build=$1

if ! command -v lintian >/dev/null; then
    echo "SKIP: lintian is not installed"
    exit 77
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$build"
cpack -G DEB -B "$out" >/dev/null
debs=("$out"/*.deb)
if [ "${#debs[@]}" -ne 1 ]; then
    echo "FAIL: expected one package, found: ${debs[*]}"
    exit 1
fi
echo "lintian ${debs[0]##*/}"
lintian --fail-on error,warning --display-info "${debs[0]}"
