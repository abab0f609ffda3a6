/*
 * Lets tests drive the app's friends screens as a user would: a test pushes a screen, clicks
 * widgets or sheet buttons, then reads back alerts, recorded requests, opened mail and pixels. The
 * helpers that act on the screen end in settle(), which moves the manual clock and runs queued
 * events, so the result can be checked on the next line. SetUp places process-wide overrides for
 * reachability and mail, and TearDown has to clear them because they outlive the fixture. A
 * subclass does its own set-up after the base SetUp and its own clean-up before the base TearDown.
 */
#pragma once

#include "tests/app/screenkit/shell/AppBarTheme.h"
#include "app/services/account/MobileUser.h"
#include "app/screenkit/global/WaitView.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/mail/MailComposeViewController.h"
#include "platform/network/Reachability.h"
#include "platform/tables/TableView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/AlertView.h"
#include "platform/views/Button.h"
#include "tests/app/services/community/CommunityTestSupport.h"
#include "tests/support/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace kova::test {

// The least gap, in points, between a button's icon and its title as drawn
// (the buttons leave 6; antialiasing may take one).
constexpr int kIconTitleGap = 5;

// The community stand-in with the app's window showing a navigation
// controller, online, on the manual clock; signed out until signIn().
// Mail goes to a recorder instead of the desktop.
class FriendsScreenTest : public CommunityTest
{
protected:
    platform::ScopedManualClock clock;
    platform::ui::Window window;
    // Root of the stack, so a pushed screen can be popped and still leave a controller on top.
    std::shared_ptr<platform::ui::ViewController> home = std::make_shared<platform::ui::ViewController>();
    std::shared_ptr<platform::ui::NavigationController> navigation =
        std::make_shared<platform::ui::NavigationController>(home);
    // The URLs the mail composer handed to the opener, in order; tests read recipients, subject
    // and body out of them.
    QList<QUrl> mailOpened;
    // Pushed screens wear the program's bars.
    std::optional<ScopedAppBarTheme> appBars;

    void SetUp() override
    {
        CommunityTest::SetUp();
        appBars.emplace();
        platform::Reachability::setOverride(platform::Reachability::ReachableViaWiFi);
        platform::mail::MailComposeViewController::setCanSendMailCheck([] { return true; });
        // Returning true reports the mail as opened. The lambda holds this fixture, so it must be
        // replaced before the fixture is destroyed.
        platform::mail::MailComposeViewController::setOpener([this](const QUrl &url) {
            mailOpened << url;
            return true;
        });
        window.resize(platform::ui::Window::designSize());
        window.setRootViewController(navigation);
        window.show();
        settle();
    }

