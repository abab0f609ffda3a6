/*
 * Drives the apps list screen end to end against a local HTTPS service, checking the requests it
 * sends, the rows it shows and the links it opens. A test scripts the answers first, then opens
 * the screen, which fetches the app list from /misc, looks the apps up by id and loads their
 * artwork. Progress is read from the screen's own data and from the application-wide network
 * activity indicator, so waiting means moving the manual clock until both reach the wanted state.
 * Taps end in a recording opener instead of a browser. Settings, certificates and the
 * authorization provider are process-wide, so the fixture installs them before a screen exists and
 * clears them after it is gone.
 */
#include "tests/app/features/settings/about/SettingsTabTestSupport.h"

#include "app/base/AppSettings.h"
#include "app/screenkit/global/WaitView.h"
#include "app/services/network/AppNetworkSetup.h"
#include "app/services/network/AuthorizationProvider.h"
#include "app/features/settings/about/MovaraDotComAppCell.h"
#include "app/features/settings/about/MovaraDotComAppListViewController.h"
#include "MVNetworkiOS/02HttpClass/MVGlobalNetworkSetting.h"
#include "platform/app/Application.h"
#include "platform/network/TlsTrust.h"
#include "platform/ui/NavigationBar.h"
#include "platform/views/RemoteImageLoader.h"
#include "tests/service/OtherAppsEndpoints.h"
#include "tests/support/PressAtPlace.h"

#include <atomic>

#include <QSslCertificate>

namespace {

using kova::test::LocalService;
using kova::test::OtherAppsEndpoints;
using kova::test::RecordedRequest;
using kova::test::SettingsScreenTest;

// Signed in as far as the web-API client base can tell: every request made
// through it would carry this header.
class SignedInProvider : public AuthorizationProvider
{
public:
    bool isLoggedIn() const override { return true; }
    QVariantMap authorizationHeader() const override
    {
        return {{QStringLiteral("Authorization"), QStringLiteral("Bearer other-apps-secret")}};
    }
    // Completes at once with no value, so a caller that asks for a refresh is not left waiting.
    void refreshTokenWithCompletion(RefreshCompletion completion) override { completion(std::nullopt); }
    void setPushToken(const QString &) override {}
};

class OtherApps : public SettingsScreenTest
{
protected:
    LocalService service;
    // Built from the service, so it has to be declared after it.
    OtherAppsEndpoints endpoints{service};
    std::shared_ptr<MovaraDotComAppListViewController> list;

    void SetUp() override
    {
        // The base step resets the app data and puts up the window and the opener, so the hosts
        // stored below have to be written after it.
        SettingsScreenTest::SetUp();
        // The service signs with its own authority, which has to be accepted before the first
        // request or the TLS handshake fails.
        platform::TlsTrust::setAdditionalCaCertificates(
            QSslCertificate::fromData(service.caCertificatePem(), QSsl::Pem));
        AppSettings::reload();
        AppSettings::setValue(QStringLiteral("127.0.0.1:%1").arg(service.port()), AppSettings::kMobileApiHost);
        // Lookups get a host name of their own, starting with localhost, while the list uses
        // 127.0.0.1. That lets a test tell from the recorded host which setting a request
        // followed.
        AppSettings::setValue(endpoints.lookupHost(), AppSettings::kAppStoreLookupHost);
        AppNetworkSetup::setupNetworkSetting();
        AuthorizationProvider::setCurrent(std::make_shared<SignedInProvider>());
        // The loader is shared between tests. A picture cached by an earlier one could fill a row
        // without a request and upset the artwork counts.
        platform::ui::RemoteImageLoader::shared().clearCache();
        // waitForLookups() takes an indicator that is off as the end of the work, so one left on
        // by another test must not carry over.
        platform::Application::shared().setNetworkActivityIndicatorVisible(false);
        endpoints.install(service);
    }

    void TearDown() override
    {
        // Held answers go out first, then the fixture drops its reference to the screen. The base
        // step drops the navigation controller's, and only then are the global network settings
        // taken away.
        service.releaseHeld();
        list.reset();
        SettingsScreenTest::TearDown();
        mvnetwork::MVGlobalNetworkSetting::sharedSetting()->setNetworkSettingSource(nullptr);
        AuthorizationProvider::setCurrent(nullptr);
        AppSettings::reload();
        platform::TlsTrust::setAdditionalCaCertificates({});
    }

