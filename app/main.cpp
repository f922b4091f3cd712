#include "app/mainwindow.h"
#include "app/programlocale.h"
#include "app/toolkitcompat.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char *argv[])
{
    prepareScreenScaling();
    setProgramLocale();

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
