#pragma once

#include <QList>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace kova::test {

// Where a simulated runner is: metres east and north of the start, and
// seconds since the start.
struct CoursePosition
{
    double seconds = 0;
    double east = 0;
    double north = 0;
};

// A course as a runner covers it: a path of straight legs run at an even
// speed, with at most one stop on the way.
class SimulatedCourse
{
public:
    // One straight line, heading north-east.
    static SimulatedCourse straight(double metres)
    {
        const double step = metres / std::numbers::sqrt2;
        return SimulatedCourse({{0, 0}, {step, step}});
    }

    // Legs of `legMetres` with right-angle turns, alternately right and left
    // (a walk through a grid of streets).
    static SimulatedCourse withTurns(double metres, double legMetres)
    {
        std::vector<std::pair<double, double>> path{{0, 0}};
        double east = 0;
        double north = 0;
        int heading = 0; // 0 north, 1 east
        for (double covered = 0; covered < metres; covered += legMetres) {
            const double leg = std::min(legMetres, metres - covered);
            (heading == 0 ? north : east) += leg;
            path.emplace_back(east, north);
            heading = 1 - heading;
        }
        return SimulatedCourse(std::move(path));
    }

    // Laps of a round loop of `lapMetres` (a polygon of 2 m sides), with a
    // stop of `stopSeconds` halfway.
    static SimulatedCourse loopWithStop(double metres, double lapMetres, double stopSeconds)
    {
        const double radius = lapMetres / (2 * std::numbers::pi);
        const int sides = std::max(8, int(lapMetres / 2));
        std::vector<std::pair<double, double>> path;
        const int corners = int(std::ceil(metres / lapMetres * sides));
        for (int i = 0; i <= corners; ++i) {
            const double angle = 2 * std::numbers::pi * i / sides;
            path.emplace_back(radius * std::sin(angle), radius * (1 - std::cos(angle)));
        }
        SimulatedCourse course(std::move(path));
        course.m_lengthLimit = metres;
        course.m_stopAtMetres = metres / 2;
        course.m_stopSeconds = stopSeconds;
        return course;
    }

    // Not moving at all for `seconds`.
    static SimulatedCourse standing(double seconds)
    {
        SimulatedCourse course({{0, 0}});
        course.m_stopAtMetres = 0;
        course.m_stopSeconds = seconds;
        return course;
    }

    // The runner's position once a second at `speed` (metres per second),
    // from the start to the end of the course.
    QList<CoursePosition> positions(double speed) const
    {
        double length = 0;
        for (size_t i = 1; i < m_path.size(); ++i)
            length += legLength(i);
        if (m_lengthLimit > 0)
            length = std::min(length, m_lengthLimit);
        QList<CoursePosition> result;
        for (int second = 0;; ++second) {
            double covered = speed * second;
            if (m_stopAtMetres >= 0 && covered > m_stopAtMetres)
                covered = std::max(m_stopAtMetres, covered - speed * m_stopSeconds);
            const bool stillStopping = m_stopAtMetres >= 0 && speed * second < m_stopAtMetres + speed * m_stopSeconds;
            const bool done = covered >= length && !stillStopping;
            const auto [east, north] = pointAt(std::min(covered, length));
            result.append({double(second), east, north});
            if (done)
                return result;
        }
    }

private:
    explicit SimulatedCourse(std::vector<std::pair<double, double>> path) : m_path(std::move(path)) {}

    double legLength(size_t i) const
    {
        return std::hypot(m_path[i].first - m_path[i - 1].first, m_path[i].second - m_path[i - 1].second);
    }

    std::pair<double, double> pointAt(double metres) const
    {
        for (size_t i = 1; i < m_path.size(); ++i) {
            const double leg = legLength(i);
            if (metres <= leg) {
                const double f = leg > 0 ? metres / leg : 0;
                return {m_path[i - 1].first + f * (m_path[i].first - m_path[i - 1].first),
                        m_path[i - 1].second + f * (m_path[i].second - m_path[i - 1].second)};
            }
            metres -= leg;
        }
        return m_path.back();
    }

    std::vector<std::pair<double, double>> m_path;
    double m_lengthLimit = 0;
    double m_stopAtMetres = -1;
    double m_stopSeconds = 0;
};

} // namespace kova::test