    // Tests that skip this call get the endpoints' default list, which they rely on having two
    // apps: 101 in row 0 and 202 in row 1.
    void givenApps(const QVariantList &apps) { endpoints.setAppListAnswer(OtherAppsEndpoints::appListAnswer(apps)); }
    void givenLookup(const QString &id, const QString &link, const QString &artwork)
    {
        endpoints.setLookupAnswer(id, OtherAppsEndpoints::lookupAnswer(link, artwork));
    }
    static QString storeLink(const QString &id) { return QStringLiteral("https://apps.store.example/app/id") + id; }

    // Makes a new screen on every call. Requests may still be under way when it returns, so
    // callers wait for the state they need before looking at rows.
    MovaraDotComAppListViewController &open()
    {
        list = std::make_shared<MovaraDotComAppListViewController>();
        push(list);
        return *list;
    }
    static bool indicatorOn() { return platform::Application::shared().isNetworkActivityIndicatorVisible(); }
    // Until the list is in and every lookup ended (the indicator went off).
    bool waitForLookups() { return settleUntil([&] { return list->ourApps() && !indicatorOn(); }); }

    int rows() const { return list->tableView()->numberOfRowsInSection(0); }
    MovaraDotComAppCell *row(int r) const
    {
        return qobject_cast<MovaraDotComAppCell *>(list->tableView()->cellForRowAtIndexPath({0, r}));
    }
    // Looks at the app's entry in the list data, not at the cell. The list must have arrived and r
    // must be a valid row.
    bool hasImage(int r) const { return list->ourApps()->at(r).contains(QStringLiteral("appImage")); }
    void tapRow(int r)
    {
        platform::ui::TableView *table = list->tableView();
        // The row's rectangle is in content coordinates, so the scroll offset is taken off to get
        // a point in the table. A centre at y 150 with the table scrolled by 40 is clicked at y
        // 110.
        const QPoint centre =
            table->rectForRowAtIndexPath({0, r}).center().toPoint() - table->contentOffset().toPoint();
        tap(table, centre);
        settle();
    }
    // A path ending in a slash matches as a prefix, any other only exactly: "/artwork/" finds
    // every request below it, "/lookup" just that path. The order in which the service recorded
    // them is kept.
    QList<RecordedRequest> requestsTo(const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : service.requests()) {
            if (request.path == path || (path.endsWith('/') && request.path.startsWith(path)))
                found << request;
        }
        return found;
    }
};

