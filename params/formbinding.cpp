#include "app/mainwindow.h"

// Interim: the form binding is not written yet.
void MainWindow::formToRecord() {}
void MainWindow::recordToForm() {}
void MainWindow::s_minTempChanged(int) {}
void MainWindow::s_maxTempChanged(int) {}
void MainWindow::s_minHumidChanged(int) {}
void MainWindow::s_maxHumidChanged(int) {}
void MainWindow::s_iceTempChanged(int) {}
void MainWindow::s_hystTempChanged(int) {}
void MainWindow::s_hystHumidChanged(int) {}
