// The yardstick for start-up: one empty main window of the program's size,
// built and shown the way the program shows its own.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(512, 672);
    window.show();
    return app.exec();
}
