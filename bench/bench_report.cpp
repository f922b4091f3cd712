// Painting the settings report into a PDF file, as the PDF preview's print
// button does: median wall time of several runs.
#include "app/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    // Declared before the window, so the folder is removed only after the window is destroyed. The
    // variables below must be set before QApplication is constructed, which picks its platform
    // from them.
    QTemporaryDir sandbox;
    qputenv("HOME", QFile::encodeName(sandbox.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(sandbox.path() + QStringLiteral("/config")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(sandbox.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MainWindow window;
    window.readSettings(); // the default parameter set on the form

    const QString pdf = sandbox.filePath(QStringLiteral("print.pdf"));
    std::vector<double> millis;
    for (int run = 0; run < 21; ++run) {
        QElapsedTimer clock;
        clock.start();
        // A new printer for each run, inside the timed span, so its set-up counts as well.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(300);
        window.s_printDocument(&printer);
        millis.push_back(clock.nsecsElapsed() / 1e6);
        // The size is also 0 for a file that does not exist. The check follows the clock reading
        // and adds nothing to the figure.
        if (QFileInfo(pdf).size() == 0) {
            std::fprintf(stderr, "no PDF was written\n");
            return 2;
        }
    }
    // Taken before sorting, which would otherwise put the fastest run in front.
    const double first = millis.front();
    std::sort(millis.begin(), millis.end());
    const double median = millis[millis.size() / 2];
    std::printf("report: PDF painted in %.1f ms (median of %zu runs; first run %.1f ms)\n", median,
                millis.size(), first);
    std::printf("report: %s (target: median under 150 ms)\n",
                median < 150.0 ? "within target" : "TARGET MISSED");
    // Exit status 0 means the target was met, 1 that it was missed; 2 above means no PDF.
    return median < 150.0 ? 0 : 1;
}
