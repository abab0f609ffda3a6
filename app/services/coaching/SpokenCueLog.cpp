/*
 * Appends spoken clip names to a file that an environment variable names, one per line.
 */
#include "app/services/coaching/SpokenCueLog.h"

#include <QFile>
#include <QMutex>

namespace SpokenCueLog {

void record(const QString &clipName)
{
    // Read once on the first call, so later changes to the variable have no effect.
    static const QString path = qEnvironmentVariable("KOVA_TEST_SPOKEN_CUES");
    if (path.isEmpty())
        return;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    QFile log(path);
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(clipName.toUtf8() + '\n');
}

} // namespace SpokenCueLog
