#include "QMessageBox"
