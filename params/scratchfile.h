#ifndef KLIMORA_SCRATCHFILE_H
#define KLIMORA_SCRATCHFILE_H

// The scratch file a run is writing, removed should the run be ended by
// Ctrl+C or a termination request. Plain code: no widget headers.

#include <QString>

// From now on, SIGINT and SIGTERM remove the scratch file a guard names
// and its folder, then end the program as the signal would have.
void removeScratchOnSignals();

// While it lives, `file` (and `folder` when it is empty by then) is what a
// signal removes. One at a time; a name too long to keep is not guarded.
class ScratchFileGuard
{
public:
    ScratchFileGuard(const QString &file, const QString &folder);
    ~ScratchFileGuard();
    ScratchFileGuard(const ScratchFileGuard &) = delete;
    ScratchFileGuard &operator=(const ScratchFileGuard &) = delete;
};

#endif
