/*
 * Exercises the location screen through its rows, search field, alerts and security log, plus the
 * state-to-postal-code lookup it uses. Tests prepare settings, authorization and scripted service
 * answers first, then openScreen presents the screen and installs a callback that records the
 * choice in `picked`. Rows are tapped at their real position in the window, and the test then
 * compares the recorded name, code and everywhere flag. Section 0 holds the current place,
 * Everywhere and search results, while section 1 holds the previously used place. Parameterized
 * suites repeat a flow over access states, sign-in states, search answers and failures.
 */
#include "app/services/Global.h"
#include "app/features/events/screens/LocationSettingsViewController.h"
#include "tests/app/features/events/screens/EventsTabTestSupport.h"
#include "tests/support/KeysAtWindow.h"

#include "platform/ui/TabBarController.h"
#include "platform/views/TruncatingLabel.h"

namespace kova::test {
namespace {

// Records what the screen's select callback handed over. `calls` tells no pick at all from a pick
// whose values equal the defaults; `location` is null until the first call.
struct PickedPlace
{
    LocationPtr location;
    bool everywhere = false;
    int calls = 0;
};

// The location screen presented in a navigation controller over a plain
// screen, as the filter presents it, with the given settings.
class LocationScreenTest : public EventsTabTest
{
protected:
    std::shared_ptr<LocationSettingsViewController> screen;
    // Handed to the screen inside openScreen, so tests fill in the place and scope before calling
    // it.
    MovaraSearchSettingsPtr settings = std::make_shared<MovaraSearchSettings>();
    PickedPlace picked;
    // Opened over the Events tab of the app's five tabs instead of a lone
    // navigation controller.
    std::shared_ptr<platform::ui::TabBarController> appTabs;

    void openScreen()
    {
        // A new navigation controller is built on every call, so a test can open the screen again
        // without inheriting the earlier presentation.
        navigation = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        // A test opts into the five-tab layout by creating `appTabs` before this call. The
        // navigation controller then sits at index 3, and the other four tabs are empty screens.
        if (appTabs) {
            QList<std::shared_ptr<platform::ui::ViewController>> roots;
            for (int index = 0; index < 5; ++index)
                roots << (index == 3 ? navigation : std::make_shared<platform::ui::ViewController>());
            appTabs->setViewControllers(roots);
            appTabs->setSelectedIndex(3);
            window.setRootViewController(appTabs);
            window.makeKeyAndVisible();
        } else {
            window.setRootViewController(navigation);
        }
        settle();
        screen = std::make_shared<LocationSettingsViewController>();
        screen->setMovaraSearchSettings(settings);
        // Must be installed before the screen is presented, so that no pick can go unrecorded.
        screen->setSelectBlock([this](LocationPtr location, bool everywhere) {
            picked.location = location;
            picked.everywhere = everywhere;
            ++picked.calls;
        });
        // The screen gets its own navigation controller and is presented without animation, over
        // the plain root screen.
        auto presented = std::make_shared<platform::ui::NavigationController>(screen);
        navigation->presentViewController(presented, false);
        settle();
    }

    void closeScreen()
    {
        // Cancels through the screen's own path and lets the dismissal finish before the fixture
        // drops its reference.
        screen->cancelView();
        settle();
        screen.reset();
    }

    void deliverFix()
    {
        // Hands a position straight to the screen's location manager, bypassing any positioning
        // source. The coordinates do not decide the place name in these tests; the geocoder's
        // fixed answer does.
        platform::Location fix;
        fix.latitude = 30.27;
        fix.longitude = -97.74;
        fix.horizontalAccuracy = 10;
        screen->locationManager()->deliverLocations({fix});
        settle();
    }

