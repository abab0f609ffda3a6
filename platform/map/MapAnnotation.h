#pragma once

#include "platform/map/MapGeometry.h"

#include <QString>

namespace platform::map {

// A place marked on the map; the map shows it with the annotation view its
// delegate gives for it.
class MapAnnotation
{
public:
    virtual ~MapAnnotation() = default;
    virtual Coordinate2D coordinate() const = 0;
    virtual QString title() const { return QString(); }
    virtual QString subtitle() const { return QString(); }
};

} // namespace platform::map
