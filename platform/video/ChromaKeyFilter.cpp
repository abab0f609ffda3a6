/*
 * Keys each accepted frame in a pool task, which then calls the targets in the order they were
 * added. The mutex guards only the target list; an atomic flag admits one frame at a time.
 */
#include "platform/video/ChromaKeyFilter.h"

#include <QMutexLocker>
#include <QThreadPool>

namespace platform::video {

void ChromaKeyFilter::addTarget(std::shared_ptr<MovieFrameTarget> target)
{
    if (!target)
        return;
    QMutexLocker lock(&m_mutex);
    m_targets.push_back(std::move(target));
}

void ChromaKeyFilter::removeAllTargets()
{
    std::vector<std::shared_ptr<MovieFrameTarget>> released;
    QMutexLocker lock(&m_mutex);
    released.swap(m_targets);
    lock.unlock();
}

std::vector<std::shared_ptr<MovieFrameTarget>> ChromaKeyFilter::targets() const
{
    QMutexLocker lock(&m_mutex);
    return m_targets;
}

void ChromaKeyFilter::newFrameReady(const QImage &frame)
{
    // The null test comes first: a null frame must not set the flag, which only the task below
    // clears.
    if (frame.isNull() || m_busy.exchange(true))
        return;
    QThreadPool::globalInstance()->start([self = shared_from_this(), frame] {
        const QImage keyed = applyChromaKey(frame, self->m_key);
        for (const auto &target : self->targets())
            target->newFrameReady(keyed);
        self->m_busy = false;
    });
}

} // namespace platform::video