    void tapRow(int section, int row)
    {
        platform::ui::TableView *table = screen->locationTableView();
        const QRectF rect = table->rectForRowAtIndexPath({section, row});
        // The row's rectangle is in content coordinates, so the scroll offset is subtracted before
        // mapping to the window. For example, a row centred at y = 300 in a table scrolled by 100
        // is clicked at y = 200 of the table.
        const QPoint point = table->mapTo(&window, QPoint(160, int(rect.center().y() - table->contentOffset().y())));
        // Clicks whatever widget lies at that point, so anything covering the row would receive
        // the click in its place.
        QWidget *target = window.childAt(point);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, point));
        settle();
    }

    static platform::Placemark austinPlacemark(bool chosen)
    {
        platform::Placemark place{QStringLiteral("Austin"), QStringLiteral("TX"), QStringLiteral("US"),
                                  QStringLiteral("United States"), QStringLiteral("73301")};
        // The flag separates a place the user picked earlier from one found for the device.
        // OnlyTheDevicesOwnPlaceIsCalledCurrent relies on the two being treated differently.
        place.isUserProvided = chosen;
        return place;
    }
};

TEST_F(LocationScreenTest, WithoutACurrentPlaceTheFirstRowSaysSoAndCannotBePicked)
{
    settings->locationName = QStringLiteral("Austin, TX");
    settings->searchScope = MovaraSearchSettings::kScopeLocal;
    openScreen();
    platform::ui::TableView *table = screen->locationTableView();
    ASSERT_EQ(table->numberOfSections(), 2);
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(screen->rowText(0, 0), LocationSettingsViewController::kUnavailable);
    EXPECT_EQ(screen->rowText(0, 1), QStringLiteral("Everywhere"));
    EXPECT_EQ(screen->rowText(1, 0), QStringLiteral("Austin, TX"));
    saveEventsShot(QStringLiteral("location-unavailable.png"));

    // The unavailable row must swallow the tap. The count staying at 0 shows the callback did not
    // run, which an empty location alone could not prove.
    tapRow(0, 0);
    EXPECT_EQ(picked.calls, 0);
    tapRow(0, 1); // "Everywhere" with no current place: an empty place
    ASSERT_EQ(picked.calls, 1);
    EXPECT_TRUE(picked.everywhere);
    EXPECT_TRUE(picked.location->name.isEmpty());
}

