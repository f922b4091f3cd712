// The protocol of a series of 500 rows: the overview, then one report page
// per row, painted into one PDF and put in place by the verified writer, as
// "Protokoll (PDF)…" and "--protokoll" write it. Median wall time of three runs.
#include "params/parameterfile.h"
#include "report/reportpages.h"
#include "series/seriestable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int Rows = 500;
    const QDateTime start(QDate(2026, 12, 18), QTime(9, 30));
    QVector<Report::ProtocolRow> rows;
    for (int row = 0; row < Rows; ++row) {
        LoggerSettings line = seriesRowFromRecord(defaultParameterSet());
        line.name = QStringLiteral("Raum %1").arg(row);
        line.place = QStringLiteral("Etage %1").arg(row / 20);
        line.minTemp = 10 + row % 10;
        // Every other row written, so both kinds of page are painted.
        Report::ProtocolRow printed{line, Report::RowState::NotWritten,
                                    QStringLiteral("nicht geschrieben"), QDateTime()};
        if (row % 2 == 0)
            printed = {line, Report::RowState::Written, QStringLiteral("geschrieben"), start};
        rows.append(printed);
    }
    const Report::Protocol protocol{QStringLiteral("Serie.csv"), start.date(), 0, rows};
    QTemporaryDir dir;
    std::vector<double> seconds;
    qint64 size = 0;
    for (int run = 0; run < 3; ++run) {
        const QString target = dir.filePath(QStringLiteral("Protokoll.pdf"));
        QElapsedTimer timer;
        timer.start();
        // As the window and the command line write it.
        const FileStatus status = writeProtocolPdf(target, protocol);
        seconds.push_back(timer.nsecsElapsed() / 1e9);
        if (!status.ok()) {
            std::fprintf(stderr, "bench_protocol: the PDF was not written\n");
            return 1;
        }
        size = QFileInfo(target).size();
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("bench_protocol: %d rows, %.1f MB, median %.2f s (min %.2f s, max %.2f s)\n", Rows,
                size / 1e6, seconds[1], seconds.front(), seconds.back());
    return 0;
}
