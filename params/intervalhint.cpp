#include "app/mainwindow.h"

// Interim: the interval rules are not written yet.
void MainWindow::s_intervalChanged(int) {}
