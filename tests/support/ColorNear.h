/*
 * Compares two colours for gtest assertions by red, green and blue, leaving alpha out. The
 * tolerance is inclusive: at the default 2, a red of 100 matches 102 but not 103, and one channel
 * outside fails it.
 */
#pragma once

#include <QColor>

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

} // namespace kova::test
