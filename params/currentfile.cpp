/*
 * Derives the texts and names shown or offered for a parameter file: window title, device labels,
 * suggested file names, shortened paths and the recent file list. The functions keep no state
 * between calls; they take paths, texts or records and return new values. Names offered for saving
 * pass through the Windows name rules, and the list functions return a changed copy that the
 * caller has to keep.
 */
#include "params/currentfile.h"

#include "params/parameterfile.h"
#include "programversion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("CurrentFile", text);
}

const QString programTitle = QString::fromLatin1(Program::Title);

// Up to the terminating zero, as the logger reads it.
QByteArray fieldBytes(const char *field, int width)
{
    // The search stops at width, so a field filled to its last byte without a zero is taken whole.
    // Bytes behind a zero are left out and cannot make two devices differ in sameDevice().
    const void *end = std::memchr(field, 0, static_cast<size_t>(width));
    return QByteArray(field,
                      end ? static_cast<int>(static_cast<const char *>(end) - field) : width);
}

QString fileNamePart(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Windows keeps these names for devices, in any case and with any suffix:
// "_" after the base name makes them plain files ("CON_.dat").
QString notReservedOnWindows(const QString &name)
{
    // The first dot ends the base name, not the last: "con.tar.gz" has the base "CON" and becomes
    // "con_.tar.gz".
    const int dot = name.indexOf(QLatin1Char('.'));
    const QString base = (dot < 0 ? name : name.left(dot)).toUpper();
    static const QStringList devices{QStringLiteral("CON"), QStringLiteral("PRN"),
                                     QStringLiteral("AUX"), QStringLiteral("NUL")};
    const bool numbered =
        base.size() == 4 &&
        (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))) &&
        base.at(3) >= QLatin1Char('1') && base.at(3) <= QLatin1Char('9');
    if (!numbered && !devices.contains(base))
        return name;
    QString safe = name;
    return safe.insert(dot < 0 ? name.size() : dot, QLatin1Char('_'));
}

} // namespace

bool isCardFile(const QString &path)
{
    return fileNamePart(path).compare(QLatin1String("ZEPHASET.DAT"), Qt::CaseInsensitive) == 0;
}

QString windowTitleFor(const QString &path, bool changed, const QString &windowName)
{
    const QString dash = QStringLiteral(" \u2014 ");
    const QString program = windowName.isEmpty() ? programTitle : windowName + dash + programTitle;
    if (path.isEmpty())
        return changed ? tr("Unbenannt") + QLatin1String("[*]") + dash + program : program;
    QString name = fileNamePart(path);
    // Qt replaces "[*]" in a window title with the mark for unsaved changes and shows a doubled
    // one literally, so a file name containing it must be doubled.
    name.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    const QString card = windowName.isEmpty() && isCardFile(path) ? tr(" (SD-Karte)") : QString();
    return name + QLatin1String("[*]") + card + dash + program;
}

QString deviceLabel(const QString &name, const QString &place)
{
    QString text = QStringLiteral("\u201e") + name + QStringLiteral("\u201c");
    if (!place.isEmpty())
        text += QStringLiteral(" (") + place + QLatin1Char(')');
    return text;
}

QString deviceLabel(const ParameterSet &record)
{
    return deviceLabel(readLatin1(record.name, Record::NameWidth),
                       readLatin1(record.place, Record::PlaceWidth));
}

bool sameDevice(const ParameterSet &a, const ParameterSet &b)
{
    return fieldBytes(a.name, Record::NameWidth) == fieldBytes(b.name, Record::NameWidth) &&
           fieldBytes(a.place, Record::PlaceWidth) == fieldBytes(b.place, Record::PlaceWidth);
}

bool cardHoldsOtherDevice(const QString &path, const ParameterSet &form, ParameterSet *onCard)
{
    // A file that cannot be read as a parameter file counts as no other device. *onCard is written
    // only when the result is true.
    ParameterSet record = zeroParameterSet();
    if (!readParameterFile(path, &record).ok() || sameDevice(record, form))
        return false;
    *onCard = record;
    return true;
}

