/*
 * Builds the icon from the theme or, failing that, from one decoded picture scaled to a list of
 * sizes; an unreadable picture gives a null icon.
 */
#include "app/program/startup/WindowIcon.h"

#include "platform/foundation/Bundle.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace WindowIcon {

namespace {

// Largest first: the first entry is also the size the picture is decoded at.
constexpr int kSizes[] = {256, 128, 64, 48, 32, 24, 16};

} // namespace

QIcon make(const QString &desktopId)
{
    QIcon themed = QIcon::fromTheme(desktopId);
    if (!themed.isNull())
        return themed;
    QImageReader reader(platform::Bundle::main().pathForResource(QStringLiteral("app_icon_1024@2x"),
                                                                 QStringLiteral("png")));
    reader.setScaledSize(QSize(kSizes[0], kSizes[0]));
    const QImage largest = reader.read();
    if (largest.isNull())
        return {};
    QIcon icon;
    // 256 uses the decoded image as it is; each smaller size is scaled from it, not from the
    // previous step.
    for (const int side : kSizes)
        icon.addPixmap(QPixmap::fromImage(
            side == largest.width() ? largest
                                    : largest.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    return icon;
}

} // namespace WindowIcon