TEST_F(LocationScreenTest, OnlyTheDevicesOwnPlaceIsCalledCurrent)
{
    platform::LocationAuthorization::setStatus(platform::LocationAuthorizationStatus::authorizedWhenInUse);
    settings->locationName = QStringLiteral("Austin, TX, US");
    settings->searchScope = MovaraSearchSettings::kScopeLocal;

    // The local geocoder answers with the place the user chose before.
    geocoder->place = austinPlacemark(true);
    openScreen();
    deliverFix();
    EXPECT_EQ(screen->rowText(0, 0), LocationSettingsViewController::kUnavailable);
    EXPECT_FALSE(screen->rowText(1, 0).startsWith(QStringLiteral("Current")));
    // Removes the first screen completely before opening another, so the second check cannot read
    // rows left from the user-chosen answer.
    screen.reset();
    window.setRootViewController(nullptr);
    settle();

    geocoder->place = austinPlacemark(false);
    openScreen();
    deliverFix();
    EXPECT_TRUE(screen->rowText(0, 0).startsWith(QStringLiteral("Current: Austin")));
    // Taken once, before any row is tapped; the colour checks further down read their pixels from
    // this same image.
    const QImage shot = saveEventsShot(QStringLiteral("location.png"));
    // The whole place shows in its row: nothing cut with an ellipsis, its
    // lines inside the row.
    {
        auto *cell = screen->locationTableView()->cellForRowAtIndexPath({0, 0});
        ASSERT_NE(cell, nullptr);
        QLabel *label = cell->textLabel();
        EXPECT_EQ(label->text(), QStringLiteral("Current: Austin, TX, United States"));
        // Such a label can paint a shortened string while text() still returns the full one, so
        // the painted text is compared too.
        if (auto *truncating = qobject_cast<platform::ui::TruncatingLabel *>(label)) {
            EXPECT_EQ(truncating->displayedText(), label->text());
        }
        // A wrapping label needs the height its text takes at the current width; a single-line
        // label needs one font height, and its width is checked separately.
        const int textHeight = label->wordWrap() ? label->heightForWidth(label->width())
                                                 : label->fontMetrics().height();
        EXPECT_LE(textHeight, label->height());
        if (!label->wordWrap()) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        }
        // Brings the label's rectangle into the cell's coordinates, since contains() is meaningful
        // only when both are in the same system.
        const QRect inCell(label->mapTo(cell, QPoint(0, 0)), label->size());
        EXPECT_TRUE(cell->rect().contains(inCell));
    }
    // Each row leads with the place glyph: the current place's in the
    // trainer's colour, the others grey.
    const QColor trainer = TrainerManager::sharedManager().currentTrainer()->navHeaderBackgroundColor();
    // Collects the distinct colours painted inside a row's image area. If the cell is missing it
    // returns an empty set, after the expectation has recorded the failure.
    const auto glyphColours = [&](int section, int row) {
        platform::ui::TableView *table = screen->locationTableView();
        auto *cell = table->cellForRowAtIndexPath({section, row});
        EXPECT_NE(cell, nullptr);
        QSet<QRgb> colours;
        if (!cell)
            return colours;
        const QRect glyph(cell->imageView()->mapTo(&window, QPoint(0, 0)), cell->imageView()->size());
        EXPECT_GT(glyph.width(), 4);
        // The glyph rectangle is in window units and the image may have more pixels, so each point
        // is scaled. With a 640-pixel image of a 320-unit window, x = 10 reads pixel 20. The mask
        // drops alpha so only the colour is compared.
        for (int y = glyph.top(); y <= glyph.bottom(); ++y) {
            for (int x = glyph.left(); x <= glyph.right(); ++x)
                colours << (shot.pixelColor(x * shot.width() / window.width(), y * shot.height() / window.height()).rgb()
                            & 0xffffff);
        }
        return colours;
    };
    // Adds up the red, green and blue differences to tolerate smoothing at the glyph's edges.
    // Differences of 8, 8 and 7 give 23 and match; 8, 8 and 8 give 24 and do not.
    const auto near = [](const QSet<QRgb> &colours, const QColor &wanted) {
        return std::any_of(colours.begin(), colours.end(), [&](QRgb c) {
            return std::abs(qRed(c) - wanted.red()) + std::abs(qGreen(c) - wanted.green())
                       + std::abs(qBlue(c) - wanted.blue()) < 24;
        });
    };
    EXPECT_TRUE(near(glyphColours(0, 0), trainer));
    EXPECT_FALSE(near(glyphColours(0, 1), trainer));
    EXPECT_GT(glyphColours(0, 1).size(), 1); // a grey glyph on white
    tapRow(0, 0);
    ASSERT_EQ(picked.calls, 1);
    EXPECT_FALSE(picked.everywhere);
    // The code comes from the placemark the geocoder returned, so it must survive the trip from
    // lookup to callback.
    EXPECT_EQ(picked.location->zip, QStringLiteral("73301"));
}

// Picks this screen's grants out of the security log by their message, in log order. Records from
// other sources are left out, so tests can count grants exactly.
QList<QVariantMap> locationScreenGrants()
{
    QList<QVariantMap> grants;
    for (const QVariantMap &record : securityLogRecords()) {
        if (record.value(QStringLiteral("EventMessage")) == QStringLiteral("request location in location settings"))
            grants << record;
    }
    return grants;
}

// One starting access state and whether the screen should show its own alert for it.
struct LocationAccessCase
{
    const char *name;
    platform::LocationAuthorizationStatus status;
    bool asksToTurnOn;
};

class LocationScreenAccessTest : public LocationScreenTest, public ::testing::WithParamInterface<LocationAccessCase>
{
};

