/*
 * Drives the events tab through its fixture and checks what a user would see: rows, alerts,
 * placeholders, header position and the queries that reach the test's event service. A typical
 * test sets up stored settings, location access, reachability or sign-in, opens the tab, waits for
 * rows or an alert, and then compares the recorded requests with the list. Setup comes before
 * openTab() because opening already looks for a place and may search. Answers and faults meant for
 * a later refresh are scripted only after the first load, which would otherwise use them. The last
 * tests fill a search result cell directly, without a tab.
 */
#include "app/features/events/screens/KovaEventListEmptyTableViewCell.h"
#include "app/features/events/screens/KovaFilterViewController.h"
#include "app/features/events/screens/MovaraSearchResultTableViewCell.h"
#include "app/screenkit/widgets/TitleStripControl.h"
#include "tests/app/features/events/screens/EventsTabTestSupport.h"
#include "tests/support/KeysAtWindow.h"

#include "MovaraTolvernCore/MTError.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/views/ViewLayer.h"


namespace kova::test {
namespace {

// Passed to storeSettings() as the function that edits the settings. Name and scope go together:
// the tests that use it expect "Austin, TX" as the query's "near" value, with no location look-up
// before it.
void storeAustin(MovaraSearchSettings &settings)
{
    settings.locationName = QStringLiteral("Austin, TX");
    settings.searchScope = MovaraSearchSettings::kScopeLocal;
}

// The feed's first page for a query as the stand-in would list it.
QStringList firstPageOf(const EventEndpoints &service, const RecordedRequest &request, int skip = 0)
{
    // The recorded query is run again on the service's own catalogue, so the expected ids follow
    // from what the tab really asked and no list of races has to be kept here.
    QStringList ids;
    for (const EventEndpoints::Event &event : service.matching(request.query))
        ids << event.assetId;
    // A page is 30 races. mid() cuts short at the end of the list, so with 42 matches skip 0 gives
    // 30 ids, skip 30 gives 12 and skip 60 gives none.
    return ids.mid(skip, 30);
}

// Builds a feed answer whose races differ only in id and name; city, state and date are the same
// for all. "eventNum" is the number of races in this answer, not a total over several pages.
ScriptedAnswer feedPage(const QStringList &ids)
{
    QVariantList rows;
    for (const QString &id : ids)
        rows << QVariantMap{{QStringLiteral("assetId"), id},
                            {QStringLiteral("eventName"), QStringLiteral("Race ") + id},
                            {QStringLiteral("city"), QStringLiteral("Austin")},
                            {QStringLiteral("state"), QStringLiteral("TX")},
                            {QStringLiteral("eventDate"), QStringLiteral("03/14/2027")}};
    return ScriptedAnswer::json(QVariantMap{
        {QStringLiteral("success"), true},
        {QStringLiteral("results"),
         QVariantMap{{QStringLiteral("getEvents"),
                      QVariantMap{{QStringLiteral("eventNum"), int(ids.size())}, {QStringLiteral("events"), rows}}}}}});
}

// A successful answer that holds no races. It has to keep "success" true and the same nesting as a
// full page, so that the tab sees an empty result and not a failed query.
ScriptedAnswer emptyFeed()
{
    return ScriptedAnswer::json(QVariantMap{
        {QStringLiteral("success"), true},
        {QStringLiteral("results"),
         QVariantMap{{QStringLiteral("getEvents"),
                      QVariantMap{{QStringLiteral("eventNum"), 0}, {QStringLiteral("events"), QVariantList()}}}}}});
}

TEST_F(EventsTabTest, AStoredPlaceSearchesAtOnceUnderTheEventsTitle)
{
    storeSettings(storeAustin);
    openTab();
    ASSERT_TRUE(waitForRows(1));

    EXPECT_EQ(tab->navigationItem().title(), QStringLiteral("5K Events"));
    const auto feed = eventRequests(QStringLiteral("/feed"));
    ASSERT_EQ(feed.size(), 1); // no second query from the page's own first load
    EXPECT_EQ(feed.first().queryValue(QStringLiteral("near")), QStringLiteral("Austin, TX"));
    // Compares order as well as content: the rows must stand as the service lists them.
    EXPECT_EQ(shownIds(), firstPageOf(*events, feed.first()));
    // With a stored place there is no reason to keep asking for fixes, so the picker must be at
    // rest once the rows are in.
    EXPECT_TRUE(GPSLocationPicker::shareGPSLocationPicker().isStop());
}

TEST_F(EventsTabTest, DeniedLocationAccessSearchesUsaEverywhereWithoutThePicker)
{
    // Nothing is stored and no location status is set here, so the tab starts from the fixture's
    // defaults and has to fall back to a search without a place.
    openTab();
    ASSERT_TRUE(waitForRows(1));

    const auto feed = eventRequests(QStringLiteral("/feed"));
    ASSERT_EQ(feed.size(), 1);
    EXPECT_EQ(feed.first().queryValue(QStringLiteral("near")), QStringLiteral("USA"));
    EXPECT_EQ(feed.first().queryValue(QStringLiteral("radius")), QStringLiteral("3000"));
    EXPECT_EQ(tab->currentSearchSettings()->searchScope, MovaraSearchSettings::kScopeEverywhere);
    // Zero look-ups shows that "USA" is the fallback itself and not a name found from coordinates.
    EXPECT_EQ(geocoder->asked, 0);
    EXPECT_TRUE(GPSLocationPicker::shareGPSLocationPicker().isStop());
}

TEST_F(EventsTabTest, AFixAndTheGeocoderGiveALocalPlaceToSearch)
{
    // Access must be granted, and the geocoder given its answer, before the tab opens, since
    // opening decides whether to wait for a fix or to search everywhere at once.
    platform::LocationAuthorization::setStatus(platform::LocationAuthorizationStatus::authorizedWhenInUse);
    geocoder->place = platform::Placemark{QStringLiteral("Austin"), QStringLiteral("TX"), QStringLiteral("US"),
                                          QStringLiteral("United States"), QStringLiteral("73301")};
    openTab();
    EXPECT_EQ(feedCount(), 0); // waits for the place

    platform::Location fix;
    fix.latitude = 30.27;
    fix.longitude = -97.74;
    fix.horizontalAccuracy = 10;
    // Fixes are handed straight to the picker's location manager, so the test decides the moment
    // the place becomes known; until this call the feed count stays at 0.
    GPSLocationPicker::shareGPSLocationPicker().locationManager().deliverLocations({fix});
    ASSERT_TRUE(waitForRows(1));

    const MovaraSearchSettingsPtr settings = tab->currentSearchSettings();
    EXPECT_EQ(settings->searchScope, MovaraSearchSettings::kScopeLocal);
    // The name is put together from the placemark's city, state and country code: "Austin", "TX"
    // and "US" give "Austin, TX, US". The full country name and the postal code do not appear in
    // it.
    EXPECT_EQ(settings->locationName, QStringLiteral("Austin, TX, US"));
    const auto feed = eventRequests(QStringLiteral("/feed"));
    ASSERT_EQ(feed.size(), 1);
    EXPECT_EQ(feed.first().queryValue(QStringLiteral("near")), QStringLiteral("Austin, TX, US"));
    EXPECT_TRUE(GPSLocationPicker::shareGPSLocationPicker().isStop());
}

// The featured query answers one race, the regular query a full page, so a
// next page exists.
TEST_F(EventsTabTest, TheFeaturedRaceHeadsARefreshAndGoesAtTheNextPage)
{
    // With this trainer type the tab sends a featured query ahead of the regular one; the tests
    // that leave the type alone expect a single feed request.
    TrainerManager::sharedManager().setCurrentTrainerType(1);
    storeSettings(storeAustin);
    QStringList regular;
    for (int i = 0; i < 30; ++i)
        regular << QStringLiteral("regular-%1").arg(i);
    // Scripted answers are used in the order they are added, so the first goes to the featured
    // query and the second to the regular one. Swapping these lines would put the races in the
    // wrong answers.
    events->scriptAnswer(QStringLiteral("/feed"), feedPage({QStringLiteral("featured-0"), QStringLiteral("featured-1")}));
    events->scriptAnswer(QStringLiteral("/feed"), feedPage(regular));
    openTab();
    // The featured answer carries two races but only its first is listed: 1 featured + 30 regular
    // = 31 rows.
    ASSERT_TRUE(waitForRows(31));

    const auto feed = eventRequests(QStringLiteral("/feed"));
    ASSERT_EQ(feed.size(), 2); // featured, then regular
    EXPECT_EQ(feed.at(0).queryValue(QStringLiteral("organization.organizationName")),
              EventEndpoints::kFeaturedOrganization);
    // The regular query must not carry the organization filter, or it would bring back featured
    // races only.
    EXPECT_TRUE(feed.at(1).queryValue(QStringLiteral("organization.organizationName")).isEmpty());
    EXPECT_EQ(shownIds(), QStringList{QStringLiteral("featured-0")} + regular);
    ASSERT_TRUE(allPage().canLoadMore());

    // Scrolling to the last row asks for the next page (the catalogue has
    // no second page of 5K races).
    allTable().setContentOffset(allTable().maximumContentOffset());
    // The third request is the next page, after the featured and the regular query. Waiting for
    // the loading flag too makes sure the answer has been handled before the rows are compared.
    ASSERT_TRUE(settleUntil([&] { return feedCount() == 3 && !allTable().isLoadingMore(); }));
    EXPECT_EQ(eventRequests(QStringLiteral("/feed")).last().queryValue(QStringLiteral("current_page")),
              QStringLiteral("2"));
    // The next page adds no races, and the featured row is dropped as it arrives, so 31 rows
    // become the 30 regular ones. With nothing new received, there is no further page to ask for.
    ASSERT_TRUE(settleUntil([&] { return shownIds() == regular; }));
    EXPECT_FALSE(allPage().canLoadMore());
}

TEST_F(EventsTabTest, AnEmptyRefreshKeepsTheRowsAndSaysSo)
{
    storeSettings(storeAustin);
    openTab();
    ASSERT_TRUE(waitForRows(1));
    const QStringList before = shownIds();

    // Scripted after the first load has finished; any earlier and the opening query would take the
    // empty answer, leaving no rows to keep.
    events->scriptAnswer(QStringLiteral("/feed"), emptyFeed());
    allPage().reloadEventsWithRefresh(true);
    ASSERT_TRUE(settleUntil([] { return !tabAlertsTitled(QStringLiteral("No Results Found")).isEmpty(); }));
    EXPECT_EQ(tabAlertsTitled(QStringLiteral("No Results Found")).first()->message(),
              QStringLiteral("Please try changing your search criteria or settings."));
    EXPECT_EQ(shownIds(), before);
}

// One way for a refresh to fail. The name becomes part of the test's name, so it must be unique
// and use only letters, digits and underscores.
struct TabFailureCase
{
    const char *name;
    EventEndpoints::Fault fault;
    const char *alertTitle;
};

class EventsTabFailureTest : public EventsTabTest, public ::testing::WithParamInterface<TabFailureCase>
{
};

// A refusal by the service (9999999) is the service's problem; anything
// else is the network's. Either way the rows stay.
TEST_P(EventsTabFailureTest, AFailedRefreshAlertsByItsCauseAndKeepsTheRows)
{
    storeSettings(storeAustin);
    openTab();
    ASSERT_TRUE(waitForRows(1));
    // The ids are taken before the failing refresh so that the final check compares the very same
    // races in the same order, not merely their number.
    const QStringList before = shownIds();

    events->scriptFault(QStringLiteral("/feed"), GetParam().fault);
    allPage().reloadEventsWithRefresh(true);
    const QString title = QString::fromLatin1(GetParam().alertTitle);
    // Waiting for this exact title is what tells the causes apart: a failure reported under the
    // other title would let the wait run out.
    ASSERT_TRUE(settleUntil([&] { return !tabAlertsTitled(title).isEmpty(); }));
    EXPECT_TRUE(tabAlertsTitled(title).first()->message().startsWith(QStringLiteral("Cannot ")));
    EXPECT_EQ(shownIds(), before);
    // A failed refresh has to end the spinner as a good one does; otherwise the list would look
    // busy for good.
    EXPECT_FALSE(allTable().isRefreshing());
}

// Both cases run the same steps and differ only in the fault: a refusal comes with an answer from
// the service, while a server error is reported as a network problem.
INSTANTIATE_TEST_SUITE_P(Events, EventsTabFailureTest,
                         ::testing::Values(TabFailureCase{"Refused", EventEndpoints::Fault::Refuse, "Service Problem"},
                                           TabFailureCase{"ServerError", EventEndpoints::Fault::ServerError,
                                                       "Network Problem"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EventsTabTest, OfflineTheTabAlertsAndAsksNothing)
{
    // Set before opening, because the tab checks the network when it opens.
    platform::Reachability::setOverride(platform::Reachability::NotReachable);
    openTab();
    // Gives a query sent by mistake time to reach the service; without this wait a feed count of 0
    // could just mean that it was counted too early.
    settle();
    ASSERT_FALSE(tabAlertsTitled(QStringLiteral("No Internet Connection")).isEmpty());
    EXPECT_EQ(tabAlertsTitled(QStringLiteral("No Internet Connection")).first()->message(),
              QStringLiteral("Please connect to the Internet via WiFi or a cellular network to search for activities."));
    EXPECT_EQ(feedCount(), 0);
}

// After its alert the All page says in its place what happened and offers
// a reload: offline from the start, or when the service cannot be reached;
// once it can, the reload pressed at its place lists the races.
struct AllPageOfflineCase
{
    const char *name;
    bool offline;         // the network says so; else the query fails
    // Doubles as the condition to wait for and the alert to dismiss, so it must match the shown
    // title exactly.
    const char *alertTitle;
    QString tip;
};

class EventsAllPageOfflineTest : public EventsTabTest, public ::testing::WithParamInterface<AllPageOfflineCase>
{
};

TEST_P(EventsAllPageOfflineTest, TheEmptyListSaysWhyAndReloads)
{
    const AllPageOfflineCase &c = GetParam();
    storeSettings(storeAustin);
    // The two ways to have no list: offline, no query is sent at all; otherwise the query goes out
    // and the service fails it.
    if (c.offline)
        platform::Reachability::setOverride(platform::Reachability::NotReachable);
    else
        events->scriptFault(QStringLiteral("/feed"), EventEndpoints::Fault::ServerError);
    openTab();
    const QString title = QString::fromLatin1(c.alertTitle);
    ASSERT_TRUE(settleUntil([&] { return !tabAlertsTitled(title).isEmpty(); }));
    EXPECT_EQ(tabAlertsTitled(title).size(), 1) << "one alert";
    dismissAlertsTitled(title);
    // Checked across all titles, so a second alert with different words would be noticed as well.
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty());
    EXPECT_FALSE(allTable().isRefreshing());

    // The placeholder is itself a table row, so a row count of 1 does not mean one race. The cast
    // that follows tells it from a race's cell.
    ASSERT_EQ(allTable().numberOfRowsInSection(0), 1);
    auto *placeholder = dynamic_cast<KovaEventListEmptyTableViewCell *>(allTable().cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_EQ(placeholder->tipsLabel()->text(), c.tip);
    saveEventsShot(QStringLiteral("all-not-loaded-%1.png").arg(QString::fromLatin1(c.name).toLower()));

    // Needed for the offline case and harmless in the other, where the network was never reported
    // as down.
    platform::Reachability::setOverride(platform::Reachability::ReachableViaWiFi);
    if (c.offline) {
        // Without a mouse: Tab reaches the reload and Return presses it.
        QWidget *reload = placeholder->reloadButton();
        // The focus has to be on the button before Return is sent, because the key goes to the
        // window and acts on whatever holds the focus there.
        ASSERT_TRUE(kova::test::tabTo(reload));
        kova::test::pressKey(reload->window(), Qt::Key_Return);
    } else {
        EXPECT_TRUE(kova::test::pressAtItsPlace(placeholder->reloadButton()));
    }
    ASSERT_TRUE(waitForRows(1));
    // Since the placeholder was also a row, the ids are checked as well, to show that races have
    // taken its place.
    EXPECT_FALSE(shownIds().isEmpty());
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty());
}

// Each case pairs its alert with its own tip, so the text left in the list must agree with the
// cause given in the alert.
INSTANTIATE_TEST_SUITE_P(
    Events, EventsAllPageOfflineTest,
    ::testing::Values(AllPageOfflineCase{"Offline", true, "No Internet Connection",
                                         KovaEventListViewController::kNoNetworkTip},
                      AllPageOfflineCase{"ServiceUnreachable", false, "Network Problem",
                                         KovaEventListViewController::kNotLoadedTip}),
    [](const auto &info) { return std::string(info.param.name); });


// The first visit with location access: every batch of fixes the geocoder
// cannot name (the service out of reach too) is one more failed look-up,
// but the tab searches "USA" once and waits for a usable place, so the
// unreachable service says so once.
TEST_F(EventsTabTest, FailedLookUpsOnTheFirstVisitSearchOnceAndAlertOnce)
{
    // The geocoder is given no place here, so every batch of fixes delivered below ends in a
    // failed look-up until one is set near the end.
    platform::LocationAuthorization::setStatus(platform::LocationAuthorizationStatus::authorizedWhenInUse);
    events->scriptFault(QStringLiteral("/feed"), EventEndpoints::Fault::ServerError, 2);
    openTab();
    platform::Location fix;
    fix.latitude = 30.27;
    fix.longitude = -97.74;
    fix.horizontalAccuracy = 10;
    for (int batch = 0; batch < 2; ++batch) {
        GPSLocationPicker::shareGPSLocationPicker().locationManager().deliverLocations({fix});
        // Lets each batch finish before the next one; delivered together they might be taken as
        // one, and the second failed look-up would not be tested.
        ASSERT_TRUE(settleUntil([&] { return !allTable().isRefreshing(); }));
    }
    ASSERT_TRUE(settleUntil([] { return !tabAlertsTitled(QStringLiteral("Network Problem")).isEmpty(); }));
    settle();
    // Two batches mean two look-ups but one "USA" search, so the second failure must not start
    // another query or alert.
    EXPECT_EQ(geocoder->asked, 2);
    EXPECT_EQ(feedCount(), 1);
    EXPECT_EQ(tabAlertsTitled(QStringLiteral("Network Problem")).size(), 1);
    // The count by title alone would miss an alert about something else; this one covers every
    // visible alert.
    EXPECT_EQ(platform::ui::AlertView::visibleAlerts().size(), 1);
    saveEventsShot(QStringLiteral("all-first-visit-service-unreachable.png"));
    dismissAlertsTitled(QStringLiteral("Network Problem"));

    // A batch the geocoder names still searches there.
    geocoder->place = platform::Placemark{QStringLiteral("Austin"), QStringLiteral("TX"), QStringLiteral("US"),
                                          QStringLiteral("United States"), QStringLiteral("73301")};
    // The same coordinates as before, so only the geocoder's answer has changed. The second feed
    // request must use the new place, and a usable place also stops the picker.
    GPSLocationPicker::shareGPSLocationPicker().locationManager().deliverLocations({fix});
    ASSERT_TRUE(settleUntil([&] { return feedCount() == 2 && !allTable().isRefreshing(); }));
    EXPECT_EQ(eventRequests(QStringLiteral("/feed")).last().queryValue(QStringLiteral("near")),
              QStringLiteral("Austin, TX, US"));
    EXPECT_TRUE(GPSLocationPicker::shareGPSLocationPicker().isStop());
}

// Opened offline the tab has no search place: once back online a pull looks
// the place up and loads, and neither the spinner nor the filter is left
// stuck.
TEST_F(EventsTabTest, OpenedOfflineAPullOnceOnlineFindsThePlaceAndLoads)
{
    // A place is stored, yet opening offline does not take it up; the pull later has to find it,
    // which is why the first query must be near "Austin, TX".
    storeSettings(storeAustin);
    platform::Reachability::setOverride(platform::Reachability::NotReachable);
    openTab();
    dismissAlertsTitled(QStringLiteral("No Internet Connection"));
    EXPECT_FALSE(allTable().isRefreshing());

    platform::Reachability::setOverride(platform::Reachability::ReachableViaWiFi);
    // The pull is held while the rows load and let go afterwards, so the test also covers a load
    // that ends with the finger still down. The spinner must be gone after the release.
    pullDown(&allTable());
    ASSERT_TRUE(waitForRows(1)) << "the pull found no place to search";
    releasePull(&allTable());
    ASSERT_TRUE(settleUntil([&] { return !allTable().isRefreshing(); }));
    const auto feed = eventRequests(QStringLiteral("/feed"));
    ASSERT_FALSE(feed.isEmpty());
    EXPECT_EQ(feed.first().queryValue(QStringLiteral("near")), QStringLiteral("Austin, TX"));
    saveEventsShot(QStringLiteral("all-after-offline-open-and-pull.png"));

    // A later pull refreshes again; the filter opens on the found place.
    const qsizetype before = feedCount();
    // A second pull shows that the first left no refresh marked as running, which would block this
    // one. The count is compared with its earlier value because the number of requests so far does
    // not matter.
    pullDown(&allTable());
    ASSERT_TRUE(settleUntil([&] { return feedCount() > before; }));
    releasePull(&allTable());
    ASSERT_TRUE(settleUntil([&] { return !allTable().isRefreshing(); }));
    tapThroughWindow(navigation->navigationBar()->rightButton());
    ASSERT_TRUE(settleUntil([&] { return navigation->topViewController() != tab.get(); }));
    // The right bar button opens the filter only if the tab has search settings to hand over, so
    // reaching this page shows that the pull filled them in.
    EXPECT_NE(qobject_cast<KovaFilterViewController *>(navigation->topViewController()), nullptr);
}

// The place resolves while Favorites shows: only Favorites reloads then, and
// All, which missed that refresh, loads when it is shown.
TEST_F(EventsTabTest, APageThatMissedTheRefreshLoadsWhenShown)
{
    platform::LocationAuthorization::setStatus(platform::LocationAuthorizationStatus::authorizedWhenInUse);
    geocoder->place = platform::Placemark{QStringLiteral("Austin"), QStringLiteral("TX"), QStringLiteral("US"),
                                          QStringLiteral("United States"), QStringLiteral("73301")};
    // Without a signed-in user, turning to Favorites would start the sign-in instead of loading
    // the list.
    signIn();
    openTab();
    EXPECT_FALSE(allTable().isRefreshing()) << "no spinner before there is a place to search";
    // Taps are placed by position on the strip: x = 170 falls on Favorites and x = 60 on All. A
    // change to the strip's width or layout would need new points here.
    tapThroughWindow(tab->segmentViewController()->segmentedControl(), QPoint(170, 15));
    ASSERT_TRUE(settleUntil([&] { return tab->segmentViewController()->selectedIndex() == 1; }));

    platform::Location fix;
    fix.latitude = 30.27;
    fix.longitude = -97.74;
    fix.horizontalAccuracy = 10;
    GPSLocationPicker::shareGPSLocationPicker().locationManager().deliverLocations({fix});
    ASSERT_TRUE(settleUntil([&] { return !apiRequests(QStringLiteral("/rest/fitness/getFavoriteEvents")).isEmpty(); }));
    // Leaves time for a wrong All query to be sent before the count of 0 is checked.
    settle();
    EXPECT_EQ(feedCount(), 0) << "All is not in sight";

    tapThroughWindow(tab->segmentViewController()->segmentedControl(), QPoint(60, 15));
    ASSERT_TRUE(settleUntil([&] { return tab->segmentViewController()->selectedIndex() == 0; }));
    ASSERT_TRUE(waitForRows(1));
    EXPECT_EQ(eventRequests(QStringLiteral("/feed")).first().queryValue(QStringLiteral("near")),
              QStringLiteral("Austin, TX, US"));
    EXPECT_FALSE(allTable().isRefreshing());
}

// Each step sets the list's offset once, from the header's state left by the
// steps before it.
struct TabCollapseStep
{
    // The offset asked of the list, which may differ from the one it ends up with while the header
    // is still moving.
    double offset;
    int headerShift; // header top - bar bottom
    // Follows from the header's shift over its full travel of 80: a shift of -20 gives 20 / 80 =
    // 0.25, and -80 gives 1. The header itself fades the other way, to 1 - barAlpha.
    double barAlpha;
    // While the header takes the scroll the list is put back to 0; once the header can move no
    // further, the list keeps the offset it was given.
    double listOffset;
};

struct TabCollapseCase
{
    const char *name;
    QList<TabCollapseStep> steps;
};

class EventsTabCollapseTest : public EventsTabTest, public ::testing::WithParamInterface<TabCollapseCase>
{
};

TEST_P(EventsTabCollapseTest, TheHeaderTakesTheScrollUntilCollapsedOrExpanded)
{
    storeSettings(storeAustin);
    openTab();
    // Asks for more rows than the other tests, so that the list is long enough for the large
    // offsets in the steps.
    ASSERT_TRUE(waitForRows(10));
    const double bottom = tab->navigationBarBottom();
    ASSERT_EQ(bottom, platform::ui::NavigationBar::kHeight);
    ASSERT_EQ(tab->headerView()->y(), bottom);

    for (const TabCollapseStep &step : GetParam().steps) {
        // Adds the step's offset to any failure message, since all steps share the same checks.
        SCOPED_TRACE(step.offset);
        allTable().setContentOffset(QPointF(0, step.offset));
        EXPECT_EQ(tab->headerView()->y() - bottom, step.headerShift);
        EXPECT_NEAR(tab->oldNavigationbarAlpha(), step.barAlpha, 1e-9);
        EXPECT_NEAR(platform::ui::ViewLayer::alpha(tab->headerView()), 1 - step.barAlpha, 1e-6);
        EXPECT_EQ(allTable().contentOffset().y(), step.listOffset);
        // The pages sit right under the header.
        EXPECT_EQ(tab->segmentViewController()->view()->y(), tab->headerView()->geometry().bottom() + 1);
    }
}

// In PullDownExpandsFirst, 60 shifts the header to -60 and the list returns to 0. Then -20 gives
// back 20, leaving -40 and an alpha of 40 / 80 = 0.5. Last, -50 is more than the 40 left, so the
// header stops at 0 and the list keeps -50. In the other direction 120 exceeds the 80 of travel,
// so the shift stops at -80 and the list keeps 120.
INSTANTIATE_TEST_SUITE_P(
    Events, EventsTabCollapseTest,
    ::testing::Values(
        TabCollapseCase{"PartlyCollapsedHeaderTakesTheScroll", {{20, -20, 0.25, 0}, {20, -40, 0.5, 0}}},
        TabCollapseCase{"FullyCollapsedListScrolls", {{80, -80, 1.0, 80}, {200, -80, 1.0, 200}}},
        TabCollapseCase{"BeyondTheHeaderClampsIt", {{120, -80, 1.0, 120}}},
        TabCollapseCase{"PullDownExpandsFirst", {{60, -60, 0.75, 0}, {-20, -40, 0.5, 0}, {-50, 0, 0.0, -50}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EventsTabTest, CollapsedAndExpandedHeaderScreenshots)
{
    storeSettings(storeAustin);
    openTab();
    ASSERT_TRUE(waitForRows(10));
    QImage expanded = saveEventsShot(QStringLiteral("tab-expanded.png"));
    // A point 20 below the bar, inside the header while it is expanded. After the collapse the
    // same point shows something else, which the last check relies on.
    const QPoint inHeader(20, int(tab->navigationBarBottom()) + 20);
    // Well past the 80 points of header travel, so one call collapses it fully.
    allTable().setContentOffset(QPointF(0, 200));
    settle();
    QImage collapsed = saveEventsShot(QStringLiteral("tab-collapsed.png"));
    // Collapsed, the bar is the trainer's colour; expanded it lets the
    // background through.
    const QColor trainer = TrainerManager::sharedManager().currentTrainer()->navHeaderBackgroundColor();
    // The three channel differences are added up and may reach 12 in total, which leaves room for
    // small rounding in the drawing but not for a different colour.
    const QColor collapsedBar = collapsed.pixelColor(160, 4);
    EXPECT_LE(std::abs(collapsedBar.red() - trainer.red()) + std::abs(collapsedBar.green() - trainer.green())
                  + std::abs(collapsedBar.blue() - trainer.blue()),
              12);
    EXPECT_NE(expanded.pixelColor(inHeader), collapsed.pixelColor(inHeader));
}

TEST_F(EventsTabTest, APullOfFortyPointsRefreshes)
{
    storeSettings(storeAustin);
    openTab();
    ASSERT_TRUE(waitForRows(1));
    const qsizetype before = feedCount();

    // A finger dragged down from the top of the list, the clock moving
    // between the moves so the drag has a speed.
    QWidget *surface = &allTable();
    // Starts near the top of the list and moves 12 times by 20, so the finger ends 240 points
    // lower, far beyond the forty needed.
    const QPoint from(160, 40);
    QTest::mousePress(surface, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 12; ++i) {
        clock.clock.advance(0.02);
        QTest::mouseMove(surface, from + QPoint(0, 20 * i));
    }
    // The refresh is expected while the button is still held; the release comes only after it.
    ASSERT_TRUE(settleUntil([&] { return feedCount() > before; }));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, from + QPoint(0, 240));
    // A refresh starts again from page 1, whatever had been loaded before.
    EXPECT_EQ(eventRequests(QStringLiteral("/feed")).last().queryValue(QStringLiteral("current_page")),
              QStringLiteral("1"));
}

TEST_F(EventsTabTest, ARowTapOpensTheEventPageWithItsName)
{
    storeSettings(storeAustin);
    openTab();
    ASSERT_TRUE(waitForRows(1));
    // Row 1 is the second race. Its rectangle is in content coordinates, so the scroll offset is
    // taken off before the point is mapped to the window.
    const QRectF row = allTable().rectForRowAtIndexPath({0, 1});
    const QPoint inRow = allTable().mapTo(&window, QPoint(160, int(row.center().y() - allTable().contentOffset().y())));
    // The click goes to whatever widget lies at that point, as a real one would, so something
    // covering the row would make the test fail.
    QWidget *target = window.childAt(inRow);
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, inRow));
    ASSERT_TRUE(settleUntil([&] { return navigation->topViewController() != tab.get(); }));
    EXPECT_EQ(navigation->topViewController()->title(), allPage().events().at(1)->eventName);
}

// Without a mouse: Tab reaches the list, Down walks to a race's row and
// Return opens its page; Right on the All/Favorites strip goes to Favorites.
TEST_F(EventsTabTest, TheKeysOpenARaceAndTurnToFavorites)
{
    storeSettings(storeAustin);
    int signIns = 0;
    // Only counts the requests and never calls the completion, so the sign-in stays open and the
    // test ends at the question.
    factory->lastClient->onSignIn = [&signIns](auto) { ++signIns; };
    openTab();
    ASSERT_TRUE(waitForRows(2));
    ASSERT_TRUE(kova::test::tabTo(&allTable()));
    // How many presses it takes depends on where the highlight starts, so Down is repeated until
    // row 1 has it, six times at most. The cell is null while its row is not on screen.
    for (int i = 0; i < 6; ++i) {
        platform::ui::TableViewCell *cell = allTable().cellForRowAtIndexPath({0, 1});
        if (cell && cell->isHighlighted())
            break;
        kova::test::pressKey(&window, Qt::Key_Down);
    }
    // The loop also ends when its presses run out, so the highlight is checked once more before
    // Return is sent.
    platform::ui::TableViewCell *second = allTable().cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(second && second->isHighlighted()) << "Down never reached the second race";
    kova::test::pressKey(&window, Qt::Key_Return);
    ASSERT_TRUE(settleUntil([&] { return navigation->topViewController() != tab.get(); }));
    EXPECT_EQ(navigation->topViewController()->title(), allPage().events().at(1)->eventName);
    clock.clock.advance(1.0);   // the page slides in
    saveEventsShot(QStringLiteral("keys-race-page.png"));

    kova::test::pressKey(&window, Qt::Key_Escape);
    ASSERT_TRUE(settleUntil([&] { return navigation->topViewController() == tab.get(); })) << "Escape left the page open";
    clock.clock.advance(1.0);   // the page slides away
    QWidget *strip = tab->segmentViewController()->segmentedControl();
    ASSERT_TRUE(kova::test::tabTo(strip));
    kova::test::pressKey(&window, Qt::Key_Right);
    EXPECT_TRUE(settleUntil([&] { return signIns > 0; })) << "Favorites, signed out, asks to sign in";
}

TEST_F(EventsTabTest, FavoritesSignedOutStartsTheSignInAndAFailureReturnsToAll)
{
    const platform::Error cancelled =
        movaratolvern::MTError::error(movaratolvern::MTErrorCode::loginCanceled, QStringLiteral("canceled"));
    int signIns = 0;
    // The completion is posted to the main thread instead of being called here, so the failure
    // arrives after the tab's sign-in call has returned.
    factory->lastClient->onSignIn = [&signIns, cancelled](auto completion) {
        ++signIns;
        platform::Dispatch::runOnMainThread([completion, cancelled] { completion(nullptr, cancelled); });
    };
    openTab();
    ASSERT_TRUE(waitForRows(1));

    QTest::mousePress(tab->segmentViewController()->segmentedControl(), Qt::LeftButton, {}, QPoint(170, 15));
    // The sign-in must be seen first: the index is 0 before the tap as well, and checking it alone
    // would pass even if nothing had happened.
    ASSERT_TRUE(settleUntil([&] { return signIns > 0; }));
    ASSERT_TRUE(settleUntil([&] { return tab->segmentViewController()->selectedIndex() == 0; }));
    EXPECT_EQ(tab->segmentViewController()->currentViewController(), &allPage());
    // Without a user there is nobody to load favorites for, so no request may have gone out.
    EXPECT_TRUE(apiRequests(QStringLiteral("/rest/fitness/getFavoriteEvents")).isEmpty());
}

TEST_F(EventsTabTest, FavoritesShowTheirPlaceholdersAndReloadWhenBackOnline)
{
    signIn();
    openTab();
    ASSERT_TRUE(waitForRows(1));

    // Goes offline only after All has loaded, so that Favorites alone meets the missing network.
    platform::Reachability::setOverride(platform::Reachability::NotReachable);
    QTest::mousePress(tab->segmentViewController()->segmentedControl(), Qt::LeftButton, {}, QPoint(170, 15));
    // The page's view is loaded when it is first shown, so that is checked before its events are
    // read.
    ASSERT_TRUE(settleUntil([&] { return favoritesPage().isViewLoaded() && !favoritesPage().events().isEmpty(); }));
    ASSERT_EQ(favoritesPage().events().size(), 1);
    // An entry is either a race or a string that marks a placeholder row. std::get throws if the
    // entry is a race, so this also checks the kind.
    EXPECT_EQ(std::get<QString>(favoritesPage().events().first()), KovaFavoriteEventListViewController::kNoNetworkCell);
    EXPECT_FALSE(favoritesPage().canLoadMore());
    settle();
    auto *offline = dynamic_cast<KovaEventListEmptyTableViewCell *>(
        favoritesPage().searchResultsTableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(offline, nullptr);
    EXPECT_EQ(offline->tipsLabel()->text(), KovaFavoriteEventListViewController::kNoNetworkTip);
    EXPECT_TRUE(offline->reloadButton()->isVisible());
    saveEventsShot(QStringLiteral("favorites-offline.png"));

    platform::Reachability::setOverride(platform::Reachability::ReachableViaWiFi);
    QTest::mouseClick(offline->reloadButton(), Qt::LeftButton);
    ASSERT_TRUE(settleUntil([&] { return !apiRequests(QStringLiteral("/rest/fitness/getFavoriteEvents")).isEmpty(); }));
    // The request being recorded does not mean its answer is in the list, hence the second wait.
    // std::get_if comes first so that std::get cannot throw while the entry is not a string.
    ASSERT_TRUE(settleUntil([&] {
        return favoritesPage().events().size() == 1
               && std::get_if<QString>(&favoritesPage().events().first())
               && std::get<QString>(favoritesPage().events().first()) == KovaFavoriteEventListViewController::kEmptyCell;
    }));
    settle();
    auto *empty = dynamic_cast<KovaEventListEmptyTableViewCell *>(
        favoritesPage().searchResultsTableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->tipsLabel()->text(), KovaFavoriteEventListViewController::kEmptyTip);
    // An empty list of favorites is a valid answer, so unlike the offline placeholder it offers no
    // reload.
    EXPECT_FALSE(empty->reloadButton()->isVisible());
    saveEventsShot(QStringLiteral("favorites-empty.png"));
}

// One event's date and place with the texts expected in the cell. An invalid date stands for an
// event without one.
struct TabResultCellCase
{
    const char *name;
    QDateTime date;
    QString city;
    QString state;
    QString location;
    bool dateShown;
};

class ResultCellTest : public ::testing::TestWithParam<TabResultCellCase>
{
};

TEST_P(ResultCellTest, FillsTheDateBlockAndThePlaceLine)
{
    const TabResultCellCase &row = GetParam();
    auto event = std::make_shared<MovaraEvent>();
    event->eventName = QStringLiteral("Riverside 5K");
    event->eventDate = row.date;
    event->eventCity = row.city;
    event->eventState = row.state;
    MovaraSearchResultTableViewCell cell;
    cell.resize(320, 98);
    cell.setEvent(event);
    EXPECT_EQ(cell.locationLabel()->text(), row.location);
    // Checks both directions: a date must be shown when there is one, and the block must stay
    // empty when there is none.
    EXPECT_EQ(!cell.dateLabel()->text().isEmpty(), row.dateShown);
    if (row.dateShown) {
        EXPECT_TRUE(cell.dateLabel()->text().contains(QStringLiteral("Mar")));
    }
}

// StateOnly guards the separator: with no city the line is "TX", not ", TX". With neither, it is
// empty, and the default QDateTime is invalid, so no date appears.
INSTANTIATE_TEST_SUITE_P(
    Events, ResultCellTest,
    ::testing::Values(
        TabResultCellCase{"CityAndState", QDateTime(QDate(2027, 3, 14), QTime(0, 0)), "Austin", "TX", "Austin, TX", true},
        TabResultCellCase{"StateOnly", QDateTime(QDate(2027, 3, 14), QTime(0, 0)), "", "TX", "TX", true},
        TabResultCellCase{"NoPlaceNoDate", QDateTime(), "", "", "", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ResultCellTitleTest, ALongNameIsCutAtTwoLines)
{
    auto event = std::make_shared<MovaraEvent>();
    event->eventName = QStringLiteral("The Very Long Annual Riverside Community Charity Fun Run And Walk For Everyone 5K");
    MovaraSearchResultTableViewCell cell;
    cell.resize(320, 98);
    cell.setEvent(event);
    // The name is far too long for two lines at a width of 320, so the label must stop at its
    // maximum height instead of growing.
    EXPECT_EQ(cell.titleLabel()->height(), MovaraSearchResultTableViewCell::kTitleMaxHeight);
    // QRect's bottom() is y + height - 1, so 1 is added to get the edge, then a gap of 5. A title
    // at y = 10 with height 40 has bottom 49, which puts the place line at 55.
    EXPECT_EQ(cell.locationLabel()->y(), cell.titleLabel()->geometry().bottom() + 1 + 5);
}

} // namespace
} // namespace kova::test
