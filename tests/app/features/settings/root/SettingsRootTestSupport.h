#pragma once

#include "tests/support/PressAtPlace.h"
#include "tests/support/TempHome.h"

#include "app/features/settings/root/SettingsScreenLinks.h"

#include "platform/dispatch/ManualClock.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/views/AlertController.h"
#include "platform/views/AlertView.h"
#include "platform/views/Switch.h"

#include "platform/views/Button.h"
#include "tests/support/Screenshot.h"
#include "tests/app/screenkit/shell/AppBarTheme.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace settings_root_test {

// A screen the settings open but another feature builds: remembers how it
// was asked for.
class FakeLinkedScreen : public platform::ui::ViewController
{
public:
    explicit FakeLinkedScreen(QString what) : name(std::move(what)) {}
    QString name;
};

// A key window of the design size on the manual clock, a fresh install,
// and fakes for the screens the settings reach through SettingsScreenLinks
// (each records its name and mode in `opened`).
class SettingsWindowTest : public testing::Test
{
public:
    void SetUp() override
    {
        kova::test::resetAppData();
        SettingsScreenLinks::setWeightEditorMaker([this](int type) {
            return track(QStringLiteral("weight %1").arg(type));
        });
        SettingsScreenLinks::setAboutMaker([this](SettingsScreenLinks::AboutMode mode) {
            return track(QStringLiteral("about %1").arg(int(mode)));
        });
        SettingsScreenLinks::setOtherAppsMaker([this] { return track(QStringLiteral("other apps")); });
        window.resize(platform::ui::Window::designSize());
    }
    void TearDown() override
    {
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        window.setRootViewController(nullptr);
        navigation.reset();
        settle();
        SettingsScreenLinks::reset();
    }

    std::shared_ptr<platform::ui::ViewController> track(const QString &what)
    {
        opened.push_back(what);
        return std::make_shared<FakeLinkedScreen>(what);
    }

    // Shows `screen` at the root of a navigation stack in the window.
    void showInNavigation(std::shared_ptr<platform::ui::ViewController> screen)
    {
        navigation = std::make_shared<platform::ui::NavigationController>(std::move(screen));
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        settle();
    }
    void settle(double seconds = 0.5)
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        clock.clock.advance(seconds);
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Taps a row as a person does, through the window at the row's place
    // (its middle, or `fromLeft` points in from its left edge), scrolling it
    // into view first.
    void tapRow(platform::ui::TableView *table, int section, int row, std::optional<int> fromLeft = std::nullopt)
    {
        ASSERT_NE(table, nullptr);
        table->scrollToRowAtIndexPath({section, row}, platform::ui::TableViewScrollPosition::None, false);
        settle(0.1);
        const QRectF rowRect = table->rectForRowAtIndexPath({section, row});
        const QPointF inRow = fromLeft ? QPointF(rowRect.left() + *fromLeft, rowRect.center().y()) : rowRect.center();
        const QPoint inTable = inRow.toPoint() - table->contentOffset().toPoint();
        QWidget *top = table->window();
        const QPoint inWindow = table->mapTo(top, inTable);
        QWidget *hit = top->childAt(inWindow);
        ASSERT_TRUE(hit == table || table->isAncestorOf(hit))
            << "row " << section << "," << row << " is covered by " << qPrintable(kova::test::describeWidget(hit));
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
        settle();
    }
    // Taps the row's accessory switch, through the window at its place.
    void tapSwitch(platform::ui::TableView *table, int section, int row)
    {
        table->scrollToRowAtIndexPath({section, row}, platform::ui::TableViewScrollPosition::None, false);
        settle(0.1);
        platform::ui::TableViewCell *cell = table->cellForRowAtIndexPath({section, row});
        ASSERT_NE(cell, nullptr);
        auto *toggle = qobject_cast<platform::ui::Switch *>(cell->accessoryView());
        ASSERT_NE(toggle, nullptr);
        ASSERT_TRUE(kova::test::pressAtItsPlace(toggle));
        settle();
    }

    static platform::ui::AlertView *topAlert()
    {
        const auto alerts = platform::ui::AlertView::visibleAlerts();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }
    // The visible alerts as "title|message", oldest first.
    static QStringList alertTexts()
    {
        QStringList texts;
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            texts << alert->title() + u'|' + alert->message();
        return texts;
    }
    // Taps the top alert's button titled `title`.
    void tapAlertButton(const QString &title)
    {
        platform::ui::AlertView *alert = topAlert();
        ASSERT_NE(alert, nullptr) << "no alert for " << title.toStdString();
        for (int i = 0; i < alert->numberOfButtons(); ++i) {
            if (alert->buttonTitleAtIndex(i) == title) {
                ASSERT_TRUE(kova::test::pressAtItsPlace(alert->buttonAtIndex(i)));
                settle();
                return;
            }
        }
        ADD_FAILURE() << "no button " << title.toStdString();
    }

    QImage saveScreenshot(const QString &name)
    {
        return kova::test::saveScreenshot(window, QStringLiteral(KOVA_SETTINGS_SCREENSHOT_DIR) + u'/' + name
                                                      + QStringLiteral(".png"));
    }
    static QColor pixelAt(const QImage &shot, QPoint point)
    {
        const int scale = int(shot.devicePixelRatio());
        return shot.pixelColor(point.x() * scale, point.y() * scale);
    }

    platform::ScopedManualClock clock;
    // The bars the program shows: the current trainer's, as the launch themes them.
    kova::test::ScopedAppBarTheme appBars;
    platform::ui::Window window;
    std::shared_ptr<platform::ui::NavigationController> navigation;
    std::vector<QString> opened;
};

} // namespace settings_root_test