TEST_P(LocationScreenAccessTest, AsksToTurnOnLocationOnlyWhileAccessIsUndecided)
{
    QList<platform::LocationAuthorizationStatus> asked;
    platform::LocationAuthorization::setStatus(GetParam().status);
    // Installed before the screen opens because the request is made while it opens. The handler
    // notes what was asked for and answers as if the user had agreed.
    platform::LocationAuthorization::setRequestHandler([&asked](platform::LocationAuthorizationStatus requested) {
        asked << requested;
        return platform::LocationAuthorizationStatus::authorizedWhenInUse;
    });
    openScreen();
    const auto alerts = tabAlertsTitled(QStringLiteral("Turn On Location"));
    // Exactly one alert while undecided, none otherwise; the ASSERT also protects the first() call
    // below.
    ASSERT_EQ(alerts.size(), GetParam().asksToTurnOn ? 1 : 0);
    if (GetParam().asksToTurnOn) {
        platform::ui::AlertView *alert = alerts.first();
        EXPECT_EQ(alert->message(), QStringLiteral("To measure your distance and pace while you run, please allow "
                                                   "\u201c%1\u201d to access your Location.")
                                        .arg(Global::appDisplayName()));
        ASSERT_EQ(alert->numberOfButtons(), 2);
        EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), QStringLiteral("Not Now"));
        EXPECT_EQ(alert->buttonTitleAtIndex(alert->firstOtherButtonIndex()), QStringLiteral("Continue"));
        // The system's own question comes too, for use while the app is open.
        EXPECT_EQ(asked, QList{platform::LocationAuthorizationStatus::authorizedWhenInUse});
    }
    // Holds for all four cases, denied and restricted included: the screen starts updating
    // whatever the access state.
    EXPECT_TRUE(screen->locationManager()->isUpdatingLocation());
}

