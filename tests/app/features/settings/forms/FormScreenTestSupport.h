#pragma once

#include "platform/dispatch/ManualClock.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/views/SegmentedControl.h"
#include "tests/support/Screenshot.h"
#include "tests/app/screenkit/shell/AppBarTheme.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace kova::test {

inline double formsUtcSeconds(int year, int month, int day, int hour = 12, int minute = 0)
{
    return double(QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc()).toSecsSinceEpoch());
}

// A shown key window of the design size on the manual clock (15 June 2026,
// noon UTC), for the form's cells, panels and screen.
class FormWindowTest : public ::testing::Test
{
protected:
    FormWindowTest()
    {
        window.setRootViewController(root);
        window.makeKeyAndVisible();
    }
    ~FormWindowTest() override
    {
        window.setRootViewController(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs what was queued to the main thread (panel moves, row reloads).
    void runQueued()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Lets the queue run and any slide finish.
    void settle()
    {
        runQueued();
        clock.clock.advance(0.5);
        runQueued();
    }
    static void tapSegment(platform::ui::SegmentedControl *control, int segment)
    {
        ASSERT_NE(control, nullptr);
        QTest::mouseClick(control, Qt::LeftButton, {}, control->segmentRect(segment).center().toPoint());
    }
    void saveScreenshot(const QString &name)
    {
        kova::test::saveScreenshot(window, QStringLiteral(KOVA_SETTINGS_SCREENSHOT_DIR) + u'/' + name
                                               + QStringLiteral(".png"));
    }

    platform::ScopedManualClock clock{formsUtcSeconds(2026, 6, 15)};
    std::shared_ptr<platform::ui::ViewController> root = std::make_shared<platform::ui::ViewController>();
    // The bars the program shows: the current trainer's, as the launch themes them.
    kova::test::ScopedAppBarTheme appBars;
    platform::ui::Window window;
};

} // namespace kova::test