QString safeFileName(const QString &text)
{
    static const QString forbidden = QStringLiteral("<>:\"/\\|?*");
    QString name;
    for (const QChar c : text)
        name += c.unicode() < 0x20 || forbidden.contains(c) ? QLatin1Char('_') : c;
    // Windows drops blanks and dots at the end of a name.
    while (name.endsWith(QLatin1Char(' ')) || name.endsWith(QLatin1Char('.')))
        name.chop(1);
    // Text of nothing but blanks and dots ends up empty and becomes "Parameter". The device name
    // test comes after the trimming, so that "CON " is caught as "CON".
    while (name.startsWith(QLatin1Char(' ')))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("Parameter") : notReservedOnWindows(name);
}

QString offeredProjectName(const QString &current, const QString &place)
{
    // The fixed name of a card file is not offered for a project; the place supplies the name
    // instead, "Keller" giving "Keller.dat".
    if (!current.isEmpty() && !isCardFile(current))
        return notReservedOnWindows(fileNamePart(current));
    return safeFileName(place) + QStringLiteral(".dat");
}

QString offeredPdfPath(const QString &current, const QString &place, const QString &folder)
{
    const QString name = offeredProjectName(current, place);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 does not count as the start of a suffix: cutting ".dat" there would
    // leave an empty base.
    const QString base = dot > 0 ? name.left(dot) : name;
    QString start = folder;
    if (!start.endsWith(QLatin1Char('/')))
        start += QLatin1Char('/');
    return start + base + QStringLiteral(".pdf");
}

QString shortenedPath(const QString &path)
{
    constexpr int limit = 80;
    if (path.size() <= limit)
        return path;
    // Head 39, the ellipsis and tail 40 make exactly 80 characters; the end of the path, with the
    // file name, gets the odd one.
    const int head = (limit - 1) / 2;
    const int tail = limit - 1 - head;
    return path.left(head) + QChar(0x2026) + path.right(tail);
}

namespace RecentFiles {

QStringList added(const QStringList &list, const QString &path)
{
    // Removing the path first keeps it unique: adding B to the list A, B gives B, A. The oldest
    // entries drop off the end.
    QStringList result = removed(list, path);
    result.prepend(path);
    while (result.size() > Limit)
        result.removeLast();
    return result;
}

QStringList removed(const QStringList &list, const QString &path)
{
    QStringList result = list;
    result.removeAll(path);
    return result;
}

QString entryText(int number, const QString &path, const QStringList &list)
{
    const QFileInfo info(path);
    QString shown = info.fileName();
    if (isCardFile(path)) {
        shown = tr("%1 (SD-Karte, %2)").arg(shown, QDir::toNativeSeparators(info.absolutePath()));
    } else {
        for (const QString &other : list) {
            // Another path with the same file name calls for the folder: "/a/Haus.dat" next to
            // "/b/Haus.dat" is shown as "Haus.dat – a".
            if (other != path && QFileInfo(other).fileName() == shown) {
                shown += QStringLiteral(" \u2013 ") + info.absoluteDir().dirName();
                break;
            }
        }
    }
    // A single "&" in a menu text marks the shortcut key, so those in names are doubled. This
    // waits until the folder has been added, as that may contain one too.
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    // The number goes in first, so a "%1" within a file name is not taken for its place.
    return QStringLiteral("&%1 %2").arg(number).arg(shown);
}

QStringList fromStored(const QStringList &stored)
{
    QStringList result;
    for (const QString &path : stored) {
        // Stored text may hold anything, so the rules are applied again: empty, relative and
        // repeated paths are dropped, and the first Limit valid ones stay in their order.
        if (!path.isEmpty() && QFileInfo(path).isAbsolute() && !result.contains(path) &&
            result.size() < Limit)
            result.append(path);
    }
    return result;
}

} // namespace RecentFiles
