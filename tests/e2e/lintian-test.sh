#!/usr/bin/env bash
# Lets lintian judge the Debian package: any error or warning fails. Its
# notice about running as root is not a tag and does not count.
# usage: lintian-test.sh PACKAGE_DIR
set -euo pipefail
packages=$1

if ! command -v lintian >/dev/null; then
    echo "SKIP: lintian is not installed"
    exit 77
fi

debs=("$packages"/*.deb)
if [ "${#debs[@]}" -ne 1 ]; then
    echo "FAIL: expected one package, found: ${debs[*]}"
    exit 1
fi
echo "lintian ${debs[0]##*/}"
lintian --fail-on error,warning --display-info "${debs[0]}"
