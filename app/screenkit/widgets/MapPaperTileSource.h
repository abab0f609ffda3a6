#pragma once

#include "platform/map/MapTileSource.h"

#include <QImage>

#include <memory>

// kova has no map pictures, so its map panels stand on drawn paper: every
// tile is the package's "map_paper" art (scripts/make-art.py), a plain
// schematic grid that repeats at every zoom. Routes, pins and the scale
// bar are drawn over it as over a map; it shows no real streets.
class MapPaperTileSource : public platform::map::MapTileSource
{
public:
    static inline const QString kImageName = QStringLiteral("map_paper");

    // One source for every map; the art is read once.
    static std::shared_ptr<MapPaperTileSource> shared();

    QImage tileImage(int zoom, int x, int y) override;

private:
    QImage m_tile;
    bool m_read = false;
};
