#pragma once

#include "platform/foundation/Error.h"

#include <QImage>
#include <QString>

#include <optional>

namespace platform::photos {

// Bounds on a picture read from a file the user chose. The file's size and
// the picture's pixel size (from its header) are checked before anything is
// decoded, and the decoder itself may not allocate more than the limit, so
// a small file that claims a huge picture costs nothing.
struct ImageReadLimits
{
    qint64 maxFileBytes = 50LL * 1024 * 1024;
    int maxSide = 20000;             // either dimension as stored
    qint64 maxPixels = 100'000'000;  // width × height as stored
    int allocationLimitMB = 256;     // QImageReader's own cap while decoding
    // A larger picture is decoded scaled down to fit this square, which is
    // all a cropped avatar needs and keeps the crop screen light.
    int maxDecodedSide = 4096;
};

struct ImageReadResult
{
    QImage image;                      // null when error is set
    std::optional<platform::Error> error;
};

inline const QString kImageReadErrorDomain = QStringLiteral("kova.platform.photos");
enum ImageReadErrorCode { ImageUnreadable = 1, ImageTooLarge = 2 };

// Decodes the picture in `path`, turned upright by its orientation tag. The
// format comes from the content, not the file name. Fails with
// ImageTooLarge ("The picture is too large.") or ImageUnreadable ("The
// picture could not be read.").
ImageReadResult readImageFile(const QString &path, const ImageReadLimits &limits = {});

} // namespace platform::photos
