#include "app/mainwindow.h"

// Interim: file handling is not written yet.
void MainWindow::s_openProject() {}
void MainWindow::s_saveProject(QString *) {}
void MainWindow::s_saveProjectAs() {}
void MainWindow::s_exportProject() {}
