#include "platform/location/FitnessFixFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// Faster than anyone runs; a fix that needs more is a jump of the receiver.
constexpr double kFastestOnFoot = 12; // m/s
// After this many fixes dropped in a row the receiver has moved on for real
// (a bicycle, a train, or the fix taken before was the wrong one): the
// filter starts over from the new position.
constexpr int kDropsBeforeRestart = 5;
// How freely a runner's velocity changes (white acceleration, m²/s³): along
// the way (speeding up, slowing down, stopping) and across it (turning).
// Sideways wobble of the velocity is what lengthens a smoothed track, so
// turning is held back until the fixes show a manoeuvre.
constexpr double kAlongNoise = 1.5;
constexpr double kAcrossNoise = 0.005;
// How unsure the velocity is at the first fix (m/s).
constexpr double kStartingSpeedSpread = 4;
// A fix claiming a better accuracy than this is weighed as if it had this one.
constexpr double kBestAccuracy = 1; // m
// Receivers state their accuracy generously: how far the fixes actually
// stray is learnt from how well each was predicted (the mean of the
// normalised squared innovations, over about 20 fixes), and the stated
// accuracy is scaled down by that, to no less than this share of its
// variance. Clean fixes are then followed closely, noisy ones smoothed.
constexpr double kInnovationAveraging = 0.05;
constexpr double kSmallestNoiseShare = 0.03;
// Manoeuvres: the innovations across the way are averaged over a few fixes;
// while that average is further off than noise would put it (in multiples
// of its variance) the noise across the way grows in proportion.
constexpr double kManoeuvreAveraging = 0.3;
constexpr double kManoeuvreThreshold = 3;
constexpr double kManoeuvreGain = 5;
// Below this speed (m/s) the velocity has no direction worth trusting.
constexpr double kSlowestHeading = 1;
// Bends: the rate the filtered velocity turns at (each step's turn taken up
// to this many radians per second, so a corner hardly counts) is averaged
// over about 30 fixes and turns the velocity in the prediction.
constexpr double kTurnAveraging = 0.03;
constexpr double kFastestBend = 0.2;
// The delivered track advances with the filtered velocity and is pulled
// towards the filtered position by this share at each fix: the filtered
// position itself jumps by a part of every fix's error, and those jumps
// add up to distance that was never run.
constexpr double kTrackPull = 0.03;
constexpr double kTrackHeadingAveraging = 0.3;
// Slower than this (m/s), a velocity pointing back against the track's way
// is the filter overshooting a stop, not the runner turning round: the
// track does not step back.
constexpr double kTurningRoundSpeed = 2.5;
// After a gap in the fixes longer than this, or once the track is this far
// from the filtered position (the first fixes were vague, say), the track
// goes straight to the filtered position.
constexpr double kLongestCoast = 5;   // s
constexpr double kLostTrack = 40;     // m
// Standing still: below this filtered speed the runner is taken to wait,
// and the delivered position holds until the filtered one strays further
// than this (or this many times its spread) from it, or the innovations
// keep pointing one way (this many times their noise).
constexpr double kStandingSpeed = 0.8; // m/s
constexpr double kStandingRadius = 12; // m
constexpr double kStandingSpreads = 6;
constexpr double kMovingAgain = 4;
// While standing, the velocity is held close to nothing (m²/s³).
constexpr double kStandingNoise = 0.01;
// The plane is flat around its origin; past this distance the origin moves.
constexpr double kPlaneExtent = 2000; // m

// WGS-84.
constexpr double kSemiMajorAxis = 6'378'137.0;
constexpr double kEccentricitySquared = 6.69437999014e-3;

bool canFilter(const Location &location)
{
    // Location::hasValidCoordinate() spelt out: this runs on every fix, and a
    // call to what the library exports is not inlined.
    return std::abs(location.latitude) <= 90.0 && std::abs(location.longitude) <= 180.0
           && std::isfinite(location.horizontalAccuracy) && location.horizontalAccuracy >= 0
           && std::isfinite(location.timestamp);
}

