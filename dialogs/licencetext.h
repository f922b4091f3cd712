#ifndef KLIMORA_LICENCETEXT_H
#define KLIMORA_LICENCETEXT_H

#include <QByteArray>
#include <QString>

// The document's bytes as UTF-8 text, ending at the first zero byte.
QString licenceTextFromBytes(const QByteArray &bytes);

// Reads the licence document at path; empty if it cannot be opened.
QString readLicenceText(const QString &path);

#endif
