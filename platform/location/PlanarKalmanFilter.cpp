/*
 * Tracks a position and velocity on a plane, with one set of variances serving both axes because
 * each step treats east and north alike. start() sets the state, predict() carries it forward and
 * lets the doubt grow, and update() pulls it towards a measurement.
 */
#include "platform/location/PlanarKalmanFilter.h"

namespace platform {

void PlanarKalmanFilter::start(double east, double north, double variance, double speedSpread)
{
    m_east = east;
    m_north = north;
    m_velocityEast = 0;
    m_velocityNorth = 0;
    m_positionVariance = variance;
    m_covariance = 0;
    m_velocityVariance = speedSpread * speedSpread;
}

void PlanarKalmanFilter::predict(double seconds)
{
    // The negated test turns away NaN as well as zero and negative times.
    if (!(seconds > 0))
        return;
    const double t = seconds;
    const double q = m_accelerationNoise;
    m_east += m_velocityEast * t;
    m_north += m_velocityNorth * t;
    // P = F P Fᵀ + Q for F = [1 t; 0 1] and a white acceleration.
    m_positionVariance += 2 * t * m_covariance + t * t * m_velocityVariance + q * t * t * t / 3;
    // Each of these sums reads the variances below it as they were before the step, so their order
    // matters.
    m_covariance += t * m_velocityVariance + q * t * t / 2;
    m_velocityVariance += q * t;
}

void PlanarKalmanFilter::update(double east, double north, double variance)
{
    const double innovationVariance = m_positionVariance + variance;
    // With an estimate variance of 4 and a measurement variance of 12 the gain is 4 / 16 = 0.25: a
    // fix 8 m away moves the estimate 2 m.
    const double positionGain = m_positionVariance / innovationVariance;
    const double velocityGain = m_covariance / innovationVariance;
    const double innovationEast = east - m_east;
    const double innovationNorth = north - m_north;
    m_east += positionGain * innovationEast;
    m_north += positionGain * innovationNorth;
    m_velocityEast += velocityGain * innovationEast;
    m_velocityNorth += velocityGain * innovationNorth;
    // Needs the covariance from before the measurement, so it runs ahead of the shrinking below.
    m_velocityVariance -= velocityGain * m_covariance;
    m_positionVariance *= 1 - positionGain;
    m_covariance *= 1 - positionGain;
}

void PlanarKalmanFilter::shiftOrigin(double east, double north)
{
    m_east -= east;
    m_north -= north;
}

} // namespace platform
