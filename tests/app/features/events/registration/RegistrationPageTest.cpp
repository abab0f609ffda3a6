#include "tests/app/features/events/registration/RegistrationTestSupport.h"

#include "platform/ui/NavigationBar.h"
#include "tests/support/AccessCheck.h"
#include "tests/support/KeysAtWindow.h"
#include "tests/support/PressAtPlace.h"

#include <atomic>
#include <QAccessible>
#include <QWebEngineView>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

namespace {

using kova::test::RegistrationPageTest;
using kova::test::RecordedRequest;
using kova::test::colorNear;
using kova::test::kRegistrationWaitMs;

struct TrackingCase
{
    const char *name;
    const char *address;
    const char *expected; // "" when nothing may be loaded
};

class RegistrationTrackingTest : public ::testing::TestWithParam<TrackingCase>
{
};

// The tag joins the query before any fragment; only http(s) with a host.
TEST_P(RegistrationTrackingTest, JoinsTheTagOrRefusesTheAddress)
{
    const TrackingCase &c = GetParam();
    const QUrl tracked = RegistrationViewController::trackedRegistrationUrl(QString::fromUtf8(c.address));
    EXPECT_EQ(tracked.toString(QUrl::FullyEncoded), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistrationTrackingTest,
    ::testing::Values(
        TrackingCase{"NoQueryGetsQuestionMark", "https://reg.example.org/register/E1",
                     "https://reg.example.org/register/E1?int=61-11"},
        TrackingCase{"QueryGetsAmpersand", "https://reg.example.org/r?e=1", "https://reg.example.org/r?e=1&int=61-11"},
        TrackingCase{"FragmentStaysLast", "http://reg.example.org/r#step2", "http://reg.example.org/r?int=61-11#step2"},
        TrackingCase{"QueryAndFragment", "https://reg.example.org/r?e=1#f?x",
                     "https://reg.example.org/r?e=1&int=61-11#f?x"},
        TrackingCase{"JavascriptLoadsNothing", "javascript:alert(1)//https://x.org", ""},
        TrackingCase{"FileLoadsNothing", "file:///etc/passwd", ""},
        TrackingCase{"DataLoadsNothing", "data:text/html,<b>hi</b>", ""},
        TrackingCase{"NoHostLoadsNothing", "https:///register", ""},
        TrackingCase{"EmptyLoadsNothing", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

struct ConfirmationCase
{
    const char *name;
    const char *address;
    const char *system;
};

class RegistrationConfirmationTest : public ::testing::TestWithParam<ConfirmationCase>
{
};

TEST_P(RegistrationConfirmationTest, NamesTheFirstMatchingSystemWithCase)
{
    const ConfirmationCase &c = GetParam();
    EXPECT_EQ(RegistrationViewController::registrationSystemForAddress(QString::fromUtf8(c.address)),
              QString::fromUtf8(c.system));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistrationConfirmationTest,
    ::testing::Values(
        ConfirmationCase{"PalumetBeforeSirvane", "https://a.example/register/confirmation.cfm?orderId=77", "Palumet"},
        ConfirmationCase{"Ostrevan", "https://b.example/page/confirmation.htm?event_id=5", "Ostrevan"},
        ConfirmationCase{"Sirvane", "https://c.example/reg/confirmation?x=1", "Sirvane"},
        ConfirmationCase{"CapitalIsNotRecognised", "https://c.example/Confirmation", ""},
        ConfirmationCase{"PalumetWithoutOrderIsSirvane", "https://a.example/register/confirmation.cfm", "Sirvane"},
        ConfirmationCase{"FormIsNothing", "https://a.example/register/E1?int=61-11", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The page's main frame stays on the web: scripts, files, inline data and
// app schemes are refused.
TEST(RegistrationNavigationPolicy, OnlyHttpAndHttpsWithAHost)
{
    EXPECT_TRUE(RegistrationViewController::allowsMainFrameNavigationTo(QUrl(QStringLiteral("https://a.example/x"))));
    EXPECT_TRUE(RegistrationViewController::allowsMainFrameNavigationTo(QUrl(QStringLiteral("HTTP://a.example/"))));
    for (const char *refused : {"javascript:alert(1)", "file:///etc/passwd", "data:text/html,hi", "kova-app://cb",
                                "about:blank", "https:///nohost"}) {
        EXPECT_FALSE(RegistrationViewController::allowsMainFrameNavigationTo(QUrl(QString::fromLatin1(refused))))
            << refused;
    }
}

// A first visit leaves "stop_mobi" and "mdr_browser" with the site's own
// cookie; the next opening deletes the two before its first request, which
// carries the tag. The browser buttons follow the history, and a
// confirmation page is reported.
TEST_F(RegistrationPageTest, OpensWithoutTheEarlierVisitsCookiesAndFollowsHistory)
{
    const QString form = QStringLiteral("/register/E1");
    openRegistration(registrationAddress(QStringLiteral("E1")));
    ASSERT_TRUE(waitForPage(form));
    // The site's first visit sets them; an earlier test of this program may
    // have made this one a later visit, so the page sets them again.
    runScript(QStringLiteral("document.cookie='stop_mobi=1; path=/; max-age=3600';"
                             "document.cookie='mdr_browser=desktop; path=/; max-age=3600';"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return runScript(QStringLiteral("document.cookie")).toString().contains(
                                                 QLatin1String("mdr_browser")); },
                                kRegistrationWaitMs));
    navigation->popViewControllerAnimated(true);
    settle();
    apiService.clearRequests();

    openRegistration(registrationAddress(QStringLiteral("E1")));
    EXPECT_TRUE(page->spinner()->isAnimating());
    EXPECT_FALSE(page->backButton()->isEnabled());
    EXPECT_FALSE(page->forwardButton()->isEnabled());
    ASSERT_TRUE(waitForPage(form));
    const auto requests = pageRequests(form);
    ASSERT_FALSE(requests.isEmpty());
    const RecordedRequest &first = requests.first();
    EXPECT_EQ(first.queryValue(QStringLiteral("int")), QStringLiteral("61-11"));
    const QString cookies = first.header(QStringLiteral("Cookie"));
    EXPECT_TRUE(cookies.contains(QLatin1String("reg_visitor=1"))) << qPrintable(cookies);
    EXPECT_FALSE(cookies.contains(QLatin1String("stop_mobi"))) << qPrintable(cookies);
    EXPECT_FALSE(cookies.contains(QLatin1String("mdr_browser"))) << qPrintable(cookies);
    EXPECT_FALSE(page->backButton()->isEnabled());

    const QImage shot = saveEventsShot(QStringLiteral("registration-page.png"));
    // The page's pale background fills the screen below the bar; the
    // browser buttons sit at the bar's right end.
    const QPoint pageSpot = page->view()->mapTo(&window, QPoint(page->view()->width() / 2, page->view()->height() - 40));
    EXPECT_TRUE(colorNear(shot.pixelColor(pageSpot), QColor(0xf4, 0xf7, 0xfb), 6)) << qPrintable(shot.pixelColor(pageSpot).name());
    const QWidget *bar = navigation->navigationBar();
    EXPECT_EQ(page->registrationWebView()->mapTo(&window, QPoint(0, 0)).y(), bar->mapTo(&window, QPoint(0, bar->height())).y())
        << "the page starts below the bar, not under it";
    const QRect back(page->backButton()->mapTo(&window, QPoint(0, 0)), page->backButton()->size());
    EXPECT_GT(back.left(), window.width() - 80);
    EXPECT_EQ(back.size(), QSize(20, 20));

    // A second page loaded by the view makes a history entry.
    page->registrationWebView()->load(QUrl(apiService.baseUrl() + form + QStringLiteral("/details")),
                                      platform::web::URLRequestCachePolicy::ReturnCacheDataElseLoad, 60);
    ASSERT_TRUE(waitForPage(form + QStringLiteral("/details")));
    ASSERT_TRUE(page->backButton()->isEnabled());
    EXPECT_FALSE(page->forwardButton()->isEnabled());
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForPage(form));
    EXPECT_TRUE(page->forwardButton()->isEnabled());
    EXPECT_FALSE(page->backButton()->isEnabled());
    QTest::mouseClick(page->forwardButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForPage(form + QStringLiteral("/details")));

    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForPage(form));
    loggedEvents.clear();
    runScript(QStringLiteral("document.getElementById('runner').value='Sam'; document.getElementById('form').submit();"));
    ASSERT_TRUE(waitForPage(QStringLiteral("/register/confirmation.cfm")))
        << qPrintable(page->registrationWebView()->url().toString());
    ASSERT_EQ(loggedEvents.size(), 1);
    EXPECT_EQ(loggedEvents.first().first, QStringLiteral("REGISTRATION_COMPLETED"));
    EXPECT_EQ(loggedEvents.first().second.value(QStringLiteral("RegSystem")), QStringLiteral("Palumet"));
}

// The keyboard walks into the page, through its fields, button and link,
// and out of it again at either end: the page keeps no Tab. Screen readers
// meet the page by its title.
TEST_F(RegistrationPageTest, TabWalksThroughThePageAndLeavesItAtEitherEnd)
{
    openRegistration(registrationAddress(QStringLiteral("E1")));
    ASSERT_TRUE(waitForPage(QStringLiteral("/register/E1")));
    QWidget *surface = page->registrationWebView()->engineView()->focusProxy();
    ASSERT_NE(surface, nullptr);
    const auto inPage = [&] {
        QWidget *focused = QApplication::focusWidget();
        return focused && (focused == surface || surface->isAncestorOf(focused));
    };
    // Each press moves one stop in the page or hands the focus out; the
    // page answers from its own process.
    const auto pressUntilOut = [&](Qt::KeyboardModifiers modifiers) {
        for (int press = 0; press < 8; ++press) {
            kova::test::pressKey(&window, Qt::Key_Tab, modifiers);
            if (QTest::qWaitFor([&] { return !inPage(); }, 1500))
                return press + 1;
        }
        return 0;
    };
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        ASSERT_TRUE(kova::test::tabTo(surface));
        const int presses = pressUntilOut(modifiers);
        EXPECT_GT(presses, 0) << "the page keeps Tab (Shift: " << (modifiers != Qt::NoModifier) << ")";
        EXPECT_NE(QApplication::focusWidget(), nullptr);
    }

    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(surface);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Race registration"));
}

// A cookie store that never tells that the old cookies are gone holds the
// page back only until the deletion's time-out (on the manual clock); then
// the page loads anyway, once.
TEST_F(RegistrationPageTest, ASilentCookieStoreDelaysThePageOnlyUntilTheTimeOut)
{
    const QString form = QStringLiteral("/register/E3");
    page = std::dynamic_pointer_cast<RegistrationViewController>(platform::ui::StoryboardRegistry::shared().instantiate(
        RegistrationViewController::kNibName, RegistrationViewController::kNibName));
    ASSERT_TRUE(page);
    page->setProperty("registrationUrl", registrationAddress(QStringLiteral("E3")));
    page->view();
    QWebEngineCookieStore *store = page->registrationWebView()->engineView()->page()->profile()->cookieStore();
    const QSignalBlocker silent(store);
    navigation->pushViewController(page, false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->spinner()->isAnimating());
    EXPECT_TRUE(pageRequests(form).isEmpty()) << "the deletion comes first";

    ASSERT_TRUE(waitForPage(form));
    EXPECT_EQ(pageRequests(form).size(), 1);
    EXPECT_EQ(pageRequests(form).first().queryValue(QStringLiteral("int")), QStringLiteral("61-11"));
}

// Coming back from a screen pushed over the page sends nothing and keeps
// what the user typed.
TEST_F(RegistrationPageTest, ComingBackKeepsThePageAndWhatWasTyped)
{
    openRegistration(registrationAddress(QStringLiteral("E2")));
    ASSERT_TRUE(waitForPage(QStringLiteral("/register/E2")));
    runScript(QStringLiteral("document.getElementById('runner').value='Sam Runner'"));
    // The page's own requests (the engine may still ask for a site icon).
    const auto pageLoads = [&] { return pageRequests(QStringLiteral("/register/E2")).size(); };
    const qsizetype before = pageLoads();

    navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), true);
    settle();
    navigation->popViewControllerAnimated(true);
    settle();

    EXPECT_EQ(navigation->topViewController(), page.get());
    EXPECT_FALSE(page->spinner()->isAnimating());
    EXPECT_EQ(runScript(QStringLiteral("document.getElementById('runner').value")).toString(),
              QStringLiteral("Sam Runner"));
    EXPECT_EQ(pageLoads(), before);
}

// An address that is not http(s) with a host loads nothing at all: no
// spinner, an empty page, both buttons disabled.
TEST_F(RegistrationPageTest, AnUnsafeOrMissingAddressLoadsNothing)
{
    const int before = apiService.requestCount();
    for (const char *address : {"javascript:alert(document.cookie)", "file:///etc/passwd",
                                "data:text/html,<script>alert(1)</script>", ""}) {
        openRegistration(QString::fromLatin1(address));
        EXPECT_FALSE(page->spinner()->isAnimating()) << address;
        EXPECT_FALSE(page->registrationWebView()->isLoading()) << address;
        EXPECT_TRUE(page->registrationWebView()->url().isEmpty()) << address;
        EXPECT_FALSE(page->backButton()->isEnabled()) << address;
        EXPECT_FALSE(page->forwardButton()->isEnabled()) << address;
        navigation->popViewControllerAnimated(false);
        settle();
    }
    EXPECT_EQ(apiService.requestCount(), before);
}

// A site that cannot be reached: the page says so in its place, with a
// button that tries again; pressed once the site answers, the form opens.
TEST_F(RegistrationPageTest, AnUnreachableSiteSaysSoAndTriesAgain)
{
    auto reachable = std::make_shared<std::atomic<bool>>(false);
    apiService.setFaults([reachable](const RecordedRequest &request) {
        return !*reachable && request.path.startsWith(QStringLiteral("/register/"))
                   ? kova::test::LocalService::Fault::DropBeforeHandling
                   : kova::test::LocalService::Fault::None;
    });
    openRegistration(registrationAddress(QStringLiteral("E1")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            clock.clock.advance(0.01);
            return page->failureView() && page->failureView()->isVisible();
        },
        kRegistrationWaitMs))
        << "the page stays blank";
    EXPECT_FALSE(page->spinner()->isAnimating());
    EXPECT_EQ(page->failureView()->messageLabel()->text(), RegistrationViewController::kNotReachedMessage);
    saveEventsShot(QStringLiteral("registration-unreachable.png"));

    reachable->store(true);
    EXPECT_TRUE(kova::test::pressAtItsPlace(page->failureView()->retryButton()));
    ASSERT_TRUE(waitForPage(QStringLiteral("/register/E1")));
    EXPECT_FALSE(page->failureView()->isVisible());
    EXPECT_FALSE(pageRequests(QStringLiteral("/register/E1")).isEmpty());
}

} // namespace
