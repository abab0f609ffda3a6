#pragma once

#include "tests/support/ColorNear.h"
#include "tests/support/TempHome.h"

#include "platform/dispatch/ManualClock.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace kova::test {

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
