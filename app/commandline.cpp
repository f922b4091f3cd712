#include "app/commandline.h"

#include "params/currentfile.h"
#include "params/filewrite.h"
#include "params/parameterset.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("CommandLine", text);
}

QString quoted(const QString &text)
{
    return QStringLiteral("\u201e%1\u201c").arg(shortenedPath(text));
}

// The names given, whole, where the text had to shorten one.
QString wholeNames(const QStringList &names)
{
    for (const QString &name : names) {
        if (shortenedPath(name) != name)
            return names.join(QLatin1Char('\n'));
    }
    return QString();
}

QString whatIsTaken()
{
    return tr("Beim Start öffnet das Programm genau eine Parameterdatei, "
              "z. B. „Klimora-Vuvir ZEPHASET.DAT“.");
}

// Length of the UTF-8 sequence starting at `at`, 0 when it is not a valid
// one (overlong forms and surrogates included).
int utf8Length(const QByteArray &bytes, int at)
{
    const auto byte = [&](int i) { return i < bytes.size() ? uchar(bytes.at(i)) : 0; };
    const uchar lead = byte(at);
    int length = 0;
    uint minimum = 0;
    uint code = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1f;
        minimum = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0f;
        minimum = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3f);
    }
    if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return length;
}

// The name as it can be shown: each byte that is no part of valid UTF-8
// becomes '?'. False when there was such a byte.
bool decodedUtf8(const QByteArray &bytes, QString *shown)
{
    QByteArray clean;
    bool valid = true;
    for (int at = 0; at < bytes.size();) {
        const int length = utf8Length(bytes, at);
        if (length == 0) {
            clean += '?';
            valid = false;
            ++at;
        } else {
            clean += bytes.mid(at, length);
            at += length;
        }
    }
    *shown = QString::fromUtf8(clean);
    return valid;
}

} // namespace

QList<QByteArray> commandLineArguments(int argc, char **argv)
{
    QList<QByteArray> arguments;
#ifdef Q_OS_WIN
    // The system's own conversion of the wide command line, as UTF-8.
    Q_UNUSED(argc)
    Q_UNUSED(argv)
    const QStringList decoded = QCoreApplication::arguments();
    for (int i = 1; i < decoded.size(); ++i)
        arguments.append(QFile::encodeName(decoded.at(i)));
#else
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
#endif
    return arguments;
}

StartFile startFileFromArguments(const QList<QByteArray> &arguments)
{
    StartFile start;
    if (arguments.isEmpty())
        return start;
    if (arguments.size() > 1) {
        QStringList given;
        QStringList names;
        for (const QByteArray &argument : arguments) {
            names.append(QFile::decodeName(argument));
            given.append(quoted(names.last()));
        }
        start.problem = tr("Beim Start wurden %1 Angaben übergeben: %2.\n")
                            .arg(arguments.size())
                            .arg(given.join(QStringLiteral(", "))) +
                        whatIsTaken();
        start.details = wholeNames(names);
        return start;
    }
    const QByteArray &raw = arguments.first();
    QString shown;
    // File names are UTF-8 to the toolkit; any other bytes would name
    // another file, or none.
    if (!decodedUtf8(raw, &shown)) {
        start.problem = tr("Die Datei %1 kann nicht geöffnet werden.\n").arg(quoted(shown)) +
                        tr("Der Dateiname ist kein gültiges UTF-8.");
        start.details = wholeNames({shown});
        return start;
    }
    const QString name = QFile::decodeName(raw);
    // A name the system's encoding cannot carry would name another file; an
    // option is not taken either.
    if (raw.isEmpty() || QFile::encodeName(name) != raw || name.startsWith(QLatin1Char('-'))) {
        start.problem =
            tr("%1 ist kein brauchbarer Dateiname.\n").arg(quoted(name)) + whatIsTaken();
        start.details = wholeNames({name});
        return start;
    }
    const QString path = QFileInfo(name).absoluteFilePath();
    FileStatus status;
    readRegularFile(path, Record::Size, &status);
    if (!status.ok() && status.failure != FileFailure::TooLarge) {
        start.problem = tr("Die Datei %1 kann nicht geöffnet werden.\n").arg(quoted(name)) +
                        failureReason(status);
        start.details = wholeNames({name});
        return start;
    }
    start.path = path;
    return start;
}
