#pragma once

#include "tests/support/TempHome.h"

#include "platform/dispatch/ManualClock.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace kova::test {

// Each channel within `tolerance` (anti-aliasing and alpha blending).
inline testing::AssertionResult colorNear(const QColor &actual, const QColor &expected, int tolerance = 2)
{
    if (std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "colour " << qPrintable(actual.name()) << " is not near "
                                       << qPrintable(expected.name());
}

// `over` at `alpha` blended onto the opaque `base`.
inline QColor blended(const QColor &base, const QColor &over, double alpha)
{
    auto mix = [alpha](int b, int o) { return int(b * (1.0 - alpha) + o * alpha + 0.5); };
    return QColor(mix(base.red(), over.red()), mix(base.green(), over.green()), mix(base.blue(), over.blue()));
}

// A fresh install (trainer 0) on the manual clock.
class ShellTest : public ::testing::Test
{
protected:
    ShellTest() { resetAppData(); }
    ~ShellTest() override { QCoreApplication::processEvents(); }

    platform::ScopedManualClock clock;
};

} // namespace kova::test
