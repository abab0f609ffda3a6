#pragma once

#include "platform/video/ChromaKey.h"
#include "platform/video/MovieSource.h"

#include <QMutex>

#include <atomic>
#include <memory>
#include <vector>

namespace platform::video {

// The keying stage between a movie and its display: each frame is keyed on a
// worker thread and the result handed to the filter's targets from there.
// While a frame is being keyed, newer frames are dropped rather than queued,
// so a slow machine shows fewer frames instead of falling behind the sound.
// Make it with std::make_shared (the worker keeps it alive until it is done).
class ChromaKeyFilter final : public MovieFrameTarget,
                              public std::enable_shared_from_this<ChromaKeyFilter>
{
public:
    explicit ChromaKeyFilter(const ChromaKey &key = {}) : m_key(key) {}

    ChromaKey key() const { return m_key; }

    void addTarget(std::shared_ptr<MovieFrameTarget> target);
    // No frame reaches a removed target once the frame being keyed is done.
    void removeAllTargets();

    void newFrameReady(const QImage &frame) override;

private:
    std::vector<std::shared_ptr<MovieFrameTarget>> targets() const;

    const ChromaKey m_key;
    mutable QMutex m_mutex;
    std::vector<std::shared_ptr<MovieFrameTarget>> m_targets;
    std::atomic<bool> m_busy{false};
};

} // namespace platform::video
