#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class GPSRouteGenerator;

// The statistics panel as the post-workout statistics screen drives it. The
// panel is a view; the screen finds this interface on it with dynamic_cast.
class ExerciseStatisticsViewProtocol
{
public:
    virtual ~ExerciseStatisticsViewProtocol() = default;

    // The text of the message field.
    virtual QString conmments() const { return QString(); }
    // Shows the weight button and its text in place of the calorie value.
    virtual void showRequireWeightInfo(bool) {}
    // The figures: "totoalDistance", "distance", "totoalTime", "message",
    // "calories"; a missing key leaves its label as it is.
    virtual void showStatisticInfo(const QVariantMap &) {}
    // Run when the distance edit button is tapped.
    virtual void editDistanceButtonClicked(std::function<void()>) {}
    // Run when the weight button is tapped.
    virtual void requireWeightButtonClicked(std::function<void()>) {}

    // Only a panel with a map answers the route: the screen asks first.
    virtual bool respondsToShowGPSRoute() const { return false; }
    virtual void showGPSRouteWithRouteGenerator(std::shared_ptr<GPSRouteGenerator>) {}
};
