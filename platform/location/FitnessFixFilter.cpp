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
// How freely a runner's velocity changes (white acceleration, m²/s³).
constexpr double kAccelerationNoise = 0.1;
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
// The delivered track advances with the filtered velocity and is pulled
// towards the filtered position by this share at each fix: the filtered
// position itself jumps by a part of every fix's error, and those jumps
// add up to distance that was never run.
constexpr double kTrackPull = 0.03;
// Standing still: below this filtered speed the runner is taken to wait,
// and the delivered position holds until the filtered one strays further
// than this (or this many times its spread) from it.
constexpr double kStandingSpeed = 0.8; // m/s
constexpr double kStandingRadius = 12; // m
constexpr double kStandingSpreads = 6;
// The plane is flat around its origin; past this distance the origin moves.
constexpr double kPlaneExtent = 2000; // m

// WGS-84.
constexpr double kSemiMajorAxis = 6'378'137.0;
constexpr double kEccentricitySquared = 6.69437999014e-3;

// std::hypot guards against overflow that metres on a local plane never
// reach, at several times the cost.
double length(double east, double north)
{
    return std::sqrt(east * east + north * north);
}

bool canFilter(const Location &location)
{
    return location.hasValidCoordinate() && std::isfinite(location.horizontalAccuracy)
           && location.horizontalAccuracy >= 0 && std::isfinite(location.timestamp);
}

double statedVariance(const Location &location)
{
    const double accuracy = std::max(location.horizontalAccuracy, kBestAccuracy);
    return accuracy * accuracy;
}

} // namespace

FitnessFixFilter::FitnessFixFilter()
    : m_kalman(kAccelerationNoise)
{
}

void FitnessFixFilter::reset()
{
    m_started = false;
    m_dropsInARow = 0;
    m_standing = false;
}

std::optional<Location> FitnessFixFilter::filter(const Location &raw)
{
    if (!canFilter(raw))
        return raw;
    if (!m_started || m_dropsInARow >= kDropsBeforeRestart) {
        start(raw);
    } else {
        const PlanePoint measured = toPlane(raw.latitude, raw.longitude);
        if (isJump(raw, measured)) {
            ++m_dropsInARow;
            return std::nullopt;
        }
        take(raw, measured);
    }
    followStandingStill();
    return toLocation(m_track, raw);
}

void FitnessFixFilter::take(const Location &raw, const PlanePoint &measured)
{
    const double seconds = raw.timestamp - m_lastTaken.timestamp;
    m_kalman.predict(seconds);
    const double stated = statedVariance(raw);
    const double innovation = length(measured.east - m_kalman.east(), measured.north - m_kalman.north());
    const double normalised = innovation * innovation / (2 * (m_kalman.positionVariance() + stated));
    // One wild fix must not teach the filter that all fixes are wild.
    m_noiseShare += kInnovationAveraging * (std::min(normalised, 10.0) - m_noiseShare);
    m_kalman.update(measured.east, measured.north, stated * std::clamp(m_noiseShare, kSmallestNoiseShare, 1.0));
    if (seconds > 0) {
        m_track.east += m_kalman.velocityEast() * seconds;
        m_track.north += m_kalman.velocityNorth() * seconds;
    }
    m_track.east += kTrackPull * (m_kalman.east() - m_track.east);
    m_track.north += kTrackPull * (m_kalman.north() - m_track.north);
    m_lastTaken = raw;
    m_lastTakenAt = measured;
    m_dropsInARow = 0;
    moveOriginNearEstimate();
}

bool FitnessFixFilter::isJump(const Location &raw, const PlanePoint &to) const
{
    // A fix stamped before the last one taken had no time to get anywhere.
    const double seconds = std::max(0.0, raw.timestamp - m_lastTaken.timestamp);
    const double reach = kFastestOnFoot * seconds + raw.horizontalAccuracy + m_lastTaken.horizontalAccuracy;
    const double east = to.east - m_lastTakenAt.east;
    const double north = to.north - m_lastTakenAt.north;
    return east * east + north * north > reach * reach;
}

void FitnessFixFilter::start(const Location &raw)
{
    setOrigin(raw.latitude, raw.longitude);
    m_kalman.start(0, 0, statedVariance(raw), kStartingSpeedSpread);
    m_lastTakenAt = {};
    m_noiseShare = 1;
    m_track = {};
    m_lastTaken = raw;
    m_dropsInARow = 0;
    m_started = true;
    m_standing = false;
}

void FitnessFixFilter::moveOriginNearEstimate()
{
    const double east = m_kalman.east();
    const double north = m_kalman.north();
    if (east * east + north * north < kPlaneExtent * kPlaneExtent)
        return;
    const Location here = toLocation({m_kalman.east(), m_kalman.north()}, m_lastTaken);
    const Location track = toLocation(m_track, m_lastTaken);
    const Location standingAt = toLocation(m_standingAt, m_lastTaken);
    m_kalman.shiftOrigin(m_kalman.east(), m_kalman.north());
    setOrigin(here.latitude, here.longitude);
    m_track = toPlane(track.latitude, track.longitude);
    m_standingAt = toPlane(standingAt.latitude, standingAt.longitude);
    m_lastTakenAt = toPlane(m_lastTaken.latitude, m_lastTaken.longitude);
}

void FitnessFixFilter::setOrigin(double latitude, double longitude)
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

void FitnessFixFilter::followStandingStill()
{
    const double speed = length(m_kalman.velocityEast(), m_kalman.velocityNorth());
    if (m_standing) {
        const double radius = std::max(kStandingRadius, kStandingSpreads * std::sqrt(m_kalman.positionVariance()));
        const double strayed = length(m_kalman.east() - m_standingAt.east, m_kalman.north() - m_standingAt.north);
        if (strayed > radius)
            m_standing = false; // the track goes on from where the wait began
        else
            m_track = m_standingAt;
    } else if (speed < kStandingSpeed) {
        m_standing = true;
        m_standingAt = m_track;
    }
}

FitnessFixFilter::PlanePoint FitnessFixFilter::toPlane(double latitude, double longitude) const
{
    double degreesEast = longitude - m_originLongitude;
    // The short way round across the date line.
    if (degreesEast > 180)
        degreesEast -= 360;
    else if (degreesEast < -180)
        degreesEast += 360;
    return {degreesEast * m_metresPerDegreeLongitude, (latitude - m_originLatitude) * m_metresPerDegreeLatitude};
}

Location FitnessFixFilter::toLocation(const PlanePoint &point, const Location &raw) const
{
    Location location = raw;
    location.latitude = std::clamp(m_originLatitude + point.north * m_degreesPerMetreLatitude, -90.0, 90.0);
    double longitude = m_originLongitude + point.east * m_degreesPerMetreLongitude;
    if (longitude > 180)
        longitude -= 360;
    else if (longitude < -180)
        longitude += 360;
    location.longitude = longitude;
    if (!(raw.speed >= 0))
        location.speed = m_standing ? 0 : length(m_kalman.velocityEast(), m_kalman.velocityNorth());
    return location;
}

} // namespace platform
