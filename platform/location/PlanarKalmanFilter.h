#pragma once

namespace platform {

// A constant-velocity Kalman filter for a position on a flat plane (metres
// east and north), measured now and then with a known spread that is the
// same on both axes. The velocity is driven by a white acceleration whose
// strength may differ along and across the direction of motion: a runner
// changes pace rarely and gently but turns at every corner.
class PlanarKalmanFilter
{
public:
    // What a measurement told the filter, seen before it was taken in: the
    // measured minus the predicted position and the covariance of that
    // difference.
    struct Innovation
    {
        double east = 0;
        double north = 0;
        double varianceEast = 0;
        double varianceNorth = 0;
        double covariance = 0;
    };

    // Starts over at a measured position, not moving, with a velocity as
    // unsure as `speedSpread` (m/s).
    void start(double east, double north, double variance, double speedSpread);
    // Moves the estimate `seconds` ahead (nothing when not positive), its
    // velocity turning at `turnRate` (radians per second, counter-clockwise).
    // `alongNoise` and `acrossNoise` are the spectral densities (m²/s³) of the
    // acceleration along and across the velocity; a velocity too slow to have
    // a direction gets `alongNoise` in every direction.
    void predict(double seconds, double alongNoise, double acrossNoise, double turnRate);
    // Takes in a measured position whose error on each axis has `variance`.
    Innovation update(double east, double north, double variance);
    // Moves the plane's origin by `east` and `north` metres.
    void shiftOrigin(double east, double north);

    double east() const { return m_east; }
    double north() const { return m_north; }
    double velocityEast() const { return m_velocityEast; }
    double velocityNorth() const { return m_velocityNorth; }
    // The speed and the unit vector of the velocity's direction (nothing
    // when it stands) as of the last measurement: a prediction turns the
    // velocity only slightly and keeps its speed.
    double speed() const { return m_speed; }
    double headingEast() const { return m_headingEast; }
    double headingNorth() const { return m_headingNorth; }
    // The variance of the position estimate, averaged over the two axes.
    double positionVariance() const { return (m_position.ee + m_position.nn) / 2; }
    // The variance of the velocity across its own direction (both axes'
    // average when it is too slow to have one).
    double crossTrackVelocityVariance() const;

private:
    void measureSpeed();

    // A 2x2 matrix over (east, north).
    struct Block
    {
        double ee = 0, en = 0, ne = 0, nn = 0;
    };

    double m_east = 0;
    double m_north = 0;
    double m_velocityEast = 0;
    double m_velocityNorth = 0;
    double m_speed = 0;
    double m_headingEast = 0;
    double m_headingNorth = 0;
    // The covariance of (position, velocity) in blocks: position, position
    // with velocity, velocity.
    Block m_position;
    Block m_cross;
    Block m_velocity;
};

} // namespace platform
