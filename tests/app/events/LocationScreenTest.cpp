/*
 * Opens the location settings screen in a test window, clicks its rows and checks both the row
 * texts and what the select block receives. A test fills `settings`, and where needed the
 * authorization status and the geocoder's answer, before it calls openScreen(). deliverFix() and
 * tapRow() come after that, because both reach through `screen`. Results arrive in `picked`, which
 * the select block writes. A separate parameterised suite checks the zip lookup for state names
 * without opening a window.
 */
#include "app/events/screens/LocationSettingsViewController.h"
#include "tests/app/events/EventsTabTestSupport.h"

namespace kova::test {
namespace {

// Holds what the select block last handed over. The call count tells a refused tap from a pick
// that happened to deliver default values.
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
    MovaraSearchSettingsPtr settings = std::make_shared<MovaraSearchSettings>();
    PickedPlace picked;

    void openScreen()
    {
        navigation = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        window.setRootViewController(navigation);
        settle();
        screen = std::make_shared<LocationSettingsViewController>();
        screen->setMovaraSearchSettings(settings);
        // The block writes into the fixture, and openScreen() does not reset `picked`, so the
        // count runs on when one test opens the screen twice.
        screen->setSelectBlock([this](LocationPtr location, bool everywhere) {
            picked.location = location;
            picked.everywhere = everywhere;
            ++picked.calls;
        });
        auto presented = std::make_shared<platform::ui::NavigationController>(screen);
        navigation->presentViewController(presented, false);
        settle();
    }

    void deliverFix()
    {
        platform::Location fix;
        fix.latitude = 30.27;
        fix.longitude = -97.74;
        fix.horizontalAccuracy = 10;
        screen->locationManager()->deliverLocations({fix});
        settle();
    }

    // Clicks the middle of a row as a user would, through whichever widget lies there. The row's
    // rectangle is in content coordinates, so the scroll offset is taken off before mapping to the
    // window: a row centred at 500 in a table scrolled by 300 is clicked at 200. If no widget lies
    // at that point, the assertion ends only this helper and the test goes on.
    void tapRow(int section, int row)
    {
        platform::ui::TableView *table = screen->locationTableView();
        const QRectF rect = table->rectForRowAtIndexPath({section, row});
        const QPoint point = table->mapTo(&window, QPoint(160, int(rect.center().y() - table->contentOffset().y())));
        QWidget *target = window.childAt(point);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, point));
        settle();
    }

    // `chosen` marks the placemark as one the user entered, as opposed to one found for the
    // device's position. All other fields stay the same, so a test can vary that flag alone.
    static platform::Placemark austinPlacemark(bool chosen)
    {
        platform::Placemark place{QStringLiteral("Austin"), QStringLiteral("TX"), QStringLiteral("US"),
                                  QStringLiteral("United States"), QStringLiteral("73301")};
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

    // The unavailable row must not call the block at all. That is why the count is still exactly 1
    // after the next tap.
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
    // The first screen is released and the window emptied before the second round. The same fix
    // and the same Austin placemark then come back with only isUserProvided changed, so the new
    // row text is due to that flag.
    screen.reset();
    window.setRootViewController(nullptr);
    settle();

    geocoder->place = austinPlacemark(false);
    openScreen();
    deliverFix();
    EXPECT_TRUE(screen->rowText(0, 0).startsWith(QStringLiteral("Current: Austin")));
    saveEventsShot(QStringLiteral("location.png"));
    tapRow(0, 0);
    ASSERT_EQ(picked.calls, 1);
    EXPECT_FALSE(picked.everywhere);
    EXPECT_EQ(picked.location->zip, QStringLiteral("73301"));
}

struct StateZipCase
{
    // Becomes the suffix of the generated test name, so it must be unique and use only letters,
    // digits and underscores.
    const char *name;
    QString place;
    QString zip;
};

class StateCapitalZipTest : public ::testing::TestWithParam<StateZipCase>
{
};

TEST_P(StateCapitalZipTest, AStateNameGetsItsCapitalsCode)
{
    EXPECT_EQ(LocationSettingsViewController::getZipForStateCapitalOf(GetParam().place), GetParam().zip);
}

// The lookup accepts a state with a country after it ("Texas, USA" gives 73301) and compares case
// exactly, so "texas" gives an empty string. Codes are text, which keeps the leading zero of
// 04330. A city with its state gets no code.
INSTANTIATE_TEST_SUITE_P(Events, StateCapitalZipTest,
                         ::testing::Values(StateZipCase{"TexasUsa", "Texas, USA", "73301"},
                                           StateZipCase{"LeadingZeroKept", "Maine", "04330"},
                                           StateZipCase{"CaseMatters", "texas", ""},
                                           StateZipCase{"CityGetsNone", "Springfield, IL, United States", ""}),
                         [](const auto &info) { return std::string(info.param.name); });

// With the everywhere scope the previous row reads "Everywhere" and hides the stored name. Picking
// it must still return "Texas, USA", with the 73301 that the zip lookup gives for that name.
TEST_F(LocationScreenTest, ThePreviousEverywhereRowHandsBackItsNameWithTheStateCode)
{
    settings->locationName = QStringLiteral("Texas, USA");
    settings->searchScope = MovaraSearchSettings::kScopeEverywhere;
    openScreen();
    EXPECT_EQ(screen->rowText(1, 0), QStringLiteral("Everywhere"));
    tapRow(1, 0);
    ASSERT_EQ(picked.calls, 1);
    EXPECT_TRUE(picked.everywhere);
    EXPECT_EQ(picked.location->name, QStringLiteral("Texas, USA"));
    EXPECT_EQ(picked.location->zip, QStringLiteral("73301"));
}

TEST_F(LocationScreenTest, ASearchWithNoMatchSaysNoResults)
{
    openScreen();
    screen->searchWithText(QStringLiteral("Atlantis"));
    // The alert appears some time after the search starts, so the test polls for it. The first
    // section must keep its two rows when nothing matches.
    ASSERT_TRUE(settleUntil([] { return !tabAlertsTitled(QStringLiteral("No results")).isEmpty(); }));
    EXPECT_EQ(tabAlertsTitled(QStringLiteral("No results")).first()->message(),
              QStringLiteral("No matching locations were found."));
    EXPECT_EQ(screen->locationTableView()->numberOfRowsInSection(0), 2);
}

} // namespace
} // namespace kova::test
