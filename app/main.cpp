#include "app/mainwindow.h"
#include "app/programlocale.h"
#include "app/scalepolicy.h"

#include <QApplication>
#include <QFileInfo>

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
    applyScalePolicy(argc, argv);

    QApplication app(argc, argv);
    MainWindow window;
    window.show();
    window.readSettings();
    // A file handed over by the desktop (double-click) is opened as if chosen
    // in "Öffnen"; the dialog would return an absolute path, so make it one.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 2)
        window.openProjectFile(QFileInfo(arguments.at(1)).absoluteFilePath());
    window.setFocus();
    return app.exec();
}
