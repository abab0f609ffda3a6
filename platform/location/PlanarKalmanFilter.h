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
    // Below this speed (m/s) the velocity has no direction worth trusting.
    static constexpr double kSlowestHeading = 1;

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




inline void PlanarKalmanFilter::start(double east, double north, double variance, double speedSpread)
{
    m_east = east;
    m_north = north;
    m_velocityEast = 0;
    m_velocityNorth = 0;
    m_position = {variance, 0, 0, variance};
    m_cross = {};
    m_velocity = {speedSpread * speedSpread, 0, 0, speedSpread * speedSpread};
    measureSpeed();
}

inline void PlanarKalmanFilter::measureSpeed()
{
    m_speed = std::sqrt(m_velocityEast * m_velocityEast + m_velocityNorth * m_velocityNorth);
    const double inverse = m_speed > 0 ? 1 / m_speed : 0;
    m_headingEast = m_velocityEast * inverse;
    m_headingNorth = m_velocityNorth * inverse;
}

inline void PlanarKalmanFilter::predict(double seconds, double alongNoise, double acrossNoise, double turnRate)
{
    if (!(seconds > 0))
        return;
    const double t = seconds;
    if (turnRate != 0) {
        // The turn of one step is small: a first-order rotation, with the
        // position following the arc halfway.
        const double angle = turnRate * t;
        const double keep = 1 - angle * angle / 2;
        const double east = keep * m_velocityEast - angle * m_velocityNorth;
        const double north = angle * m_velocityEast + keep * m_velocityNorth;
        m_east += (east - m_velocityEast) * t / 2;
        m_north += (north - m_velocityNorth) * t / 2;
        m_velocityEast = east;
        m_velocityNorth = north;
    }
    m_east += m_velocityEast * t;
    m_north += m_velocityNorth * t;

    // The acceleration's covariance density on (east, north).
    Block noise{alongNoise, 0, 0, alongNoise};
    if (m_speed > kSlowestHeading) {
        const double ue = m_headingEast;
        const double un = m_headingNorth;
        noise = {alongNoise * ue * ue + acrossNoise * un * un, (alongNoise - acrossNoise) * ue * un,
                 (alongNoise - acrossNoise) * ue * un, alongNoise * un * un + acrossNoise * ue * ue};
    }
    // P = F P Fᵀ + Q for F = [I tI; 0 I] and a white acceleration.
    // The noise's weights are taken once: a division by 3 is not exact as
    // a multiplication and would be paid on every term.
    const double t2 = t * t;
    const double t3Third = t2 * t * (1.0 / 3);
    const double t2Half = t2 * 0.5;
    m_position.ee += t * 2 * m_cross.ee + t2 * m_velocity.ee + noise.ee * t3Third;
    m_position.en += t * (m_cross.en + m_cross.ne) + t2 * m_velocity.en + noise.en * t3Third;
    m_position.nn += t * 2 * m_cross.nn + t2 * m_velocity.nn + noise.nn * t3Third;
    m_position.ne = m_position.en;
    m_cross.ee += t * m_velocity.ee + noise.ee * t2Half;
    m_cross.en += t * m_velocity.en + noise.en * t2Half;
    m_cross.ne += t * m_velocity.ne + noise.ne * t2Half;
    m_cross.nn += t * m_velocity.nn + noise.nn * t2Half;
    m_velocity.ee += noise.ee * t;
    m_velocity.en += noise.en * t;
    m_velocity.ne = m_velocity.en;
    m_velocity.nn += noise.nn * t;
}

inline PlanarKalmanFilter::Innovation PlanarKalmanFilter::update(double east, double north, double variance)
{
    Innovation innovation{east - m_east, north - m_north, m_position.ee + variance, m_position.nn + variance,
                          m_position.en};
    // S⁻¹ of the symmetric 2x2 innovation covariance.
    const double inverse = 1 / (innovation.varianceEast * innovation.varianceNorth
                                - innovation.covariance * innovation.covariance);
    const double ie = innovation.varianceNorth * inverse;
    const double in = -innovation.covariance * inverse;
    const double inn = innovation.varianceEast * inverse;
    // Gains: position P_pos S⁻¹, velocity P_crossᵀ S⁻¹.
    const Block position{m_position.ee * ie + m_position.en * in, m_position.ee * in + m_position.en * inn,
                         m_position.ne * ie + m_position.nn * in, m_position.ne * in + m_position.nn * inn};
    const Block velocity{m_cross.ee * ie + m_cross.ne * in, m_cross.ee * in + m_cross.ne * inn,
                         m_cross.en * ie + m_cross.nn * in, m_cross.en * in + m_cross.nn * inn};
    m_east += position.ee * innovation.east + position.en * innovation.north;
    m_north += position.ne * innovation.east + position.nn * innovation.north;
    m_velocityEast += velocity.ee * innovation.east + velocity.en * innovation.north;
    m_velocityNorth += velocity.ne * innovation.east + velocity.nn * innovation.north;

    // P = (I - K H) P, block by block.
    const Block p = m_position;
    const Block c = m_cross;
    m_position.ee = p.ee - (position.ee * p.ee + position.en * p.ne);
    m_position.en = p.en - (position.ee * p.en + position.en * p.nn);
    m_position.nn = p.nn - (position.ne * p.en + position.nn * p.nn);
    m_position.ne = m_position.en;
    m_cross.ee = c.ee - (position.ee * c.ee + position.en * c.ne);
    m_cross.en = c.en - (position.ee * c.en + position.en * c.nn);
    m_cross.ne = c.ne - (position.ne * c.ee + position.nn * c.ne);
    m_cross.nn = c.nn - (position.ne * c.en + position.nn * c.nn);
    m_velocity.ee -= velocity.ee * c.ee + velocity.en * c.ne;
    m_velocity.en -= velocity.ee * c.en + velocity.en * c.nn;
    m_velocity.nn -= velocity.ne * c.en + velocity.nn * c.nn;
    m_velocity.ne = m_velocity.en;
    measureSpeed();
    return innovation;
}

inline double PlanarKalmanFilter::crossTrackVelocityVariance() const
{
    if (!(m_speed > 0))
        return (m_velocity.ee + m_velocity.nn) / 2;
    const double ue = m_headingEast;
    const double un = m_headingNorth;
    return un * un * m_velocity.ee - 2 * un * ue * m_velocity.en + ue * ue * m_velocity.nn;
}

inline void PlanarKalmanFilter::shiftOrigin(double east, double north)
{
    m_east -= east;
    m_north -= north;
}

} // namespace platform
