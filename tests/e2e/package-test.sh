#!/usr/bin/env bash
# Installs the Debian package into this machine, checks the installed
# desktop entry, metainfo and file type, starts the installed program, and
# removes the package again unless it was installed before.
# usage: package-test.sh PACKAGE_DIR ENDTOEND_TEST QT_WIDGETS_LIBRARY
set -euo pipefail
packages=$1
endtoend=$2
widgets=$3

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing a package needs root"
    exit 77
fi

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

deb=$(ls "$packages"/klimora-vuvir*_*.deb)
dpkg-deb --info "$deb"
package=$(dpkg-deb --field "$deb" Package)
depends=$(dpkg-deb --field "$deb" Depends)
case "$depends" in
*"$widgets"*) ;;
*) echo "FAIL: dependencies were not taken from the binary: $depends"; exit 1 ;;
esac

if [ "$package" != klimora-vuvir ]; then
    for field in Conflicts Replaces Provides; do
        value=$(dpkg-deb --field "$deb" "$field")
        if [ "$value" != klimora-vuvir ]; then
            echo "FAIL: $field of $package is '$value', not klimora-vuvir"
            exit 1
        fi
    done
fi

# The Qt 5 and Qt 6 packages ship the same files; installing one would
# remove the other, which this test must not do to the machine.
for other in $(dpkg-query -W -f='${Package}\n' 'klimora-vuvir*' 2>/dev/null); do
    if [ "$other" != "$package" ] && installed "$other"; then
        echo "SKIP: $other is installed and would be replaced by $package"
        exit 77
    fi
done
if installed "$package"; then
    echo "$package was installed before the test; it stays installed"
else
    trap 'echo "Removing $package again"; dpkg --purge "$package" >/dev/null' EXIT
fi

dpkg -i "$deb"
test -x /usr/bin/Klimora-Vuvir
desktop-file-validate /usr/share/applications/klimora-vuvir.desktop
appstreamcli validate --no-net /usr/share/metainfo/klimora-vuvir.metainfo.xml
test -f /usr/share/icons/hicolor/256x256/apps/klimora-vuvir.png
test -f /usr/share/mime/packages/klimora-vuvir.xml
# The shared-mime-info trigger has put the type into the system's database.
grep -q '^application/x-klimora-parameters$' /usr/share/mime/types

KLIMORA_PROGRAM=/usr/bin/Klimora-Vuvir "$endtoend" firstStartWritesDefaults fileGivenAtStart
