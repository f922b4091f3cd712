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
check "the columns taken from the template named on success" \
    "Haus.csv: Nicht in der Datei, aus der Vorlage: max. Temp., min. Feuchte, max. Feuchte, Frostschutz, Hyst. Temp., Hyst. Feuchte" \
    "$(cat "$work/err")"

"$program" --protokoll "$data/Ganz.csv" "$work/Ganz.pdf" 2>"$work/err"
check "every column, no change" 0 $?
check "nothing said for a file that needs nothing" "" "$(cat "$work/err")"

"$program" --protokoll "$data/Angepasst.csv" "$work/Angepasst.pdf" 2>"$work/err"
check "changed cells still give the protocol" 0 $?
check "each changed cell on standard error" \
    "Angepasst.csv: Zeile 3, Spalte 4 („min. Temp.“): 19,5 → 20: nur Schritte von 1
Angepasst.csv: Zeile 4, Spalte 3 („Intervall“): 3:25:00 → 2:00:00: länger als das längste Intervall 2:00:00
Angepasst.csv: Zeile 4, Spalte 4 („min. Temp.“): 25 → 19: muss unter „max. Temp.“ 20 liegen" \
    "$(cat "$work/err")"
pdftotext -f 1 -l 1 "$work/Angepasst.pdf" "$work/angepasst.txt"
grep -q "2:00:00" "$work/angepasst.txt"; check "the protocol shows what the window would write" 0 $?

"$program" --protokoll "$data/Falsch.csv" "$work/Falsch.pdf" 2>"$work/err"
check "unreadable series" 1 $?
check "refusal names line and column" \
    "Falsch.csv: Zeile 2, Spalte 3 („min. Temp.“): „kalt“ ist keine Zahl" "$(cat "$work/err")"
[ -e "$work/Falsch.pdf" ]; check "no PDF for a refused series" 1 $?

"$program" --protokoll "$data/Haus.csv" "$work/fehlt/Haus.pdf" 2>/dev/null
check "PDF that cannot be written" 2 $?
"$program" --protokoll "$data/Haus.csv" 2>/dev/null
check "wrong arguments" 3 $?

# The command never writes over its own input, whatever the target's name.
cp "$data/Haus.csv" "$work/Haus.csv"
ln -s Haus.csv "$work/link.pdf"
ln "$work/Haus.csv" "$work/hard.pdf"
mkdir "$work/sub"
for target in "$work/Haus.csv" "$work/sub/../Haus.csv" "$work/link.pdf" "$work/hard.pdf"; do
    "$program" --protokoll "$work/Haus.csv" "$target" 2>"$work/err"
    check "target $(basename "$target") refused" 3 $?
    grep -q "ist die Serie selbst" "$work/err"; check "the reason given for $(basename "$target")" 0 $?
    cmp -s "$data/Haus.csv" "$work/Haus.csv"; check "the series intact after $(basename "$target")" 0 $?
done

# An interrupted run leaves no scratch file: a series long enough to be
# caught while its PDF is painted.
{
    printf 'Gerätename;Standort\r\n'
    i=0
    while [ $i -lt 6000 ]; do printf 'G%d;R%d\r\n' $i $i; i=$((i + 1)); done
} >"$work/Lang.csv"
for signal in TERM:15 INT:2; do
    number=${signal#*:}
    signal=${signal%:*}
    scratch="$work/scratch-$signal"
    mkdir "$scratch"
    # A background job of a script ignores SIGINT unless told otherwise.
    TMPDIR="$scratch" env --default-signal=INT "$program" --protokoll "$work/Lang.csv" \
        "$work/Lang-$signal.pdf" 2>/dev/null &
    pid=$!
    tries=0
    while [ -z "$(find "$scratch" -name protokoll.pdf -size +0 2>/dev/null)" ] && [ $tries -lt 600 ]; do
        sleep 0.05
        tries=$((tries + 1))
    done
    kill -$signal $pid
    wait $pid
    status=$?
    check "SIG$signal ends the run as the signal does" $((128 + number)) $status
    check "SIG$signal leaves no scratch file" "" "$(find "$scratch" -name '*.pdf')"
    [ -e "$work/Lang-$signal.pdf" ]; check "SIG$signal leaves no PDF" 1 $?
done

# A full scratch folder is named as such, on a tmpfs of its own where this
# may mount one.
if unshare -m true 2>/dev/null; then
    mkdir "$work/full"
    unshare -m sh -c 'mount -t tmpfs -o size=8k tmpfs "$1" && shift && "$@"' sh "$work/full" \
        env TMPDIR="$work/full" "$program" --protokoll "$data/Haus.csv" "$work/voll.pdf" 2>"$work/err"
    check "full scratch folder" 2 $?
    check "full scratch folder named" "$work/voll.pdf: Kein Platz im Ordner für Zwischendateien: $work/full" \
        "$(grep -v "Nicht in der Datei" "$work/err")"
else
    echo "skip: full scratch folder: no mount namespace for a small tmpfs here (unshare -m refused)"
fi

# A long series in 300 MiB of address space: neither the PDF nor its check
# is held whole, and no buffer is sized by a limit instead of the file.
if [ "$sanitized" = 1 ]; then
    echo "skip: address space limit (AddressSanitizer reserves terabytes of shadow memory)"
else
    awk 'BEGIN { printf "\357\273\277Gerätename;Standort;Intervall;min. Temp.\r\n";
                 for (i = 0; i < 1500; i++) printf "Raum %d;Etage %d;0:30:00;%d\r\n", i, i % 7, 5 + i % 10 }' \
        >"$work/Lang300.csv"
    (ulimit -v 307200 && exec "$program" --protokoll "$work/Lang300.csv" "$work/Lang300.pdf") 2>"$work/err"
    check "a long protocol in 300 MiB of address space" 0 $?
    check "its pages: the overview, then one per row" 1545 \
        "$(pdfinfo "$work/Lang300.pdf" | sed -n 's/^Pages: *//p')"
fi

[ -e "$XDG_CONFIG_HOME/Veltrix GmbH/Klimora.ini" ]; check "no settings stored" 1 $?
exit $failed
