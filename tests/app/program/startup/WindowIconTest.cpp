// The windows' icon: the sizes a window manager shows and none larger. On
// X11 every window made (an alert too) sends each size of it to the server,
// and a 2048-pixel picture cost each alert a second.

#include "app/program/startup/WindowIcon.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

TEST(WindowIconTest, WithoutAThemedIconTheBundlesPictureComesAtTheDesktopSizesOnly)
{
    const QIcon icon = WindowIcon::make(QStringLiteral("app.kova.run.in-no-theme"));
    const QList<QSize> sizes = icon.availableSizes();
    ASSERT_FALSE(sizes.isEmpty());
    for (const QSize &size : sizes)
        EXPECT_LE(size.width(), 256) << size.width() << " x " << size.height();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(256, 256)));
    // The app's picture, not an empty one: opaque in the middle.
    const QImage shown = icon.pixmap(QSize(64, 64)).toImage();
    EXPECT_EQ(shown.pixelColor(32, 32).alpha(), 255);
}

} // namespace