double statedVariance(const Location &location)
{
    const double accuracy = std::max(location.horizontalAccuracy, kBestAccuracy);
    return accuracy * accuracy;
}

} // namespace

// The steps of filter() below are declared inline: they run on every fix,
// and a shared library may not inline a call to a function it exports.

FitnessFixFilter::FitnessFixFilter() = default;

void FitnessFixFilter::reset()
{
    m_started = false;
    m_dropsInARow = 0;
    m_standing = false;
}

std::optional<Location> FitnessFixFilter::filter(const Location &raw)
{
    Location fix = raw;
    if (!smooth(fix))
        return std::nullopt;
    return fix;
}

bool FitnessFixFilter::smooth(Location &fix)
{
    if (!canFilter(fix))
        return true;
    if (!m_started || m_dropsInARow >= kDropsBeforeRestart) {
        start(fix);
    } else {
        const PlanePoint measured = toPlane(fix.latitude, fix.longitude);
        if (isJump(fix, measured)) {
            ++m_dropsInARow;
            return false;
        }
        take(fix, measured);
    }
    toCoordinate(m_track, fix.latitude, fix.longitude);
    if (!(fix.speed >= 0))
        fix.speed = m_standing ? 0 : m_kalman.speed();
    return true;
}

inline void FitnessFixFilter::take(const Location &raw, const PlanePoint &measured)
{
    const double seconds = raw.timestamp - m_lastTakenTime;
    const double inverseSeconds = seconds > 0 ? 1 / seconds : 0;
    if (m_standing)
        m_kalman.predict(seconds, kStandingNoise, kStandingNoise, 0);
    else
        m_kalman.predict(seconds, kAlongNoise, kAcrossNoise * m_acrossBoost, m_turnRate);
    const double stated = statedVariance(raw);
    // The way the runner was heading before this fix.
    const double speed = m_kalman.speed();
    const double headingEast = m_kalman.headingEast();
    const double headingNorth = m_kalman.headingNorth();
    const double predictedVariance = m_kalman.positionVariance();
    const double variance = stated * std::clamp(m_noiseShare, kSmallestNoiseShare, 1.0);
    const PlanarKalmanFilter::Innovation innovation = m_kalman.update(measured.east, measured.north, variance);
    learnNoise(innovation, predictedVariance + stated);
    watchManoeuvres(innovation, speed, headingEast, headingNorth);
    learnTurnRate(speed, headingEast, headingNorth, inverseSeconds);
    m_lastTakenTime = raw.timestamp;
    m_lastTakenAccuracy = raw.horizontalAccuracy;
    m_lastTakenAt = measured;
    m_dropsInARow = 0;
    advanceTrack(seconds);
    followStandingStill();
    moveOriginNearEstimate();
}

inline void FitnessFixFilter::learnNoise(const PlanarKalmanFilter::Innovation &innovation, double expectedVariance)
{
    const double normalised = (innovation.east * innovation.east + innovation.north * innovation.north)
                              / (2 * expectedVariance);
    // One wild fix must not teach the filter that all fixes are wild.
    m_noiseShare += kInnovationAveraging * (std::min(normalised, 10.0) - m_noiseShare);
}

