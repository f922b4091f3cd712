#include "dialogs/licencetext.h"

#include <QFile>

QString licenceTextFromBytes(const QByteArray &bytes)
{
    const int end = bytes.indexOf('\0');
    return QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
}

QString readLicenceText(const QString &path)
{
    QFile file(path);
    // A document that cannot be opened leaves the viewer blank, silently.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return licenceTextFromBytes(file.readAll());
}
