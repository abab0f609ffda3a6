/*
 * Answers each tile request with one picture, loaded at the first request and not tried again even
 * if that gives nothing.
 */
#include "app/screenkit/widgets/MapPaperTileSource.h"

#include "platform/views/Image.h"

std::shared_ptr<MapPaperTileSource> MapPaperTileSource::shared()
{
    static const auto source = std::make_shared<MapPaperTileSource>();
    return source;
}

QImage MapPaperTileSource::tileImage(int, int, int)
{
    if (!m_read) {
        m_read = true;
        m_tile = platform::ui::Image::named(kImageName).bitmap();
    }
    return m_tile;
}
