#pragma once

namespace platform {

// A constant-velocity Kalman filter for a position on a flat plane (metres
// east and north), measured now and then with a known spread. The two axes
// are independent and see the same measurement noise, so they share one 2x2
// covariance of position and velocity.
class PlanarKalmanFilter
{
public:
    // `accelerationNoise`: how freely the velocity may change, as the
    // spectral density of a white acceleration (m²/s³).
    explicit PlanarKalmanFilter(double accelerationNoise) : m_accelerationNoise(accelerationNoise) {}

    // Starts over at a measured position, not moving, with a velocity as
    // unsure as `speedSpread` (m/s).
    void start(double east, double north, double variance, double speedSpread);
    // Moves the estimate `seconds` ahead (nothing when not positive).
    void predict(double seconds);
    // Takes in a measured position whose error on each axis has `variance`.
    void update(double east, double north, double variance);
    // Moves the plane's origin by `east` and `north` metres.
    void shiftOrigin(double east, double north);

    double east() const { return m_east; }
    double north() const { return m_north; }
    double velocityEast() const { return m_velocityEast; }
    double velocityNorth() const { return m_velocityNorth; }
    // The variance of the position estimate on each axis.
    double positionVariance() const { return m_positionVariance; }

private:
    double m_accelerationNoise;
    double m_east = 0;
    double m_north = 0;
    double m_velocityEast = 0;
    double m_velocityNorth = 0;
    // Covariance of (position, velocity) on either axis.
    double m_positionVariance = 0;
    double m_covariance = 0;
    double m_velocityVariance = 0;
};

} // namespace platform