    void TearDown() override
    {
        // The list of visible alerts is static, so an alert left up here would be found by the
        // next test's alertsTitled().
        for (auto *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        for (auto *sheet : window.findChildren<platform::ui::ActionSheet *>())
            sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
        // Runs what the dismissals queued while the window still has its screens.
        settle();
        window.hide();
        // Both holds on the navigation controller are dropped before the overrides below are
        // lifted, so work still queued runs in the settle() that follows with the overrides in
        // place.
        window.setRootViewController(nullptr);
        navigation.reset();
        settle();
        WaitView::hideAll();
        platform::mail::MailComposeViewController::setCanSendMailCheck({});
        platform::mail::MailComposeViewController::setOpener({});
        platform::Reachability::setOverride(std::nullopt);
        appBars.reset();
        CommunityTest::TearDown();
    }

    void push(const std::shared_ptr<platform::ui::ViewController> &screen)
    {
        navigation->pushViewController(screen, true);
        settle();
    }

    // Lets animations end and queued work run.
    void settle()
    {
        // Handling the events of one round may start another animation or queue more work, which
        // the next round finishes. The clock moves 3.0 in all; anything that has to wait for a
        // reply belongs in settleUntil().
        for (int round = 0; round < 3; ++round) {
            clock.clock.advance(1.0);
            QCoreApplication::processEvents();
        }
    }
    bool settleUntil(const std::function<bool()> &done)
    {
        // The clock moves 0.1 before each look at the condition, so timed work progresses while
        // waiting. done() may run many times and should only read state.
        return waitUntil([&] {
            clock.clock.advance(0.1);
            return done();
        });
    }

    static QList<platform::ui::AlertView *> alertsTitled(const QString &title)
    {
        QList<platform::ui::AlertView *> found;
        for (auto *alert : platform::ui::AlertView::visibleAlerts()) {
            if (alert->title() == title)
                found << alert;
        }
        return found;
    }
    void dismissAlert(const QString &title)
    {
        const auto found = alertsTitled(title);
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_EQ(found.size(), 1) << qPrintable(title);
        found.first()->dismissWithClickedButtonIndex(0, false);
        settle();
    }

    platform::ui::ActionSheet *shownSheet() const
    {
        const auto sheets = window.findChildren<platform::ui::ActionSheet *>();
        // The last sheet found counts as the shown one, hidden ones included; null when the window
        // holds none.
        return sheets.isEmpty() ? nullptr : sheets.last();
    }
    void chooseInSheet(const QString &buttonTitle)
    {
        platform::ui::ActionSheet *sheet = shownSheet();
        ASSERT_TRUE(sheet);
        for (int i = 0; i <= sheet->numberOfButtons(); ++i) {
            if (sheet->buttonTitleAtIndex(i) == buttonTitle) {
                QTest::mouseClick(sheet->buttonAtIndex(i), Qt::LeftButton);
                settle();
                return;
            }
        }
        FAIL() << "no button " << qPrintable(buttonTitle);
    }

    void click(QWidget *widget)
    {
        ASSERT_TRUE(widget);
        // A simulated click goes straight to the widget even when it is hidden, so that is checked
        // first. isVisibleTo() also fails when a parent between the widget and the window is
        // hidden.
        ASSERT_TRUE(widget->isVisibleTo(&window)) << "the control is hidden";
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }

    QList<RecordedRequest> requestsTo(const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : communityRequests()) {
            if (request.path == path)
                found << request;
        }
        return found;
    }

    // A member of the stand-in.
    qint64 addMember(qint64 id, const QString &name, bool isPublic = true, const QString &email = QString(),
                     const QString &token = QString())
    {
        CommunityEndpoints::Member member;
        member.id = id;
        member.displayName = name;
        member.isPublic = isPublic;
        member.email = email;
        member.facebookToken = token;
        community.addMember(member);
        return id;
    }

    // The blank columns between a button's icon and its title as `shot`
    // shows them: scanning the button's middle rows from the left, past its
    // edge, the first run of ink is the icon and the next one the title.
    // -1 when there are not two runs.
    int iconTitleGap(const QImage &shot, const QWidget *button) const
    {
        // Widget geometry is in points and the shot in device pixels, so each sample is multiplied
        // by this scale.
        const int scale = int(shot.devicePixelRatio());
        const QRect area(button->mapTo(&window, QPoint(0, 0)), button->size());
        // Taken 4 points in and 3 down from the button's corner, which must be plain background
        // for the ink test to work.
        const QColor background = shot.pixelColor(area.left() * scale + 4 * scale, area.top() * scale + 3 * scale);
        const auto inkAt = [&](int x) {
            for (int y = area.center().y() - 4; y <= area.center().y() + 4; ++y) {
                const QColor c = shot.pixelColor(x * scale, y * scale);
                // The three channel differences are added: on white, (230, 225, 220) gives 25 + 30
                // + 35 = 90 and is still background, while one step darker is ink.
                if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                        + std::abs(c.blue() - background.blue()) > 90)
                    return true;
            }
            return false;
        };
        int x = area.left() + 3;
        const int end = area.right() - 3;
        while (x < end && !inkAt(x))
            ++x;
        while (x < end && inkAt(x))
            ++x;
        const int iconEnd = x;
        while (x < end && !inkAt(x))
            ++x;
        // With the icon's ink ending before x = 40 and the title starting at 46, the gap is 6.
        // Reaching the end first means no second run was found.
        return x < end ? x - iconEnd : -1;
    }

    QImage saveShot(const QString &name)
    {
        const QString path = QStringLiteral(KOVA_COMMUNITY_SCREENSHOT_DIR) + QLatin1Char('/') + name;
        return kova::test::saveScreenshot(window, path);
    }
};

} // namespace kova::test
