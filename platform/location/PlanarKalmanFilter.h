#pragma once

#include <cmath>

namespace platform {

// A constant-velocity Kalman filter for a position on a flat plane (metres
// east and north), measured now and then with a known spread that is the
// same on both axes. The velocity is driven by a white acceleration whose
// strength may differ along and across the direction of motion: a runner
// changes pace rarely and gently but turns at every corner. It runs on every
// fix of a run, so it is defined in this header, where its caller can
// inline it.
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

    double east() const { return m_position[0]; }
    double north() const { return m_position[1]; }
    double velocityEast() const { return m_velocity[0]; }
    double velocityNorth() const { return m_velocity[1]; }
    // The speed and the unit vector of the velocity's direction (nothing
    // when it stands) as of the last measurement: a prediction turns the
    // velocity only slightly and keeps its speed.
    double speed() const { return m_speed; }
    double headingEast() const { return m_heading[0]; }
    double headingNorth() const { return m_heading[1]; }
    // The variance of the position estimate, averaged over the two axes.
    double positionVariance() const { return (m_positionCovariance.east[0] + m_positionCovariance.north[1]) / 2; }
    // The share of the velocity that is the runner's own: noise across the
    // velocity lengthens it by its variance over twice the speed, so the
    // velocity times this share moves at the speed without it (nothing when
    // the noise is all there is).
    double steadyShare() const;

private:
    // Below this speed (m/s) the velocity has no direction worth trusting.
    static constexpr double kSlowestHeading = 1;

    // An east and a north value side by side. Every step of the filter does
    // the same on both axes, so they are computed as pairs: the compiler
    // gives each pair one instruction where the processor has them (a vector
    // extension of GCC and Clang).
    using EastNorth = double __attribute__((vector_size(16)));
    // A 2x2 matrix by its east and north columns (or rows, as said).
    struct Matrix
    {
        EastNorth east = {0, 0};
        EastNorth north = {0, 0};
    };

    void measureSpeed();

    EastNorth m_position = {0, 0};
    EastNorth m_velocity = {0, 0};
    double m_speed = 0;
    double m_squaredSpeed = 0;
    double m_inverseSquaredSpeed = 0; // 0 when it stands
    EastNorth m_heading = {0, 0};
    // The covariance of (position, velocity) in blocks: the position's and
    // the velocity's (symmetric), and the cross block by its rows: the
    // covariance of the east, and of the north, position with the velocity.
    Matrix m_positionCovariance;
    Matrix m_crossCovariance;
    Matrix m_velocityCovariance;
};

inline void PlanarKalmanFilter::start(double east, double north, double variance, double speedSpread)
{
    m_position = EastNorth{east, north};
    m_velocity = EastNorth{0, 0};
    m_positionCovariance = {EastNorth{variance, 0}, EastNorth{0, variance}};
    m_crossCovariance = {};
    const double speedVariance = speedSpread * speedSpread;
    m_velocityCovariance = {EastNorth{speedVariance, 0}, EastNorth{0, speedVariance}};
    measureSpeed();
}

inline void PlanarKalmanFilter::measureSpeed()
{
    // The square root and the division run side by side: 1/|v| = |v|/|v|².
    m_squaredSpeed = m_velocity[0] * m_velocity[0] + m_velocity[1] * m_velocity[1];
    m_speed = std::sqrt(m_squaredSpeed);
    m_inverseSquaredSpeed = m_squaredSpeed > 0 ? 1 / m_squaredSpeed : 0;
    m_heading = m_velocity * (m_speed * m_inverseSquaredSpeed);
}

