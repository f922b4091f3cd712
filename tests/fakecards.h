#ifndef KLIMORA_FAKECARDS_H
#define KLIMORA_FAKECARDS_H

#include "series/cardpass.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>

// The cards "inserted" now, as the pass's thread asks for them. The list
// outlives this object while a look is still under way.
class FakeCards
{
public:
    // `delay`: how long each look for cards takes, as on a dead network mount.
    explicit FakeCards(unsigned long delay = 0) : state(std::make_shared<State>())
    {
        CardPass::setCardSource([state = state, delay] {
            QThread::msleep(delay);
            QMutexLocker lock(&state->mutex);
            return state->folders;
        });
    }
    ~FakeCards() { CardPass::setCardSource({}); }
    FakeCards(const FakeCards &) = delete;
    FakeCards &operator=(const FakeCards &) = delete;
    void insert(const QString &folder)
    {
        QMutexLocker lock(&state->mutex);
        state->folders.append(folder);
    }
    void remove(const QString &folder)
    {
        QMutexLocker lock(&state->mutex);
        state->folders.removeAll(folder);
    }

private:
    struct State
    {
        QMutex mutex;
        QStringList folders;
    };
    std::shared_ptr<State> state;
};

#endif
