#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/programlocale.h"
#include "app/protocolcommand.h"
#include "app/scalepolicy.h"
#include "app/toolkitcompat.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // "--help" and "--protokoll" need no window: decided before anything
    // asks the display.
    const int windowless = runWindowlessCommand(argc, argv);
    if (windowless >= 0)
        return windowless;

    prepareScreenScaling();
    prepareWindowSurfaces();
    setProgramLocale();
    applyScalePolicy(argc, argv);

    QApplication app(argc, argv);
    MainWindow window;
    window.show();
    window.readSettings();
    // A file handed over by the desktop (double-click) is opened as if chosen
    // in "Öffnen"; the toolkit has already taken its own options out of argv.
    window.openCommandLineFile(commandLineArguments(argc, argv));
    window.setFocus();
    return app.exec();
}
