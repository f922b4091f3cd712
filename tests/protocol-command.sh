#!/bin/sh
# protocol-command.sh PROGRAM DATA-FOLDER [SANITIZED]
# The windowless options: exit statuses, the PDF's pages, nothing stored,
# no display needed, and a long protocol within a small address space.
set -u
program=$1
data=$2
sanitized=${3:-0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
# Under the sanitizers the leak checker lists the suppressions it used on
# standard error, which here must hold the program's words alone.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME"
failed=0
check() { # what, expected, actual
    if [ "$2" != "$3" ]; then
        echo "FAIL: $1: expected $2, got $3"
        failed=1
    else
        echo "ok: $1"
    fi
}

"$program" --help >"$work/help" 2>&1
check "--help exits" 0 $?
grep -q -- "--protokoll <Serie.csv> <Protokoll.pdf>" "$work/help"
check "--help names --protokoll" 0 $?

"$program" --protokoll "$data/Haus.csv" "$work/Haus.pdf" 2>"$work/err"
check "protocol written" 0 $?
check "the overview, then one page per row" 4 \
    "$(pdfinfo "$work/Haus.pdf" | sed -n 's/^Pages: *//p')"
check "titled after the series" "Haus.csv" \
    "$(pdfinfo "$work/Haus.pdf" | sed -n 's/^Title: *//p')"
for page in 1 2 3 4; do
    pdftotext -f $page -l $page "$work/Haus.pdf" "$work/page$page.txt"
    grep -q "Seite $page von 4" "$work/page$page.txt"; check "page $page numbered" 0 $?
done
for name in "Keller Nord" "Bad; oben" "Dachboden"; do
    grep -q "$name" "$work/page1.txt"; check "the overview lists $name" 0 $?
done
check "no row of the file was written" 3 "$(grep -c "nicht geschrieben" "$work/page1.txt")"
grep -q "Unterschrift" "$work/page1.txt"; check "the overview ends in a signature" 0 $?
grep -q "Keller Nord" "$work/page2.txt"; check "page 2 is Keller's" 0 $?
grep -q "Bad; oben" "$work/page3.txt"; check "page 3 is the quoted name" 0 $?
grep -q "Dachboden" "$work/page4.txt"; check "page 4 is Dachboden's" 0 $?
# A card not written has no start to print: its status stands there.
grep -q "nicht geschrieben" "$work/page2.txt"; check "an unwritten row says so" 0 $?
grep -Eq "[0-9]{2}\.[0-9]{2}\.[0-9]{4} / [0-9]{2}:[0-9]{2}" "$work/page2.txt"
check "an unwritten row prints no start" 1 $?
check "nothing said on success" "" "$(cat "$work/err")"

"$program" --protokoll "$data/Falsch.csv" "$work/Falsch.pdf" 2>"$work/err"
check "unreadable series" 1 $?
check "refusal names line and column" \
    "Falsch.csv: Zeile 2, Spalte 3 („min. Temp.“): „kalt“ ist keine Zahl" "$(cat "$work/err")"
[ -e "$work/Falsch.pdf" ]; check "no PDF for a refused series" 1 $?

"$program" --protokoll "$data/Haus.csv" "$work/fehlt/Haus.pdf" 2>/dev/null
check "PDF that cannot be written" 2 $?
"$program" --protokoll "$data/Haus.csv" 2>/dev/null
check "wrong arguments" 3 $?

# A long series in 300 MiB of address space: neither the PDF nor its check
# is held whole, and no buffer is sized by a limit instead of the file.
if [ "$sanitized" = 1 ]; then
    echo "skip: address space limit (AddressSanitizer reserves terabytes of shadow memory)"
else
    awk 'BEGIN { printf "\357\273\277Gerätename;Standort;Intervall;min. Temp.\r\n";
                 for (i = 0; i < 1500; i++) printf "Raum %d;Etage %d;0:30:00;%d\r\n", i, i % 7, 5 + i % 10 }' \
        >"$work/Lang.csv"
    (ulimit -v 307200 && exec "$program" --protokoll "$work/Lang.csv" "$work/Lang.pdf") 2>"$work/err"
    check "a long protocol in 300 MiB of address space" 0 $?
    check "its pages: the overview, then one per row" 1545 \
        "$(pdfinfo "$work/Lang.pdf" | sed -n 's/^Pages: *//p')"
fi

[ -e "$XDG_CONFIG_HOME/Veltrix GmbH/Klimora.ini" ]; check "no settings stored" 1 $?
exit $failed
