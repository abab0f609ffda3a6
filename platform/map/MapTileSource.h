#pragma once

#include <QImage>

namespace platform::map {

// Map pictures by tile: at zoom z the world is 2^z x 2^z square tiles,
// numbered from the top left. The map draws the tiles in view under its
// overlays, asking for them as it paints; a tile the source cannot give
// (a null image) leaves the plain background. kova ships no source: without
// a tile service the map shows its background.
class MapTileSource
{
public:
    virtual ~MapTileSource() = default;
    // Side of a tile in view points at its own zoom.
    virtual int tileSize() const { return 256; }
    virtual int maximumZoom() const { return 19; }
    virtual QImage tileImage(int zoom, int x, int y) = 0;
};

} // namespace platform::map
