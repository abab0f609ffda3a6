/*
 * Parses only what precedes the first slash, so "7/x" gives 7 and "-2" gives 0.
 */
#include "platform/media/AudioTags.h"

namespace platform::media {

int parseTrackNumber(const QString &text)
{
    const QString number = text.section(QLatin1Char('/'), 0, 0).trimmed();
    bool ok = false;
    const int value = number.toInt(&ok);
    return ok && value > 0 ? value : 0;
}

} // namespace platform::media
