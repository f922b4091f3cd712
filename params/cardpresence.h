#ifndef KLIMORA_CARDPRESENCE_H
#define KLIMORA_CARDPRESENCE_H

// Whether the card a file was written to is still inserted. A card taken
// out of a folder it was mounted on leaves the empty folder behind, on the
// computer's own disk: the file system tells the two apart, the folder does
// not. Plain code: no widget headers.

#include <QByteArray>
#include <QString>

#include <functional>

// The file system the card file `path` lies on, followed to the end of its
// links; empty when its folder cannot be reached.
QByteArray cardFileSystem(const QString &path);

// Whether `path`, at the end of its links, exists on `recorded`, the file
// system it lay on when it became current. An empty `recorded` (never
// learnt) lets the file's presence decide alone.
bool cardIsInserted(const QString &path, const QByteArray &recorded);

// Whether the folder the card file `path` goes in still lies on `seen`,
// what cardFileSystem said before a question: a card pulled while the
// question was open leaves its mount folder on the computer's own disk,
// which the write would fill. An empty `seen` (the folder could not be
// reached then) leaves it to the write to fail.
bool cardStillThere(const QString &path, const QByteArray &seen);

// Test seam: the file system a folder lies on, in place of asking the
// platform. Empty turns it off.
void setFileSystemProbe(std::function<QByteArray(const QString &folder)> probe);

#endif
