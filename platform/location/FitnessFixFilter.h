#pragma once

#include "platform/location/Location.h"
#include "platform/location/PlanarKalmanFilter.h"

#include <optional>

namespace platform {

// Cleans up the raw fixes of a person on foot the way a phone's location
// service does before an app sees them, so that summing the steps between
// fixes measures the way covered and not the receiver's jitter:
// - a fix that would need an implausible speed on foot from the last one
//   taken (allowing for both accuracies) is dropped;
// - the rest go through a constant-velocity Kalman filter on a local
//   east/north plane, each weighed by its own horizontal accuracy (scaled by
//   how far the fixes have actually strayed from their predictions). A
//   runner's pace changes slowly but the way turns, so the filter lets the
//   velocity change freely along the way and hardly across it, until the
//   fixes keep falling to one side (a corner): then across as well. A steady
//   bend is followed by turning the velocity at the rate it has been seen
//   turning;
// - the position handed on advances with the filtered velocity at the
//   filtered speed less what sideways noise adds to it, and is drawn gently
//   towards the filtered position, so the steps between fixes are as even
//   and as long as the runner's;
// - the runner is taken to stand once the filtered speed drops within the
//   noise, and to move again once the fixes stray from the spot or keep
//   falling to one side of it; meanwhile the position handed on holds still,
//   so no distance accrues while the runner waits.
// Fixes without a valid coordinate, accuracy or time pass unchanged: judging
// them is the receiver's delegate's job. One filter follows one stream of
// fixes; reset() before another.
class FitnessFixFilter
{
public:
    FitnessFixFilter();

    // The fix to hand on for `raw`: its filtered coordinate with the raw
    // fix's timestamp, accuracies, altitude, course and speed (the filter's
    // speed where the fix has none). nullopt when it is dropped.
    std::optional<Location> filter(const Location &raw);
    // The same in place, for a caller that holds its own copy of the fix
    // already: `fix` becomes the fix to hand on; false (and `fix` as it was)
    // when it is dropped.
    bool smooth(Location &fix);
    void reset();

private:
    struct PlanePoint
    {
        double east = 0;
        double north = 0;
    };

    bool isJump(const Location &raw, const PlanePoint &at) const;
    void start(const Location &raw);
    void take(const Location &raw, const PlanePoint &at);
    void learnNoise(const PlanarKalmanFilter::Innovation &innovation, double statedVariance);
    void watchManoeuvres(const PlanarKalmanFilter::Innovation &innovation, double speed, double headingEast,
                         double headingNorth);
    void learnTurnRate(double speedBefore, double headingEast, double headingNorth, double inverseSeconds);
    void advanceTrack(double seconds);
    void moveOriginNearEstimate();
    void setOrigin(double latitude, double longitude);
    void followStandingStill();
    PlanePoint toPlane(double latitude, double longitude) const;
    // The coordinate of `point` (latitude, longitude in degrees).
    void toCoordinate(const PlanePoint &point, double &latitude, double &longitude) const;

    PlanarKalmanFilter m_kalman;
    bool m_started = false;
    // The last raw fix that was not dropped: its time, accuracy and place.
    double m_lastTakenTime = 0;
    double m_lastTakenAccuracy = 0;
    PlanePoint m_lastTakenAt;
    int m_dropsInARow = 0;
    double m_noiseShare = 1; // of the stated variance, learnt from the innovations
    // Averages of recent innovations: across the way (metres, positive to
    // the left) and on both axes.
    double m_sidewaysInnovation = 0;
    PlanePoint m_innovation;
    bool m_movingAgain = false;  // the innovations show the runner moving off a spot
    double m_acrossBoost = 1;    // of the noise across the way, while manoeuvring
    double m_turnRate = 0;       // radians per second, counter-clockwise
    PlanePoint m_track;          // the position handed on
    PlanePoint m_trackHeading;   // its recent steps, averaged
    // The local plane: its origin and its metres per degree there.
    double m_originLatitude = 0;
    double m_originLongitude = 0;
    double m_metresPerDegreeLatitude = 0;
    double m_metresPerDegreeLongitude = 0;
    double m_degreesPerMetreLatitude = 0;
    double m_degreesPerMetreLongitude = 0;
    // Standing still: the position handed on while the runner waits.
    bool m_standing = false;
    PlanePoint m_standingAt;
};

} // namespace platform
