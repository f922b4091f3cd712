#!/usr/bin/env bash
# Builds the Debian package, installs it into this machine, checks the
# installed desktop entry, metainfo and file type, starts the installed
# program, and removes the package again unless it was installed before.
# usage: package-test.sh BUILD_DIR ENDTOEND_TEST
set -euo pipefail
build=$1
endtoend=$2

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing a package needs root"
    exit 77
fi

installed() {
    dpkg-query -W -f='${Status}' klimora-vuvir 2>/dev/null | grep -q 'install ok installed'
}

if installed; then
    echo "klimora-vuvir was installed before the test; it stays installed"
else
    trap 'echo "Removing klimora-vuvir again"; dpkg --purge klimora-vuvir >/dev/null' EXIT
fi

cd "$build"
rm -f klimora-vuvir_*.deb
cpack -G DEB
deb=$(ls klimora-vuvir_*.deb)
dpkg-deb --info "$deb"
depends=$(dpkg-deb --field "$deb" Depends)
case "$depends" in
*libqt5widgets5*) ;;
*) echo "FAIL: dependencies were not taken from the binary: $depends"; exit 1 ;;
esac

dpkg -i "$deb"
test -x /usr/bin/Klimora-Vuvir
desktop-file-validate /usr/share/applications/klimora-vuvir.desktop
appstreamcli validate --no-net /usr/share/metainfo/klimora-vuvir.metainfo.xml
test -f /usr/share/icons/hicolor/256x256/apps/klimora-vuvir.png
test -f /usr/share/mime/packages/klimora-vuvir.xml
# The shared-mime-info trigger has put the type into the system's database.
grep -q '^application/x-klimora-parameters$' /usr/share/mime/types

KLIMORA_PROGRAM=/usr/bin/Klimora-Vuvir "$endtoend" firstStartWritesDefaults fileGivenAtStart
