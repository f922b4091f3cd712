#ifndef KLIMORA_FILEERRORBOX_H
#define KLIMORA_FILEERRORBOX_H

#include "params/filefailure.h"

#include <QString>

class QWidget;

// The critical box "Fehler" with `text` as its main text and, below it, the
// file's path, why it failed and, where that is in doubt, what it now holds.
void showFileError(QWidget *parent, const QString &text, const QString &path,
                   const FileStatus &status);

#endif
