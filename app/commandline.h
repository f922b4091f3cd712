#ifndef KLIMORA_COMMANDLINE_H
#define KLIMORA_COMMANDLINE_H

// The file named on the command line. Plain code: no widget headers.

#include <QByteArray>
#include <QList>
#include <QString>

struct StartFile
{
    QString path;    // absolute; empty when nothing is to be opened
    QString problem; // German, for the error box; empty when all is well
    QString details; // the whole names where the problem shortens them
};

// The arguments after the program's name, as the system passed them.
QList<QByteArray> commandLineArguments(int argc, char **argv);

// One argument naming a file that can be opened gives its path; a file that
// opens but holds no record is left to the opening itself. More than one
// argument, a name that is no usable file name and a file that cannot be
// opened give a problem naming what was given.
StartFile startFileFromArguments(const QList<QByteArray> &arguments);

#endif
