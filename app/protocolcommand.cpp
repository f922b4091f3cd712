#include "app/protocolcommand.h"

#include "app/settingsstore.h"
#include "params/filewrite.h"
#include "params/parameterfile.h"
#include "params/recordvalues.h"
#include "params/scratchfile.h"
#include "report/reportpages.h"
#include "series/seriescsv.h"
#include "series/seriesdocument.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

QString usage()
{
    return QStringLiteral(
        "Aufruf: Klimora-Vuvir [Datei]\n"
        "        Klimora-Vuvir --protokoll <Serie.csv> <Protokoll.pdf>\n"
        "        Klimora-Vuvir --help\n"
        "\n"
        "  Datei         öffnet eine Parameterdatei (*.dat, ZEPHASET.DAT) oder eine\n"
        "                Serie (*.csv) im Fenster\n"
        "  --protokoll   schreibt das Protokoll einer Serie als PDF: zuerst eine\n"
        "                Übersicht aller Zeilen, dann eine Seite je Zeile, ohne\n"
        "                ein Fenster zu öffnen. Auf der Standardfehlerausgabe\n"
        "                nennt es die Spalten, die aus der Vorlage kommen, und\n"
        "                jede Zelle, die die Regeln angepasst haben, mit altem\n"
        "                und neuem Wert\n"
        "  --help        zeigt diese Hilfe\n"
        "\n"
        "Rückgabewert von --protokoll: 0 geschrieben, 1 Serie nicht lesbar,\n"
        "2 PDF nicht schreibbar, 3 falsche Argumente (auch: das PDF wäre die\n"
        "Serie selbst).\n");
}

void print(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

QString shownPath(const QString &path)
{
    return oneLineFileName(QDir::toNativeSeparators(path));
}

// Whether writing `target` would replace `source`: the same name, a link
// to it or another name of the same file.
bool sameFile(const QString &source, const QString &target)
{
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        return true;
#ifdef Q_OS_UNIX
    struct stat first;
    struct stat second;
    return ::stat(QFile::encodeName(source).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(target).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
#else
    const QString canonical = QFileInfo(source).canonicalFilePath();
    return !canonical.isEmpty() &&
           canonical.compare(QFileInfo(target).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#endif
}

int writeProtocol(const QString &seriesFile, const QString &pdfFile)
{
    if (sameFile(seriesFile, pdfFile)) {
        print(stderr, QCoreApplication::translate("ProtocolCommand",
                                                  "%1: ist die Serie selbst – das Protokoll "
                                                  "würde sie ersetzen; bitte ein anderes Ziel "
                                                  "angeben\n")
                          .arg(shownPath(pdfFile)));
        return 3;
    }
#ifdef __GLIBC__
    // Every page's buffers are freed and asked for again; handed back to the
    // system each time, each page faulted them in anew (a fifth of a long
    // run's time). The peak stays what it was.
    mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
#endif

    // The form kept in the settings gives the missing columns and the clock
    // correction; only read, never written.
    WindowSettings defaults;
    defaults.record = toBytes(defaultParameterSet());
    const ParameterSet form =
        storedParameterSet(readWindowSettings(settingsFilePath(), defaults).record);

    FileStatus status;
    const SeriesFile series = readSeriesFile(seriesFile, seriesRowFromRecord(form), &status);
    if (!series.ok()) {
        print(stderr, series.error + QLatin1Char('\n'));
        return 1;
    }
    // What the series window would say and show on opening the file.
    const QString missing = missingColumnsNote(series.missingColumns);
    if (!missing.isEmpty())
        print(stderr, oneLineFileName(QFileInfo(seriesFile).fileName()) + QStringLiteral(": ") +
                          missing + QLatin1Char('\n'));
    for (const QString &change : series.changes)
        print(stderr, change + QLatin1Char('\n'));
    Report::Protocol protocol;
    protocol.name = QFileInfo(seriesFile).fileName();
    protocol.printedOn = QDate::currentDate();
    protocol.timeCorrection = form.timeError;
    // No pass ran here: what a row's card holds is what the file's status
    // cells say of it, read as the series window reads them.
    SeriesDocument document;
    document.replaceAll(series.rows, series.corrections, QFileInfo(seriesFile).absoluteFilePath(),
                        series.status);
    for (int row = 0; row < document.rowCount(); ++row)
        protocol.rows.append(protocolRowOf(document.row(row)));
    status = writeProtocolPdf(pdfFile, protocol);
    if (!status.ok()) {
        print(stderr, QStringLiteral("%1: %2\n").arg(shownPath(pdfFile), failureReason(status)));
        return 2;
    }
    return 0;
}

} // namespace

int runWindowlessCommand(int argc, char *argv[])
{
    if (argc < 2)
        return -1;
    if (std::strcmp(argv[1], "--help") == 0) {
        print(stdout, usage());
        return 0;
    }
    if (std::strcmp(argv[1], "--protokoll") != 0)
        return -1;
    if (argc != 4) {
        print(stderr, usage());
        return 3;
    }
    // No window, no display: the toolkit's offscreen platform paints the PDF.
    // Its notes (say, about a missing runtime folder) are no business of a
    // script; the outcome is the exit status and the one line on failure.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    int toolkitArgc = 1;
    QApplication app(toolkitArgc, argv);
    removeScratchOnSignals();
    return writeProtocol(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]));
}
