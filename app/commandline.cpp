#include "app/commandline.h"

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
    return QStringLiteral("\u201e%1\u201c").arg(text);
}

QString whatIsTaken()
{
    return tr("Beim Start öffnet das Programm genau eine Parameterdatei, "
              "z. B. „Klimora-Vuvir ZEPHASET.DAT“.");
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
        for (const QByteArray &argument : arguments)
            given.append(quoted(QFile::decodeName(argument)));
        start.problem = tr("Beim Start wurden %1 Angaben übergeben: %2.\n")
                            .arg(arguments.size())
                            .arg(given.join(QStringLiteral(", "))) +
                        whatIsTaken();
        return start;
    }
    const QByteArray &raw = arguments.first();
    const QString name = QFile::decodeName(raw);
    // A name the system's encoding cannot carry would name another file; an
    // option is not taken either.
    if (raw.isEmpty() || QFile::encodeName(name) != raw || name.startsWith(QLatin1Char('-'))) {
        start.problem =
            tr("%1 ist kein brauchbarer Dateiname.\n").arg(quoted(name)) + whatIsTaken();
        return start;
    }
    const QString path = QFileInfo(name).absoluteFilePath();
    FileStatus status;
    readRegularFile(path, Record::Size, &status);
    if (!status.ok() && status.failure != FileFailure::TooLarge) {
        start.problem = tr("Die Datei %1 kann nicht geöffnet werden.\n").arg(quoted(name)) +
                        failureReason(status);
        return start;
    }
    start.path = path;
    return start;
}
