#include "platform/photos/ImageFileReader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace platform::photos {

namespace {

ImageReadResult failed(ImageReadErrorCode code)
{
    const QString text = code == ImageTooLarge ? QStringLiteral("The picture is too large.")
                                               : QStringLiteral("The picture could not be read.");
    return ImageReadResult{QImage(), platform::Error::make(kImageReadErrorDomain, code, text)};
}

} // namespace

ImageReadResult readImageFile(const QString &path, const ImageReadLimits &limits)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return failed(ImageUnreadable);
    if (info.size() > limits.maxFileBytes)
        return failed(ImageTooLarge);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(ImageUnreadable);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(limits.allocationLimitMB);

    // The header's size, read before decoding; a format that cannot tell it
    // is refused rather than decoded blind.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return failed(ImageUnreadable);
    if (size.width() > limits.maxSide || size.height() > limits.maxSide
        || qint64(size.width()) * size.height() > limits.maxPixels)
        return failed(ImageTooLarge);
    if (qMax(size.width(), size.height()) > limits.maxDecodedSide)
        reader.setScaledSize(size.scaled(limits.maxDecodedSide, limits.maxDecodedSide, Qt::KeepAspectRatio));

    QImage image = reader.read();
    if (image.isNull())
        return failed(ImageUnreadable);
    return ImageReadResult{std::move(image), std::nullopt};
}

} // namespace platform::photos
