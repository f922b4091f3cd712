#ifndef KLIMORA_SAVEFILEDIALOG_H
#define KLIMORA_SAVEFILEDIALOG_H

#include <QString>

class QWidget;

// The toolkit's save dialog, with `suffix` added to a name typed without one
// before anything asks about replacing an existing file, so the question
// names the file really written. The chosen path, or empty when cancelled.
QString askSaveFileName(QWidget *parent, const QString &title, const QString &start,
                        const QString &filter, const QString &suffix);

#endif
