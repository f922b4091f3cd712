#include "app/mainwindow.h"

// Interim: the report is not written yet.
void MainWindow::s_printProject() {}
void MainWindow::s_exportPDF() {}
void MainWindow::s_printDocument(QPrinter *) {}
