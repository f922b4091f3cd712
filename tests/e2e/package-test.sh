#!/usr/bin/env bash
# Builds the Debian package, installs it into this machine, checks the
# installed desktop entry and metainfo, and starts the installed program once.
# usage: package-test.sh BUILD_DIR ENDTOEND_TEST
set -euo pipefail
build=$1
endtoend=$2

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing a package needs root"
    exit 77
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

KLIMORA_PROGRAM=/usr/bin/Klimora-Vuvir "$endtoend" firstStartWritesDefaults
