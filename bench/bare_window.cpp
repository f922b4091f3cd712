// The yardsticks for start-up: one empty main window of the program's size,
// built and shown the way the program shows its own; with "--label" it shows
// one line of text, so it pays for fonts as any window with text does.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <cstring>

int main(int argc, char *argv[])
{
    const bool label = argc > 1 && std::strcmp(argv[1], "--label") == 0;
    QApplication app(argc, argv);
    QMainWindow window;
    if (label)
        window.setCentralWidget(new QLabel(QStringLiteral("Klimora-Vuvir")));
    window.resize(512, 672);
    window.show();
    return app.exec();
}