inline void FitnessFixFilter::watchManoeuvres(const PlanarKalmanFilter::Innovation &innovation, double speed,
                                       double ue, double un)
{
    // An average of n innovations of variance S varies by S·a/(2-a).
    constexpr double kAveragedShare = kManoeuvreAveraging / (2 - kManoeuvreAveraging);
    m_innovation.east += kManoeuvreAveraging * (innovation.east - m_innovation.east);
    m_innovation.north += kManoeuvreAveraging * (innovation.north - m_innovation.north);
    const double meanVariance = (innovation.varianceEast + innovation.varianceNorth) / 2;
    m_movingAgain = m_innovation.east * m_innovation.east + m_innovation.north * m_innovation.north
                    > kMovingAgain * 2 * kAveragedShare * meanVariance;

    if (!(speed > kSlowestHeading)) {
        m_sidewaysInnovation = 0;
        m_acrossBoost = 1;
        return;
    }
    const double sideways = -un * innovation.east + ue * innovation.north;
    const double sidewaysVariance = un * un * innovation.varianceEast - 2 * un * ue * innovation.covariance
                                    + ue * ue * innovation.varianceNorth;
    m_sidewaysInnovation += kManoeuvreAveraging * (sideways - m_sidewaysInnovation);
    const double squared = m_sidewaysInnovation * m_sidewaysInnovation;
    const double noise = kAveragedShare * sidewaysVariance;
    m_acrossBoost = squared > kManoeuvreThreshold * noise
                        ? 1 + kManoeuvreGain * (squared / noise - kManoeuvreThreshold)
                        : 1;
}

inline void FitnessFixFilter::learnTurnRate(double speedBefore, double ue, double un, double inverseSeconds)
{
    // How far the filtered velocity turned since the last fix, prediction
    // included, so a bend followed well keeps its rate.
    if (!(inverseSeconds > 0))
        return;
    if (speedBefore > kSlowestHeading && m_kalman.speed() > kSlowestHeading) {
        const double turned = (ue * m_kalman.headingNorth() - un * m_kalman.headingEast()) * inverseSeconds;
        m_turnRate += kTurnAveraging * (std::clamp(turned, -kFastestBend, kFastestBend) - m_turnRate);
    } else {
        m_turnRate *= 1 - kTurnAveraging;
    }
}

inline void FitnessFixFilter::advanceTrack(double seconds)
{
    const double east = m_kalman.east();
    const double north = m_kalman.north();
    const double offEast = east - m_track.east;
    const double offNorth = north - m_track.north;
    if (seconds > kLongestCoast || offEast * offEast + offNorth * offNorth > kLostTrack * kLostTrack) {
        m_track = {east, north};
        if (m_standing)
            m_standingAt = m_track;
        return;
    }
    if (seconds > 0) {
        // Sideways noise in the velocity lengthens it: take the speed
        // without it.
        const double speed = m_kalman.speed();
        const double share = m_kalman.steadyShare() * seconds;
        const double stepEast = share * m_kalman.velocityEast();
        const double stepNorth = share * m_kalman.velocityNorth();
        const bool backwards = stepEast * m_trackHeading.east + stepNorth * m_trackHeading.north < 0
                               && speed < kTurningRoundSpeed;
        if (!backwards) {
            m_track.east += stepEast;
            m_track.north += stepNorth;
            m_trackHeading.east += kTrackHeadingAveraging * (stepEast - m_trackHeading.east);
            m_trackHeading.north += kTrackHeadingAveraging * (stepNorth - m_trackHeading.north);
        }
    }
    m_track.east += kTrackPull * (east - m_track.east);
    m_track.north += kTrackPull * (north - m_track.north);
}

inline bool FitnessFixFilter::isJump(const Location &raw, const PlanePoint &to) const
{
    // A fix stamped before the last one taken had no time to get anywhere.
    const double seconds = std::max(0.0, raw.timestamp - m_lastTakenTime);
    const double reach = kFastestOnFoot * seconds + raw.horizontalAccuracy + m_lastTakenAccuracy;
    const double east = to.east - m_lastTakenAt.east;
    const double north = to.north - m_lastTakenAt.north;
    return east * east + north * north > reach * reach;
}

