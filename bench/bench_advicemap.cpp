// Computing the advice map and painting it at 800 x 600 into an image, as the
// map window does after every slider or limit change: median wall time.
#include "simulation/advicemapwidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AdviceMapWidget widget;
    widget.resize(800, 600);
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);

    std::vector<double> millis;
    double first = 0;
    for (int run = 0; run < 101; ++run) {
        // A moving inside reading, as while the user drags a slider.
        const AdviceMapInput input = {{10 + run % 20, 40 + run % 50, 5, 85},
                                      DefaultAdviceLimits,
                                      run % 2 ? AdviceVentilate : AdviceWorse,
                                      -30,
                                      40};
        QElapsedTimer clock;
        clock.start();
        widget.setSituation(input);
        {
            QPainter painter(&image);
            widget.paint(painter);
        }
        const double elapsed = clock.nsecsElapsed() / 1e6;
        if (run == 0)
            first = elapsed;
        millis.push_back(elapsed);
    }
    std::sort(millis.begin(), millis.end());
    const double median = millis[millis.size() / 2];
    std::printf("advice map: computed and painted at 800 x 600 in %.2f ms (median of %zu runs; "
                "first run %.2f ms)\n",
                median, millis.size(), first);
    std::printf("advice map: %s (target: median under 5 ms)\n",
                median < 5.0 ? "within target" : "TARGET MISSED");
    return 0;
}
