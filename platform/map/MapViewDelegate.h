#pragma once

#include <memory>

namespace platform::map {

class MapAnnotation;
class MapAnnotationView;
class MapOverlay;
class MapOverlayRenderer;
class MapView;

// What the map asks of the screen that shows it. By default nothing: an
// overlay without a renderer and an annotation without a view are not drawn.
class MapViewDelegate
{
public:
    virtual ~MapViewDelegate() = default;

    // Asked when an overlay is first drawn, until it gives a renderer.
    virtual std::shared_ptr<MapOverlayRenderer> rendererForOverlay(MapView *mapView,
                                                                   const std::shared_ptr<MapOverlay> &overlay)
    {
        return nullptr;
    }
    // Asked when the annotation comes on the map. A view without a parent
    // becomes the map's; dequeue reusable ones from the map first.
    virtual MapAnnotationView *viewForAnnotation(MapView *mapView, const std::shared_ptr<MapAnnotation> &annotation)
    {
        return nullptr;
    }
};

} // namespace platform::map