inline void FitnessFixFilter::start(const Location &raw)
{
    setOrigin(raw.latitude, raw.longitude);
    m_kalman.start(0, 0, statedVariance(raw), kStartingSpeedSpread);
    m_lastTakenAt = {};
    m_noiseShare = 1;
    m_sidewaysInnovation = 0;
    m_innovation = {};
    m_movingAgain = false;
    m_acrossBoost = 1;
    m_turnRate = 0;
    m_track = {};
    m_trackHeading = {};
    m_lastTakenTime = raw.timestamp;
    m_lastTakenAccuracy = raw.horizontalAccuracy;
    m_dropsInARow = 0;
    m_started = true;
    // A run starts from a standstill.
    m_standing = true;
    m_standingAt = {};
}

inline void FitnessFixFilter::moveOriginNearEstimate()
{
    const double east = m_kalman.east();
    const double north = m_kalman.north();
    if (east * east + north * north < kPlaneExtent * kPlaneExtent)
        return;
    struct Coordinate
    {
        double latitude = 0;
        double longitude = 0;
    };
    Coordinate here, track, standingAt, lastTaken;
    toCoordinate({east, north}, here.latitude, here.longitude);
    toCoordinate(m_track, track.latitude, track.longitude);
    toCoordinate(m_standingAt, standingAt.latitude, standingAt.longitude);
    toCoordinate(m_lastTakenAt, lastTaken.latitude, lastTaken.longitude);
    m_kalman.shiftOrigin(east, north);
    setOrigin(here.latitude, here.longitude);
    m_track = toPlane(track.latitude, track.longitude);
    m_standingAt = toPlane(standingAt.latitude, standingAt.longitude);
    m_lastTakenAt = toPlane(lastTaken.latitude, lastTaken.longitude);
}

inline void FitnessFixFilter::setOrigin(double latitude, double longitude)
{
    m_originLatitude = latitude;
    m_originLongitude = longitude;
    // The ellipsoid's radii of curvature at the origin.
    const double radians = latitude * std::numbers::pi / 180;
    const double w = std::sqrt(1 - kEccentricitySquared * std::sin(radians) * std::sin(radians));
    const double meridian = kSemiMajorAxis * (1 - kEccentricitySquared) / (w * w * w);
    const double primeVertical = kSemiMajorAxis / w;
    m_metresPerDegreeLatitude = meridian * std::numbers::pi / 180;
    m_metresPerDegreeLongitude = primeVertical * std::cos(radians) * std::numbers::pi / 180;
    m_degreesPerMetreLatitude = 1 / m_metresPerDegreeLatitude;
    m_degreesPerMetreLongitude = 1 / m_metresPerDegreeLongitude;
}

inline void FitnessFixFilter::followStandingStill()
{
    if (m_standing) {
        const double radiusSquared = std::max(kStandingRadius * kStandingRadius,
                                              kStandingSpreads * kStandingSpreads * m_kalman.positionVariance());
        const double east = m_kalman.east() - m_standingAt.east;
        const double north = m_kalman.north() - m_standingAt.north;
        if (east * east + north * north > radiusSquared || m_movingAgain)
            m_standing = false; // the track goes on from where the wait began
        else
            m_track = m_standingAt;
    } else if (m_kalman.speed() < kStandingSpeed) {
        m_standing = true;
        m_standingAt = m_track;
    }
}

inline FitnessFixFilter::PlanePoint FitnessFixFilter::toPlane(double latitude, double longitude) const
{
    double degreesEast = longitude - m_originLongitude;
    // The short way round across the date line.
    if (degreesEast > 180)
        degreesEast -= 360;
    else if (degreesEast < -180)
        degreesEast += 360;
    return {degreesEast * m_metresPerDegreeLongitude, (latitude - m_originLatitude) * m_metresPerDegreeLatitude};
}

inline void FitnessFixFilter::toCoordinate(const PlanePoint &point, double &latitude, double &longitude) const
{
    latitude = std::clamp(m_originLatitude + point.north * m_degreesPerMetreLatitude, -90.0, 90.0);
    longitude = m_originLongitude + point.east * m_degreesPerMetreLongitude;
    if (longitude > 180)
        longitude -= 360;
    else if (longitude < -180)
        longitude += 360;
}

} // namespace platform
