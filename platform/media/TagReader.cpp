/*
 * Picks a format reader by file name suffix, then applies the same fallbacks to every result. The
 * path overload opens the file and hands it to the device overload. A device that is not readable
 * skips the readers, as does a suffix without a branch here, such as m4a; both end with the file
 * name as title and duration 0.
 */
#include "platform/media/TagReader.h"

#include "platform/media/FormatReaders.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace platform::media {

const QStringList &audioFileExtensions()
{
    static const QStringList extensions = {
        QStringLiteral("mp3"), QStringLiteral("ogg"), QStringLiteral("oga"), QStringLiteral("flac"),
        QStringLiteral("m4a"), QStringLiteral("wav"), QStringLiteral("opus"),
    };
    return extensions;
}

bool isAudioFileName(const QString &fileName)
{
    return audioFileExtensions().contains(QFileInfo(fileName).suffix().toLower());
}

AudioTags readAudioTags(QIODevice &device, const QString &fileName)
{
    const QFileInfo info(fileName);
    AudioTags tags;
    if (device.isReadable()) {
        const QString suffix = info.suffix().toLower();
        if (suffix == QLatin1String("mp3"))
            tags = formats::readMp3(device);
        else if (suffix == QLatin1String("ogg") || suffix == QLatin1String("oga") || suffix == QLatin1String("opus"))
            tags = formats::readOgg(device);
        else if (suffix == QLatin1String("flac"))
            tags = formats::readFlac(device);
        else if (suffix == QLatin1String("wav"))
            tags = formats::readWav(device);
    }
    // completeBaseName() drops the last suffix only: "01.Intro.mp3" gives "01.Intro".
    if (tags.title.isEmpty())
        tags.title = info.completeBaseName();
    // Written as a negated `>` so that NaN, which compares false, is turned into 0 as well.
    if (!(tags.durationSeconds > 0) || !std::isfinite(tags.durationSeconds))
        tags.durationSeconds = 0;
    return tags;
}

AudioTags readAudioTags(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as nothing: its title is its name.
    if (QFileInfo(path).isFile())
        (void)file.open(QIODevice::ReadOnly);
    return readAudioTags(file, path);
}

} // namespace platform::media