TEST_F(OtherApps, ListLookupsAndArtworkCarryNoCredentialsAndFillEveryRow)
{
    // The second id holds an ampersand, an equals sign and a space. Sent unescaped it would split
    // into id=7 and a separate country parameter, which the checks on the id and the query size
    // would catch.
    givenApps({OtherAppsEndpoints::app("101", "Movara Races", "Find a race near you and sign up in a few taps."),
               OtherAppsEndpoints::app("7&country=de x", "Movara Ride",
                                       "Track your rides, see your progress week by week and share them.")});
    givenLookup("101", storeLink("101"), endpoints.artworkUrl("races"));
    givenLookup("7&country=de x", storeLink("7"), endpoints.artworkUrl("ride"));
    open();
    EXPECT_EQ(list->navigationItem().title(), QStringLiteral("Movara Apps"));
    ASSERT_TRUE(waitForLookups());
    // The indicator covers the lookups, not the pictures, so the artwork requests are awaited
    // separately. The settle after it gives the images time to reach the cells.
    ASSERT_TRUE(settleUntil([&] { return requestsTo("/artwork/").size() == 2; }));
    settle();

    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(row(0)->title()->text(), QStringLiteral("Movara Races"));
    EXPECT_EQ(row(1)->summaryText().string(), QStringLiteral("Track your rides, see your progress week by week and share them."));
    EXPECT_FALSE(row(0)->image()->image().isNull());
    EXPECT_FALSE(row(1)->image()->image().isNull());
    EXPECT_EQ(WaitView::waitCount(), 0);

    const auto appList = requestsTo("/misc");
    ASSERT_EQ(appList.size(), 1);
    EXPECT_EQ(appList[0].method, QStringLiteral("GET"));
    EXPECT_EQ(appList[0].queryValue("action"), QStringLiteral("getMovaraiTunesAppData"));
    const auto lookups = requestsTo("/lookup");
    ASSERT_EQ(lookups.size(), 2);
    QStringList ids;
    for (const RecordedRequest &lookup : lookups) {
        ids << lookup.queryValue("id");
        EXPECT_TRUE(lookup.host.startsWith(QStringLiteral("localhost:"))) << lookup.host.toStdString();
        EXPECT_EQ(lookup.query.size(), 1) << "only the id travels";
    }
    // Lookups may reach the service in any order, so the ids are sorted before comparing.
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"101", "7&country=de x"}));
    // Goes through every recorded request, list, lookups and artwork alike, because the signed-in
    // provider would supply a header to any that asked for it.
    for (const RecordedRequest &request : service.requests()) {
        EXPECT_TRUE(request.header("Authorization").isEmpty()) << request.path.toStdString();
        EXPECT_TRUE(request.queryValue("appName").isEmpty()) << request.path.toStdString();
        EXPECT_FALSE(request.body.contains("appName")) << request.path.toStdString();
    }

    // The list starts below the see-through bar.
    EXPECT_EQ(row(0)->mapTo(&window, QPoint(0, 0)).y(), platform::ui::NavigationBar::kHeight);
    const QImage shot = saveShot(QStringLiteral("other-apps.png"));
    // The screenshot shows the whole window, so the picture's centre is mapped to window
    // coordinates before its pixel is read.
    const QPoint imageCentre = row(0)->image()->mapTo(&window, row(0)->image()->rect().center());
    EXPECT_EQ(shot.pixelColor(imageCentre), OtherAppsEndpoints::artworkColor());

    // Tapped from the bottom up, so the order of the opened links shows that each row opens its
    // own.
    tapRow(1);
    tapRow(0);
    EXPECT_EQ(opener->opened, (QList<QUrl>{QUrl(storeLink("7")), QUrl(storeLink("101"))}));
    EXPECT_FALSE(list->tableView()->indexPathForSelectedRow());
}

TEST_F(OtherApps, RowsFillInWhicheverOrderTheirLookupsEnd)
{
    givenLookup("101", storeLink("101"), endpoints.artworkUrl("races"));
    givenLookup("202", storeLink("202"), endpoints.artworkUrl("ride"));
    // Keeps row 0 waiting while row 1 completes, so an answer stored by order of arrival would
    // land in the wrong row.
    endpoints.holdLookup("101");
    open();
    ASSERT_TRUE(settleUntil([&] { return list->ourApps() && hasImage(1); }));
    EXPECT_FALSE(hasImage(0));
    EXPECT_TRUE(indicatorOn());
    tapRow(0); // not looked up yet
    EXPECT_TRUE(opener->opened.isEmpty());

    service.releaseHeld();
    ASSERT_TRUE(waitForLookups());
    EXPECT_TRUE(hasImage(0));
    tapRow(0);
    EXPECT_EQ(opener->opened, QList<QUrl>{QUrl(storeLink("101"))});
}

struct LookupCase
{
    const char *name;
    const char *link;    // nullptr: the lookup has no result
    const char *artwork; // "ok" for the service's artwork
    // Takes precedence over link: the lookup request itself fails.
    bool fails;
    // Whether a tap on the row should open the link.
    bool opens;
    bool image;
};

class OtherAppsLookups : public OtherApps, public ::testing::WithParamInterface<LookupCase>
{
};