INSTANTIATE_TEST_SUITE_P(
    Events, LocationScreenAccessTest,
    ::testing::Values(LocationAccessCase{"Undecided", platform::LocationAuthorizationStatus::notDetermined, true},
                      LocationAccessCase{"Denied", platform::LocationAuthorizationStatus::denied, false},
                      LocationAccessCase{"Restricted", platform::LocationAuthorizationStatus::restricted, false},
                      LocationAccessCase{"Granted", platform::LocationAuthorizationStatus::authorizedWhenInUse, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LocationScreenTest, ContinueOpensTheAppsSettingsAndNotNowStaysPut)
{
    // Undoes the denied status set by SetUp, since the alert appears only while access is
    // undecided.
    platform::LocationAuthorization::reset();
    appTabs = std::make_shared<platform::ui::TabBarController>();
    openScreen();
    auto alerts = tabAlertsTitled(QStringLiteral("Turn On Location"));
    ASSERT_EQ(alerts.size(), 1);
    QTest::mouseClick(alerts.first()->buttonAtIndex(alerts.first()->cancelButtonIndex()), Qt::LeftButton);
    settle();
    // Index 3 is the tab the screen was opened over, so Not Now must leave the selection there.
    EXPECT_EQ(appTabs->selectedIndex(), 3);
    EXPECT_TRUE(tabAlertsTitled(QStringLiteral("Turn On Location")).isEmpty());

    closeScreen();
    // Access has to be undecided again, or the second opening would show no alert to press
    // Continue on.
    platform::LocationAuthorization::reset();
    openScreen();
    alerts = tabAlertsTitled(QStringLiteral("Turn On Location"));
    ASSERT_EQ(alerts.size(), 1);
    QTest::mouseClick(alerts.first()->buttonAtIndex(alerts.first()->firstOtherButtonIndex()), Qt::LeftButton);
    settle();
    // Continue moves to the last of the five tabs, index 4.
    EXPECT_EQ(appTabs->selectedIndex(), 4);
    // The shared TearDown releases `navigation` and `tab` but knows nothing of `appTabs`, so the
    // tabs are taken out of the window and released here.
    window.setRootViewController(nullptr);
    appTabs.reset();
}

// Whether a user is signed in decides if the logged grant names one.
struct LocationGrantCase
{
    const char *name;
    bool signedIn;
};

class LocationScreenGrantTest : public LocationScreenTest, public ::testing::WithParamInterface<LocationGrantCase>
{
};

TEST_P(LocationScreenGrantTest, EachGrantWritesOneSecurityEvent)
{
    // Signing in comes before the screen opens, because the grant is logged during opening and has
    // to carry the user.
    if (GetParam().signedIn)
        signIn();
    platform::LocationAuthorization::reset(); // the screen's request grants
    openScreen();
    QList<QVariantMap> grants = locationScreenGrants();
    ASSERT_EQ(grants.size(), 1);
    EXPECT_EQ(grants.at(0).value(QStringLiteral("EventName")).toString(), QStringLiteral("retrieve_location"));
    if (GetParam().signedIn) {
        EXPECT_EQ(grants.at(0).value(QStringLiteral("SourceUser")).toString(), QStringLiteral("12"));
    } else {
        // For a signed-out user the key is absent altogether, not present with an empty value.
        EXPECT_FALSE(grants.at(0).contains(QStringLiteral("SourceUser")));
    }

    // Opened again with access already given: nothing new was granted.
    closeScreen();
    // The log keeps the first record, so a total still at 1 means this opening added none.
    openScreen();
    EXPECT_EQ(locationScreenGrants().size(), 1);

    // Taken away in the settings and given again while the screen is open.
    platform::LocationAuthorization::setStatus(platform::LocationAuthorizationStatus::denied);
    // Going from denied to authorized counts as a new grant even though the screen did not ask,
    // which takes the total from 1 to 2.
    platform::LocationAuthorization::setStatus(platform::LocationAuthorizationStatus::authorizedWhenInUse);
    settle();
    EXPECT_EQ(locationScreenGrants().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Events, LocationScreenGrantTest,
                         ::testing::Values(LocationGrantCase{"SignedOut", false}, LocationGrantCase{"SignedIn", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Pairs what is typed and what the service answers with the row text and postal code expected
// back. An empty `zip` means the picked place carries no code.
struct SearchPickCase
{
    const char *name;
    QString typed;
    std::optional<QVariantMap> answer; // none: the stand-in's own city
    QString row;
    QString zip;
};

class LocationScreenSearchPickTest : public LocationScreenTest, public ::testing::WithParamInterface<SearchPickCase>
{
};

// Typed, searched with the keyboard's search key, then the result tapped.
TEST_P(LocationScreenSearchPickTest, APickedResultCarriesItsCodeOrItsStatesCapitals)
{
    // Scripted before the search is sent; the city fields are wrapped in a `result` object, the
    // shape the test feeds the city search.
    if (GetParam().answer) {
        events->scriptAnswer(QStringLiteral("/rest/v4/mmo/searchCityByKeywords"),
                             ScriptedAnswer::json(QVariantMap{{QStringLiteral("result"), *GetParam().answer}}));
    }
    openScreen();
    QTest::mouseClick(screen->locationSearchBar(), Qt::LeftButton);
    QTest::keyClicks(screen->locationSearchBar(), GetParam().typed);
    QTest::keyClick(screen->locationSearchBar(), Qt::Key_Return);
    // Two rows are there before a search, so three means one result arrived. The result takes row
    // 1, where Everywhere stood before.
    ASSERT_TRUE(settleUntil([&] { return screen->locationTableView()->numberOfRowsInSection(0) == 3; }));
    EXPECT_EQ(screen->rowText(0, 1), GetParam().row);
    tapRow(0, 1);
    ASSERT_EQ(picked.calls, 1);
    EXPECT_FALSE(picked.everywhere);
    EXPECT_EQ(picked.location->name, GetParam().row);
    EXPECT_EQ(picked.location->zip, GetParam().zip);
}

// Denver keeps the code it came with. The Texas answer has no city, so it becomes "Texas, USA"
// with the capital's 73301. Springfield has a city but no code, and stays without one instead of
// borrowing its state's.
INSTANTIATE_TEST_SUITE_P(
    Events, LocationScreenSearchPickTest,
    ::testing::Values(
        SearchPickCase{"CityKeepsItsCode", "Denver", std::nullopt, "Denver, CO, USA", "80201"},
        SearchPickCase{"StateGetsItsCapitalsCode", "Texas",
                       QVariantMap{{"stateCode", "Texas"}, {"country", "USA"}}, "Texas, USA", "73301"},
        SearchPickCase{"CityWithoutCodeGetsNone", "Springfield",
                       QVariantMap{{"city", "Springfield"}, {"stateCode", "IL"}, {"country", "United States"}},
                       "Springfield, IL, United States", ""}),
    [](const auto &info) { return std::string(info.param.name); });

struct StateZipCase
{
    const char *name;
    QString place;
    QString zip;
};

// The lookup is a static function, so these cases need neither a window nor the location fixture.
class StateCapitalZipTest : public ::testing::TestWithParam<StateZipCase>
{
};

TEST_P(StateCapitalZipTest, AStateNameGetsItsCapitalsCode)
{
    EXPECT_EQ(LocationSettingsViewController::getZipForStateCapitalOf(GetParam().place), GetParam().zip);
}

// "Texas, USA" is found by its state part, and Maine's 04330 shows why codes are strings: a number
// would lose the zero. Lower-case "texas" finds nothing, and neither does a place that begins with
// a city.
INSTANTIATE_TEST_SUITE_P(Events, StateCapitalZipTest,
                         ::testing::Values(StateZipCase{"TexasUsa", "Texas, USA", "73301"},
                                           StateZipCase{"LeadingZeroKept", "Maine", "04330"},
                                           StateZipCase{"CaseMatters", "texas", ""},
                                           StateZipCase{"CityGetsNone", "Springfield, IL, United States", ""}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LocationScreenTest, ThePreviousEverywhereRowHandsBackItsNameWithTheStateCode)
{
    settings->locationName = QStringLiteral("Texas, USA");
    settings->searchScope = MovaraSearchSettings::kScopeEverywhere;
    openScreen();
    // With the everywhere scope the previous row shows the scope and not the stored name, but
    // picking it still returns "Texas, USA" with the code 73301.
    EXPECT_EQ(screen->rowText(1, 0), QStringLiteral("Everywhere"));
    tapRow(1, 0);
    ASSERT_EQ(picked.calls, 1);
    EXPECT_TRUE(picked.everywhere);
    EXPECT_EQ(picked.location->name, QStringLiteral("Texas, USA"));
    EXPECT_EQ(picked.location->zip, QStringLiteral("73301"));
}

// Without a mouse: Tab reaches the places, Down walks to the previous
// place's row and Return picks it.
TEST_F(LocationScreenTest, TheKeysPickAPlace)
{
    settings->locationName = QStringLiteral("Texas, USA");
    settings->searchScope = MovaraSearchSettings::kScopeEverywhere;
    openScreen();
    platform::ui::TableView *table = screen->locationTableView();
    ASSERT_TRUE(tabTo(table));
    // Allows at most six presses and stops as soon as the previous place's row is highlighted. The
    // cell is fetched anew each time, and null is tolerated while the table has none for that row.
    for (int i = 0; i < 6; ++i) {
        platform::ui::TableViewCell *cell = table->cellForRowAtIndexPath({1, 0});
        if (cell && cell->isHighlighted())
            break;
        pressKey(&window, Qt::Key_Down);
    }
    // Looked up again after the loop because the sixth press is not followed by a check inside it.
    platform::ui::TableViewCell *previous = table->cellForRowAtIndexPath({1, 0});
    ASSERT_TRUE(previous && previous->isHighlighted()) << "Down never reached the previous place";
    saveEventsShot(QStringLiteral("keys-location-row.png"));
    pressKey(&window, Qt::Key_Return);
    settle();
    ASSERT_EQ(picked.calls, 1);
    EXPECT_TRUE(picked.everywhere);
    EXPECT_EQ(picked.location->name, QStringLiteral("Texas, USA"));
}

TEST_F(LocationScreenTest, ASearchWithNoMatchSaysNoResults)
{
    openScreen();
    // Starts the search directly, without the field or keyboard, so only the handling of an empty
    // answer is under test.
    screen->searchWithText(QStringLiteral("Atlantis"));
    ASSERT_TRUE(settleUntil([] { return !tabAlertsTitled(QStringLiteral("No results")).isEmpty(); }));
    EXPECT_EQ(tabAlertsTitled(QStringLiteral("No results")).first()->message(),
              QStringLiteral("No matching locations were found."));
    // The two rows present before the search remain, with no result row added.
    EXPECT_EQ(screen->locationTableView()->numberOfRowsInSection(0), 2);
}

// A city search that cannot reach the service says so when Return is
// pressed in the field, with the way to try again, and leaves the rows as
// they were; a search once it can lists the city.
struct CitySearchFailureCase
{
    const char *name;
    bool offline; // the network says so; else the service fails the search
    const char *title;
    const char *message;
};

class LocationCitySearchFailureTest : public LocationScreenTest,
                                      public ::testing::WithParamInterface<CitySearchFailureCase>
{
};

TEST_P(LocationCitySearchFailureTest, ReturnSaysWhyTheSearchFailed)
{
    const CitySearchFailureCase &c = GetParam();
    openScreen();
    // Clears a location alert if there is one, because the test later expects a single visible
    // alert. With access denied by SetUp there should be none, and the call then just settles.
    dismissAlertsTitled(QStringLiteral("Turn On Location"));
    // The failure is set up after the screen is open, so it affects the search and not the
    // opening.
    if (c.offline)
        platform::Reachability::setOverride(platform::Reachability::NotReachable);
    else
        events->scriptFault(QStringLiteral("/rest/v4/mmo/searchCityByKeywords"), EventEndpoints::Fault::ServerError);

    platform::ui::TextField *field = screen->locationSearchBar();
    tapThroughWindow(field);
    QTest::keyClicks(field, QStringLiteral("Austin"));
    QTest::keyClick(field, Qt::Key_Return);
    const QString title = QString::fromLatin1(c.title);
    ASSERT_TRUE(settleUntil([&] { return !tabAlertsTitled(title).isEmpty(); })) << "Return gave no word";
    // Counts every visible alert, not just those with this title, so a second message about the
    // same failure would be caught.
    EXPECT_EQ(platform::ui::AlertView::visibleAlerts().size(), 1);
    EXPECT_EQ(tabAlertsTitled(title).first()->message(), QString::fromLatin1(c.message));
    EXPECT_EQ(screen->locationTableView()->numberOfRowsInSection(0), 2);
    // The case name becomes part of the file name, as in location-search-offline.png, so the cases
    // do not overwrite each other's image.
    saveEventsShot(QStringLiteral("location-search-%1.png").arg(QString::fromLatin1(c.name).toLower()));
    dismissAlertsTitled(title);

    // Restores the network for the offline case. In the other case it was already reachable, and
    // the retry relies on the scripted fault having been used up by the first search.
    platform::Reachability::setOverride(platform::Reachability::ReachableViaWiFi);
    tapThroughWindow(field);
    // Nothing is typed again: the field must have kept "Austin" through the failure for this
    // search to list the city.
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(settleUntil([&] { return screen->locationTableView()->numberOfRowsInSection(0) == 3; }));
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Location, LocationCitySearchFailureTest,
    ::testing::Values(CitySearchFailureCase{"Offline", true, "Connection Problem",
                                            "Cannot search for cities. Please check your internet connection and "
                                            "try again."},
                      CitySearchFailureCase{"ServiceFailed", false, "Network Problem",
                                            "Cannot search for cities. Please try again later."}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kova::test
