#include "platform/views/KeyRepeat.h"

#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>

namespace platform::ui::KeyRepeat {

namespace {

// The shortest delay before a held key repeats that a desktop offers, in
// milliseconds: a press at the time of the release before it is a repeat
// only so long after the key went down (a click's press, release and the
// next click can share a millisecond).
constexpr ulong kShortestRepeatDelay = 100;

struct KeyTimes
{
    ulong down = 0;     // when the key last went down (not a repeat)
    ulong released = 0; // its last release
    ulong pressed = 0;  // its last press, and whether that was a repeat
    bool pressRepeats = false;
};

// Per key (main thread).
QHash<int, KeyTimes> &times()
{
    static QHash<int, KeyTimes> keys;
    return keys;
}

bool repeatsByTime(const QKeyEvent &event, const KeyTimes &key)
{
    const ulong at = event.timestamp();
    return at != 0 && at == key.released && at - key.down >= kShortestRepeatDelay;
}

class KeyWatch : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *, QEvent *event) override
    {
        // A key event goes to the focused widget and on to its parents: the
        // first delivery records it, the others find it recorded.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const ulong at = key->timestamp();
        if (at == 0)
            return false;
        KeyTimes &times = KeyRepeat::times()[key->key()];
        if (event->type() == QEvent::KeyRelease) {
            times.released = at;
        } else if (times.pressed != at) {
            times.pressRepeats = key->isAutoRepeat() || repeatsByTime(*key, times);
            times.pressed = at;
            if (!times.pressRepeats)
                times.down = at;
        }
        return false;
    }
};

} // namespace

void install()
{
    static QPointer<KeyWatch> watch; // main thread; goes with the application
    if (!watch && QCoreApplication::instance()) {
        watch = new KeyWatch(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watch);
    }
}

bool isRepeat(const QKeyEvent &event)
{
    if (event.isAutoRepeat())
        return true;
    if (event.type() != QEvent::KeyPress || event.timestamp() == 0)
        return false;
    const auto key = times().constFind(event.key());
    if (key == times().constEnd())
        return false;
    return key->pressed == event.timestamp() ? key->pressRepeats : repeatsByTime(event, *key);
}

} // namespace platform::ui::KeyRepeat
