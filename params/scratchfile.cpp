#include "params/scratchfile.h"

#include <QFile>

#include <csignal>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Encoded beforehand: a signal handler may only call what is safe in it.
char scratchFile[4096];
char scratchFolder[4096];
volatile std::sig_atomic_t armed = 0;

#ifdef Q_OS_UNIX
void removeScratch(int signal)
{
    if (armed) {
        ::unlink(scratchFile);
        ::rmdir(scratchFolder);
    }
    // The default action is back (SA_RESETHAND): the signal ends the run
    // once this returns, with the status a script expects of it.
    ::raise(signal);
}
#endif

bool keep(char (&buffer)[4096], const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.size() >= int(sizeof buffer))
        return false;
    std::memcpy(buffer, encoded.constData(), size_t(encoded.size()) + 1);
    return true;
}

} // namespace

void removeScratchOnSignals()
{
#ifdef Q_OS_UNIX
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = removeScratch;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction before;
        // A signal ignored by whoever started the run stays ignored.
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
#endif
}

ScratchFileGuard::ScratchFileGuard(const QString &file, const QString &folder)
{
    armed = 0;
    if (keep(scratchFile, file) && keep(scratchFolder, folder))
        armed = 1;
}

ScratchFileGuard::~ScratchFileGuard()
{
    armed = 0;
}
