#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/programlocale.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // All three only take effect before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
#if QT_VERSION >= QT_VERSION_CHECK(5, 14, 0)
    // At 150 % the form would otherwise be drawn at twice its size and no
    // longer fit a full-HD screen.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#endif
    setProgramLocale();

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