TEST_P(OtherAppsLookups, OnlyAnHttpsStorePageOpensAndTheIndicatorAlwaysGoesOff)
{
    const LookupCase &c = GetParam();
    givenApps({OtherAppsEndpoints::app("101", "Movara Races", "Races.")});
    // With neither a failure nor a link, no answer is set for the id, which is the case of a
    // lookup without a result.
    if (c.fails)
        endpoints.failLookup("101");
    else if (c.link)
        givenLookup("101", QString::fromUtf8(c.link),
                    QString::fromUtf8(c.artwork) == "ok" ? endpoints.artworkUrl("races") : QString::fromUtf8(c.artwork));
    open();
    ASSERT_TRUE(waitForLookups()) << "the network activity indicator stayed on";
    settle();
    EXPECT_EQ(hasImage(0), c.image);
    EXPECT_EQ(row(0)->image()->image().isNull(), !c.image);
    // A row whose picture never came shows the app's initials in its place,
    // not a gap.
    const QLabel *placeholder = row(0)->findChild<QLabel *>(QStringLiteral("placeholder"));
    // A missing placeholder counts as not visible, which is right for a row with a picture.
    // Without a picture it fails here, and the condition below avoids using the null pointer.
    EXPECT_EQ(placeholder && placeholder->isVisible(), !c.image);
    if (!c.image && placeholder) {
        EXPECT_EQ(placeholder->text(), QStringLiteral("MR"));
        EXPECT_EQ(placeholder->geometry(), row(0)->image()->geometry());
        saveShot(QStringLiteral("other-apps-without-picture-%1.png").arg(QString::fromLatin1(c.name)));
    }
    tapRow(0);
    EXPECT_EQ(opener->opened.size(), c.opens ? 1 : 0);
    // Cases without usable artwork may send no request at all, and the others must not ask twice.
    EXPECT_TRUE(requestsTo("/artwork/").size() <= 1);
}