inline void PlanarKalmanFilter::predict(double seconds, double alongNoise, double acrossNoise, double turnRate)
{
    if (!(seconds > 0))
        return;
    const double t = seconds;
    EastNorth position = m_position;
    EastNorth velocity = m_velocity;
    if (turnRate != 0) {
        // The turn of one step is small: a first-order rotation, with the
        // position following the arc halfway.
        const double angle = turnRate * t;
        const double keep = 1 - angle * angle / 2;
        const EastNorth turned = keep * velocity + angle * EastNorth{-velocity[1], velocity[0]};
        position += (turned - velocity) * t / 2;
        velocity = turned;
    }
    m_position = position + velocity * t;
    m_velocity = velocity;

    // The acceleration's covariance density on (east, north): the across
    // noise in every direction and the rest along the heading, u uᵀ.
    double everyWay = alongNoise;
    EastNorth along = {0, 0};
    if (m_speed > kSlowestHeading) {
        everyWay = acrossNoise;
        along = (alongNoise - acrossNoise) * m_heading;
    }
    const Matrix noise{along * m_heading[0] + EastNorth{everyWay, 0}, along * m_heading[1] + EastNorth{0, everyWay}};
    // P = F P Fᵀ + Q for F = [I tI; 0 I] and a white acceleration.
    // The noise's weights are taken once: a division by 3 is not exact as
    // a multiplication and would be paid on every term.
    const double t2 = t * t;
    const double t3Third = t2 * t * (1.0 / 3);
    const double t2Half = t2 * 0.5;
    const Matrix c = m_crossCovariance;
    const Matrix v = m_velocityCovariance;
    // The cross block's columns, for C + Cᵀ.
    const EastNorth crossEastColumn{c.east[0], c.north[0]};
    const EastNorth crossNorthColumn{c.east[1], c.north[1]};
    m_positionCovariance.east += t * (crossEastColumn + c.east) + t2 * v.east + noise.east * t3Third;
    m_positionCovariance.north += t * (crossNorthColumn + c.north) + t2 * v.north + noise.north * t3Third;
    m_crossCovariance = {c.east + (t * v.east + noise.east * t2Half), c.north + (t * v.north + noise.north * t2Half)};
    m_velocityCovariance = {v.east + noise.east * t, v.north + noise.north * t};
}

inline PlanarKalmanFilter::Innovation PlanarKalmanFilter::update(double east, double north, double variance)
{
    const Matrix p = m_positionCovariance;
    const Matrix c = m_crossCovariance;
    const Matrix v = m_velocityCovariance;
    const EastNorth innovation = EastNorth{east, north} - m_position;
    // The symmetric 2x2 innovation covariance S = P + rI, its determinant
    // and its adjugate (S⁻¹ times the determinant).
    const double varianceEast = p.east[0] + variance;
    const double varianceNorth = p.north[1] + variance;
    const double covariance = p.north[0];
    const double inverse = 1 / (varianceEast * varianceNorth - covariance * covariance);
    // The estimate moves by K times the innovation, K = [P; Cᵀ] S⁻¹. The
    // division is left to the end, so the new fix waits for it only once.
    const EastNorth adjugated{varianceNorth * innovation[0] - covariance * innovation[1],
                              varianceEast * innovation[1] - covariance * innovation[0]};
    m_position += (p.east * adjugated[0] + p.north * adjugated[1]) * inverse;
    m_velocity += (c.east * adjugated[0] + c.north * adjugated[1]) * inverse;

    // P = (I - K H) P, block by block: I - P S⁻¹ = r S⁻¹ makes the position
    // block r P S⁻¹ (symmetric: P and S = P + rI commute) and the cross
    // block r S⁻¹ C; the velocity block loses Cᵀ S⁻¹ C (symmetric as well:
    // its corners are taken from one column).
    const double see = varianceNorth * inverse;
    const double sen = -covariance * inverse;
    const double snn = varianceEast * inverse;
    const EastNorth gainEast = p.east * see + p.north * sen;
    const EastNorth gainNorth{gainEast[1], p.east[1] * sen + p.north[1] * snn};
    const Matrix m{see * c.east + sen * c.north, sen * c.east + snn * c.north}; // S⁻¹ C by rows
    m_positionCovariance = {variance * gainEast, variance * gainNorth};
    m_crossCovariance = {variance * m.east, variance * m.north};
    const EastNorth velocityEast = v.east - (c.east * m.east[0] + c.north * m.north[0]);
    const EastNorth velocityNorth = v.north - (c.east * m.east[1] + c.north * m.north[1]);
    m_velocityCovariance = {velocityEast, EastNorth{velocityEast[1], velocityNorth[1]}};
    measureSpeed();
    return {innovation[0], innovation[1], varianceEast, varianceNorth, covariance};
}

inline double PlanarKalmanFilter::steadyShare() const
{
    // With u the heading, the runner's own speed squared is |v|² less the
    // variance across, uᵀ V u with the axes swapped; times |v|² that is
    // |v|⁴ less the variance across the unnormalised velocity, so the
    // square root waits for no division.
    const EastNorth &v = m_velocity;
    const Matrix &c = m_velocityCovariance;
    const double across = v[1] * v[1] * c.east[0] - 2 * v[1] * v[0] * c.north[0] + v[0] * v[0] * c.north[1];
    const double squaredTwice = m_squaredSpeed * m_squaredSpeed - across;
    return squaredTwice > 0 ? std::sqrt(squaredTwice) * m_inverseSquaredSpeed : 0;
}

inline void PlanarKalmanFilter::shiftOrigin(double east, double north)
{
    m_position -= EastNorth{east, north};
}

} // namespace platform
