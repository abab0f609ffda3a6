#pragma once

#include <QVariantMap>

#include <functional>
#include <memory>

class GPSRouteGenerator;

// What the log pager asks of the view on one of its pages: show a log's
// texts (the dictionary of WorkoutLogStatistics), keep the four actions a
// tap runs (storing an action never runs it), draw a route, and say whether
// the map or the no-route panel shows.
class LogViewProtocol
{
public:
    using Action = std::function<void()>;

    virtual ~LogViewProtocol() = default;
    virtual void showStatisticInfo(const QVariantMap &info) = 0;
    virtual void editDistanceButtonClicked(Action action) = 0;
    virtual void editMessageButtonClicked(Action action) = 0;
    virtual void likeButtonClicked(Action action) = 0;
    virtual void commentButtonClicked(Action action) = 0;
    virtual void showGPSRouteWithRouteGenerator(std::shared_ptr<GPSRouteGenerator> generator) = 0;
    virtual bool isShowingMap() const = 0;
    virtual void hideGPSMapView(bool hide) = 0;
};