// Link and artwork are judged separately: a refused link still leaves the picture, and refused
// artwork still leaves the link. In LinkWithAUserName the part before the @ is only a user name,
// so the real host is other.example. The names also become test names and screenshot names, so
// they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, OtherAppsLookups,
    ::testing::Values(LookupCase{"HttpsLink", "https://apps.store.example/app/id101", "ok", false, true, true},
                      LookupCase{"PlainHttpLink", "http://apps.store.example/app/id101", "ok", false, false, true},
                      LookupCase{"LinkWithAUserName", "https://apps.store.example@other.example/app/id101", "ok",
                                 false, false, true},
                      LookupCase{"OtherSchemeLink", "itms-apps://apps.store.example/app/id101", "ok", false, false,
                                 true},
                      LookupCase{"FileArtworkIsNeverRead", "https://apps.store.example/app/id101",
                                 "file:///etc/hostname", false, true, false},
                      LookupCase{"EmptyResults", nullptr, "", false, false, false},
                      LookupCase{"FailingLookup", nullptr, "", true, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

struct ListCase
{
    const char *name;
    // The whole answer to the list request, so its outer shape can be wrong too.
    QVariant answer;
    int rows;
};

class OtherAppsLists : public OtherApps, public ::testing::WithParamInterface<ListCase>
{
};

TEST_P(OtherAppsLists, UnreadableListsShowWhatTheyCanAndLeaveNothingOn)
{
    const ListCase &c = GetParam();
    endpoints.setAppListAnswer(c.answer);
    open();
    // Must also hold when there is nothing to look up; otherwise an empty list would wait until
    // the timeout.
    ASSERT_TRUE(waitForLookups());
    EXPECT_EQ(rows(), c.rows);
    EXPECT_EQ(WaitView::waitCount(), 0);
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty());
}

// In NonObjectEntriesSkipped only the last of five entries is an object, hence one row.
// AnswerIsAnArray wraps a well-formed object in an outer array, which still gives no rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, OtherAppsLists,
    ::testing::Values(
        ListCase{"NoLinkedAppInfo", QVariantMap{{"success", true}, {"results", QVariantMap{}}}, 0},
        ListCase{"EmptyList", OtherAppsEndpoints::appListAnswer({}), 0},
        ListCase{"NonObjectEntriesSkipped",
                 OtherAppsEndpoints::appListAnswer({"101", 7, true, QVariantList{},
                                                    OtherAppsEndpoints::app("101", "Movara Races", "Races.")}),
                 1},
        ListCase{"ListIsNotAnArray", QVariantMap{{"results", QVariantMap{{"linkedAppInfo", "101"}}}}, 0},
        ListCase{"AnswerIsAnArray", QVariantList{QVariantMap{{"linkedAppInfo", QVariantList{}}}}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// A list that cannot be fetched says so in the screen's place, with a
// button that tries again; pressed once the service answers, the apps show.
TEST_F(OtherApps, AFailingListSaysSoAndTriesAgain)
{
    givenApps({OtherAppsEndpoints::app("101", "Movara Races", "Find a race near you and sign up in a few taps.")});
    givenLookup("101", storeLink("101"), endpoints.artworkUrl("races"));
    // The service outlives this test's local variables, so the fault handler shares ownership of
    // the flag instead of referring to a local. Being atomic, it can be flipped while the service
    // reads it.
    auto failing = std::make_shared<std::atomic<bool>>(true);
    service.setFaults([failing](const RecordedRequest &request) {
        return *failing && request.path == "/misc" ? LocalService::Fault::ServerError : LocalService::Fault::None;
    });
    open();
    ASSERT_TRUE(waitForLookups());
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(WaitView::waitCount(), 0);
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty());
    ASSERT_TRUE(list->failureView());
    EXPECT_TRUE(list->failureView()->isVisible()) << "the list stays blank";
    EXPECT_EQ(list->failureView()->messageLabel()->text(), MovaraDotComAppListViewController::kNotLoadedMessage);
    saveShot(QStringLiteral("other_apps_not_loaded.png"));

    failing->store(false);
    EXPECT_TRUE(kova::test::pressAtItsPlace(list->failureView()->retryButton()));
    // Waits for the row itself, because waitForLookups() could already hold from the failed
    // attempt, before the retry is answered.
    ASSERT_TRUE(settleUntil([&] { return rows() == 1 && !indicatorOn(); }));
    EXPECT_FALSE(list->failureView()->isVisible());
    // One failed request and one retry, so nothing was repeated without the button.
    EXPECT_EQ(requestsTo("/misc").size(), 2);
}

TEST_F(OtherApps, ASecondAppearanceOnlyReloads)
{
    givenLookup("101", storeLink("101"), endpoints.artworkUrl("races"));
    open();
    ASSERT_TRUE(waitForLookups());
    const int requestsBefore = service.requestCount();

    // Covers the list with a plain screen and comes back, which makes it appear a second time
    // without being built again.
    navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), true);
    settle();
    navigation->popViewControllerAnimated(true);
    settle();
    EXPECT_EQ(navigation->topViewController(), list.get());
    EXPECT_EQ(service.requestCount(), requestsBefore);
    EXPECT_EQ(rows(), 2);
    EXPECT_TRUE(hasImage(0));
}

TEST_F(OtherApps, EachScreenCountsItsOwnLookupsSoTheIndicatorGoesOffEveryTime)
{
    for (int visit = 0; visit < 2; ++visit) {
        open();
        ASSERT_TRUE(waitForLookups()) << "visit " << visit;
        navigation->popViewControllerAnimated(true);
        settle();
        // Lets go of the old screen before the next visit. A lookup count carried over from it
        // would keep the indicator on and make the second wait time out.
        list.reset();
    }
}

TEST_F(OtherApps, LeavingBeforeTheLookupsEndTurnsTheIndicatorOff)
{
    endpoints.holdLookup("101");
    open();
    // Both lookups have to be under way before leaving. The one for 101 stays held, which is why
    // the indicator is still on.
    ASSERT_TRUE(settleUntil([&] { return requestsTo("/lookup").size() == 2; }));
    EXPECT_TRUE(indicatorOn());
    navigation->popViewControllerAnimated(true);
    settle();
    // With the screen popped and this reference dropped, it can be destroyed while its lookup is
    // still unanswered.
    list.reset();
    settle();
    EXPECT_FALSE(indicatorOn());
    // The late answer now arrives for a screen that has been left, and it must not switch the
    // indicator back on.
    service.releaseHeld();
    settle();
    EXPECT_FALSE(indicatorOn());
}

} // namespace
