/*
 * Drives the sign-up prompt shown after a workout through its race search, against scripted
 * answers to the feed path. The fixture registers the real prompt and a recording event page,
 * presents a pop-up over a root controller and pushes the prompt onto it. Each test prepares
 * settings, location or answers first, since opening the prompt is what starts the search. It then
 * waits until either the sign-up button or the educational panel shows, and checks the requests
 * sent, the race chosen and the alerts raised.
 */
#include "app/screenkit/postworkout/SignUpEventPrompt.h"
#include "app/features/events/detail/EventDetailStyle.h"
#include "app/features/events/screens/EventDetailScreen.h"
#include "app/features/events/signup/KovaEventNameView.h"
#include "app/features/events/signup/KovaSignUpEventViewController.h"
#include "app/screenkit/widgets/KovaEducationalPanelViewController.h"
#include "tests/app/features/events/registration/RegistrationTestSupport.h"

#include <QLabel>

namespace {

using kova::test::EventsTabTest;
using kova::test::ScriptedAnswer;

// Stands in for the event page: records what the prompt hands it.
class RecordingDetailScreen : public platform::ui::ViewController
{
public:
    // Holds the living instances only: the constructor adds, the destructor removes. The
    // registry's factory builds the page out of the test's reach, so this list is how a test finds
    // it and counts how many exist.
    static inline QList<RecordingDetailScreen *> made;
    RecordingDetailScreen() { made.append(this); }
    ~RecordingDetailScreen() override { made.removeAll(this); }
};

// Builds one race as the feed lists it. Tests vary only the id and the registration status, so
// feedRow("CAPS", "REG-OPEN") is "Race CAPS" in Austin, and the status alone decides whether the
// prompt may offer it.
QVariantMap feedRow(const QString &assetId, const QString &regStatus)
{
    return {{QStringLiteral("assetId"), assetId},
            {QStringLiteral("eventName"), QStringLiteral("Race ") + assetId},
            {QStringLiteral("city"), QStringLiteral("Austin")},
            {QStringLiteral("state"), QStringLiteral("TX")},
            {QStringLiteral("eventDate"), QStringLiteral("08/05/2025")},
            {QStringLiteral("regStatus"), regStatus}};
}

// Wraps rows in the nesting of a successful feed answer, with eventNum taken from the list so that
// the two agree. An empty list still gives success with eventNum 0, which is how a search without
// results differs from a failed one.
ScriptedAnswer feedAnswer(const QVariantList &rows)
{
    return ScriptedAnswer::json(QVariantMap{
        {QStringLiteral("success"), true},
        {QStringLiteral("results"),
         QVariantMap{{QStringLiteral("getEvents"),
                      QVariantMap{{QStringLiteral("eventNum"), rows.size()}, {QStringLiteral("events"), rows}}}}}});
}

// Passed to storeSettings as the editing function. With a place stored, the prompt has no need to
// wait for a position before it searches.
void storeAustinPlace(MovaraSearchSettings &settings)
{
    settings.locationName = QStringLiteral("Austin, TX");
    settings.searchScope = MovaraSearchSettings::kScopeLocal;
}

// The prompt pushed onto the post-workout pop-up's navigation controller
// (bar hidden) through the chain's own seam, over the app's first screen.
class SignUpPromptTest : public EventsTabTest
{
protected:
    std::shared_ptr<platform::ui::ViewController> root = std::make_shared<platform::ui::ViewController>();
    std::shared_ptr<platform::ui::NavigationController> popUp;
    std::shared_ptr<KovaSignUpEventViewController> prompt;
    // Name and parameters of each logged event, in order of arrival, filled by the sink that SetUp
    // installs.
    QList<QPair<QString, QVariantMap>> logged;

    void SetUp() override
    {
        EventsTabTest::SetUp();
        // Must precede openPrompt: SignUpEventPrompt::make() yields the events feature's
        // controller only once it is registered, and the cast in openPrompt checks for exactly
        // that.
        KovaSignUpEventViewController::registerInStoryboard();
        // Registers the recorder under the real event page's storyboard and identifier, so the
        // prompt's ordinary navigation creates it without knowing about the test.
        platform::ui::StoryboardRegistry::shared().registerController(
            EventDetailScreen::kStoryboard, EventDetailScreen::kIdentifier,
            [] { return std::make_shared<RecordingDetailScreen>(); });
        // The sink captures this fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        EventLogger::setSink([this](const QString &name, const QVariantMap &parameters) {
            logged.append({name, parameters});
        });
        window.setRootViewController(root);
        settle();
    }

    void TearDown() override
    {
        // The registry is shared by the whole process; without this the recording page would
        // remain registered for later tests.
        platform::ui::StoryboardRegistry::shared().unregisterController(EventDetailScreen::kStoryboard,
                                                                        EventDetailScreen::kIdentifier);
        EventLogger::setSink(nullptr);
        // The pop-up is dismissed and the events settled while prompt and popUp still own their
        // controllers; only then are the references dropped, and the base fixture goes last.
        root->dismissViewControllerAnimated(false);
        settle();
        prompt.reset();
        popUp.reset();
        EventsTabTest::TearDown();
    }

    // Runs the presentation without animation but the push with it, settling after each. By the
    // time it returns the search may already have been sent, so answers and settings belong before
    // this call.
    void openPrompt()
    {
        // The pop-up gets a plain controller at its bottom, so the prompt is pushed on top of
        // something, as in the post-workout chain, rather than being the stack's first screen.
        popUp = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        popUp->setNavigationBarHidden(true);
        root->presentViewController(popUp, false);
        settle();
        prompt = std::dynamic_pointer_cast<KovaSignUpEventViewController>(SignUpEventPrompt::make());
        ASSERT_TRUE(prompt) << "the events feature's prompt replaces the placeholder";
        popUp->pushViewController(prompt, true);
        settle();
    }

    // Null both when nothing is presented and when what is presented is another kind of
    // controller, so the pointer doubles as the test for "the panel is showing".
    KovaEducationalPanelViewController *panel() const
    {
        return qobject_cast<KovaEducationalPanelViewController *>(popUp->presentedViewController());
    }

    // A search ends in one of two ways: the button appears with a race, or the panel appears
    // without one. This accepts both, so callers still have to check which one they got.
    bool waitForResult()
    {
        return settleUntil([&] { return prompt->signUpButton()->isVisible() || panel(); });
    }
};

// A stored place searches at once, six to twelve weeks ahead, and the
// first open race fills the event box.
TEST_F(SignUpPromptTest, AStoredPlaceSearchesAtOnceSixToTwelveWeeksAhead)
{
    // Location access is granted on purpose: the checks below on the picker and the geocoder then
    // show that the stored place was preferred, not that a position was unavailable.
    platform::LocationAuthorization::setStatus(platform::LocationAuthorizationStatus::authorizedWhenInUse);
    storeSettings(storeAustinPlace);
    // Held, so the searching state is seen however fast the loopback answers.
    events->scriptFault(QStringLiteral("/feed"), kova::test::EventEndpoints::Fault::Hold);
    // Counted before the prompt opens, so that the release below waits for one reply beyond those
    // already received.
    const qsizetype before = replies->size();
    openPrompt();
    EXPECT_TRUE(prompt->eventLoadingView()->isVisible());
    EXPECT_TRUE(prompt->eventLoadingView()->activityIndicatorView()->isAnimating());
    const QWidget *loadingContent = prompt->eventLoadingView()->contentView();
    // Half a pixel is allowed because widget positions are whole numbers: content 101 wide in a
    // view 320 wide sits at x 109, giving a centre of 159.5 against 160.
    EXPECT_NEAR(loadingContent->x() + loadingContent->width() / 2.0, prompt->eventLoadingView()->width() / 2.0, 0.5);
    EXPECT_FALSE(prompt->signUpButton()->isVisible());
    ASSERT_TRUE(releaseUntilReplies(before, 1));
    ASSERT_TRUE(waitForResult());
    EXPECT_FALSE(prompt->eventLoadingView()->activityIndicatorView()->isAnimating());

    const auto feed = eventRequests(QStringLiteral("/feed"));
    ASSERT_EQ(feed.size(), 1);
    EXPECT_EQ(feed.first().queryValue(QStringLiteral("near")), QStringLiteral("Austin, TX"));
    // The range is counted in days from today: 42 is six weeks, 84 is twelve, joined by two dots
    // into one parameter.
    EXPECT_EQ(feed.first().queryValue(QStringLiteral("start_date")),
              MovaraSearchSettings::dayText(42) + QStringLiteral("..") + MovaraSearchSettings::dayText(84));
    EXPECT_EQ(feed.first().queryValue(QStringLiteral("query")), QStringLiteral("5K"));
    EXPECT_TRUE(GPSLocationPicker::shareGPSLocationPicker().isStop());
    EXPECT_EQ(geocoder->asked, 0);

    const MovaraEventPtr shown = prompt->eventNameView()->event();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown, prompt->findFirstOpenEvent());
    EXPECT_EQ(prompt->eventNameView()->nameLabel()->text(), shown->eventName);
    EXPECT_FALSE(prompt->eventNameView()->dateText().string().isEmpty());
    EXPECT_FALSE(prompt->eventLoadingView()->isVisible());
    EXPECT_EQ(prompt->subTitleLabel()->text(),
              QStringLiteral("This 5K takes place after you finish your training. Make the commitment to yourself!"));

    // The picture covers the window, so widget positions are mapped to window coordinates before
    // pixels are read from it.
    const QImage shot = saveEventsShot(QStringLiteral("signup-prompt.png"));
    const QRect button(prompt->signUpButton()->mapTo(&window, QPoint(0, 0)), prompt->signUpButton()->size());
    // The orange button's flat left part, the themed background beside it.
    EXPECT_TRUE(kova::test::colorNear(shot.pixelColor(button.left() + 40, button.top() + 6),
                                      EventDetailStyle::registerOrange(), 6));
    const QColor theme = prompt->view()->palette().color(QPalette::Window);
    EXPECT_TRUE(kova::test::colorNear(shot.pixelColor(8, button.center().y()), theme, 6));
    const QRect name(prompt->eventNameView()->mapTo(&window, QPoint(0, 0)), prompt->eventNameView()->size());
    // Checks the vertical order: the subtitle's lower edge, then the event box, then the button,
    // with no overlap between them.
    EXPECT_LT(name.bottom(), button.top());
    EXPECT_GT(name.top(), prompt->subTitleLabel()->mapTo(&window, QPoint(0, prompt->subTitleLabel()->height())).y());
}

// Neither a place nor a location permission is set up here, so the prompt falls back to a
// nationwide search. The fallback is also written to the stored settings, not just used for the
// one request, and no geocoding takes place.
TEST_F(SignUpPromptTest, DeniedLocationAccessSearchesUsaEverywhere)
{
    openPrompt();
    ASSERT_TRUE(waitForResult());
    const auto feed = eventRequests(QStringLiteral("/feed"));
    ASSERT_EQ(feed.size(), 1);
    EXPECT_EQ(feed.first().queryValue(QStringLiteral("near")), QStringLiteral("USA"));
    EXPECT_EQ(feed.first().queryValue(QStringLiteral("radius")), QStringLiteral("3000"));
    const auto stored = MovaraSearchSettings::searchSettings();
    EXPECT_EQ(stored->locationName, QStringLiteral("USA"));
    EXPECT_EQ(stored->searchScope, MovaraSearchSettings::kScopeEverywhere);
    EXPECT_EQ(geocoder->asked, 0);
}

// With the 5K edition's trainer 1 the featured race comes first, but a
// closed one is passed over; "REG-OPEN" counts as open here although the
// record's own register test says closed.
TEST_F(SignUpPromptTest, AClosedFeaturedRaceIsSkippedAndCapitalRegOpenCounts)
{
    TrainerManager::sharedManager().setCurrentTrainerType(1);
    storeSettings(storeAustinPlace);
    // Answers for one path are used in the order they are scripted: this one goes to the featured
    // request, the next to the ordinary search.
    events->scriptAnswer(QStringLiteral("/feed"), feedAnswer({feedRow(QStringLiteral("FEATURED"), QStringLiteral("reg-closed"))}));
    events->scriptAnswer(QStringLiteral("/feed"),
                         feedAnswer({feedRow(QStringLiteral("SHUT"), QStringLiteral("reg-unavailable")),
                                     feedRow(QStringLiteral("CAPS"), QStringLiteral("REG-OPEN"))}));
    openPrompt();
    ASSERT_TRUE(waitForResult());

    const auto feed = eventRequests(QStringLiteral("/feed"));
    ASSERT_EQ(feed.size(), 2);
    EXPECT_EQ(feed.at(0).queryValue(QStringLiteral("organization.organizationName")), QStringLiteral("The Color Run"));
    // One featured row plus two ordinary ones, featured first. Going through them in order,
    // FEATURED is closed and SHUT unavailable, so CAPS is the first that counts as open.
    ASSERT_EQ(prompt->events().size(), 3);
    EXPECT_EQ(prompt->events().first()->assetId, QStringLiteral("FEATURED"));
    const MovaraEventPtr shown = prompt->eventNameView()->event();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->assetId, QStringLiteral("CAPS"));
    EXPECT_FALSE(shown->registerButtonEnabled());
}

// Offline: no search, the panel and the connection alert.
TEST_F(SignUpPromptTest, OfflineShowsThePanelAndTheAlert)
{
    platform::Reachability::setOverride(platform::Reachability::NotReachable);
    openPrompt();
    // No wait is needed: without a search to wait for, the panel is already up when openPrompt has
    // settled.
    ASSERT_TRUE(panel());
    EXPECT_EQ(panel()->educationalType(), int(EducationalPanelTypeSignUpEvents));
    EXPECT_EQ(tabAlertsTitled(QStringLiteral("No Internet Connection")).size(), 1);
    EXPECT_EQ(feedCount(), 0);
}

// No open race: the panel, whose Dismiss closes the whole pop-up.
TEST_F(SignUpPromptTest, NoOpenRaceShowsThePanelWhoseDismissalClosesThePopUp)
{
    storeSettings(storeAustinPlace);
    // One row comes back but it is closed. The search itself succeeded, hence the panel without
    // the "No Results Found" alert.
    events->scriptAnswer(QStringLiteral("/feed"), feedAnswer({feedRow(QStringLiteral("SHUT"), QStringLiteral("reg-closed"))}));
    openPrompt();
    ASSERT_TRUE(waitForResult());
    ASSERT_TRUE(panel());
    EXPECT_TRUE(tabAlertsTitled(QStringLiteral("No Results Found")).isEmpty()) << "there were rows";

    QTest::mouseClick(panel()->dismissButton(), Qt::LeftButton);
    // Checks the root and not the pop-up: the dismissal has to remove the navigation controller
    // with the prompt in it, not only the panel on top.
    ASSERT_TRUE(settleUntil([&] { return root->presentedViewController() == nullptr; }));
}

// One way for a search to end without a race, with the title of the alert it must raise. The name
// becomes the test's suffix, so it has to be unique and made of letters and digits.
struct PromptEmptyCase
{
    const char *name;
    std::optional<kova::test::EventEndpoints::Fault> fault; // none: an empty answer
    const char *alertTitle;
};

class SignUpPromptEmptyTest : public SignUpPromptTest, public ::testing::WithParamInterface<PromptEmptyCase>
{
};

// A failed or empty search says why, then offers the panel instead of a race.
TEST_P(SignUpPromptEmptyTest, AlertsThenShowsThePanel)
{
    storeSettings(storeAustinPlace);
    if (GetParam().fault)
        events->scriptFault(QStringLiteral("/feed"), *GetParam().fault);
    else
        events->scriptAnswer(QStringLiteral("/feed"), feedAnswer({}));
    openPrompt();
    ASSERT_TRUE(waitForResult());
    EXPECT_TRUE(panel());
    // Exactly one alert, so a failure that was reported twice would be caught as well.
    EXPECT_EQ(tabAlertsTitled(QString::fromLatin1(GetParam().alertTitle)).size(), 1);
    EXPECT_FALSE(prompt->eventLoadingView()->isVisible());
}

// A refused request and a server error carry different titles, so the cases also pin down which
// failure leads to which alert. The last argument names them, for example
// AlertsThenShowsThePanel/Refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignUpPromptEmptyTest,
    ::testing::Values(PromptEmptyCase{"Refused", kova::test::EventEndpoints::Fault::Refuse, "Service Problem"},
                      PromptEmptyCase{"ServerError", kova::test::EventEndpoints::Fault::ServerError, "Network Problem"},
                      PromptEmptyCase{"NoRows", std::nullopt, "No Results Found"}),
    [](const auto &info) { return std::string(info.param.name); });

// Sign Up opens the event page inside the pop-up, marked as opened from
// here; a list row has no registration address and nothing fails on it.
TEST_F(SignUpPromptTest, SignUpOpensTheEventPageInThePopUp)
{
    storeSettings(storeAustinPlace);
    openPrompt();
    ASSERT_TRUE(waitForResult());
    const MovaraEventPtr shown = prompt->eventNameView()->event();
    ASSERT_TRUE(shown);

    QTest::mouseClick(prompt->signUpButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(RecordingDetailScreen::made.size(), 1);
    RecordingDetailScreen *detail = RecordingDetailScreen::made.first();
    EXPECT_EQ(popUp->topViewController(), detail);
    // openPrompt hid the bar, so the prompt must have brought it back when it pushed the event
    // page.
    EXPECT_FALSE(popUp->isNavigationBarHidden());
    // The recorder declares neither property; Qt keeps values set under undeclared names as
    // dynamic properties, which lets the test read back what the prompt handed over.
    EXPECT_EQ(detail->property("event").value<MovaraEventPtr>(), shown);
    EXPECT_TRUE(detail->property("isFromW4D1").toBool());
    ASSERT_FALSE(logged.isEmpty());
    EXPECT_EQ(logged.last().first, QStringLiteral("5K_SINGLE_REGISTRATION"));
    // An absent key would read as an empty string too, so this holds whether the address is left
    // out or logged empty.
    EXPECT_EQ(logged.last().second.value(QStringLiteral("regURL")).toString(), QString());
    EXPECT_TRUE(logged.last().second.contains(QStringLiteral("nextWorkoutIndex")));
}

// A location failure searches near "USA", the fix that follows near the
// place; the search started last is the one shown, even when the first
// one's answer comes later.
TEST_F(SignUpPromptTest, TheSearchStartedLastWins)
{
    platform::LocationAuthorization::setStatus(platform::LocationAuthorizationStatus::authorizedWhenInUse);
    geocoder->place = platform::Placemark{QStringLiteral("Austin"), QStringLiteral("TX"), QStringLiteral("US"),
                                          QStringLiteral("United States"), QStringLiteral("73301")};
    // The first request is held and the second answered at once, which makes the older search
    // finish last whatever the timing.
    events->scriptFault(QStringLiteral("/feed"), kova::test::EventEndpoints::Fault::Hold);
    events->scriptAnswer(QStringLiteral("/feed"), feedAnswer({feedRow(QStringLiteral("LOCAL"), QStringLiteral("reg-open"))}));
    openPrompt();
    EXPECT_EQ(feedCount(), 0) << "waits for the place";

    auto &picker = GPSLocationPicker::shareGPSLocationPicker();
    picker.locationManager().deliverError(platform::Error::make(QStringLiteral("kCLErrorDomain"), 0, QStringLiteral("unknown")));
    // The first request has to be out before the position is delivered; otherwise the held answer
    // might not belong to the "USA" search.
    ASSERT_TRUE(settleUntil([&] { return feedCount() == 1; }));
    platform::Location fix;
    fix.latitude = 30.27;
    fix.longitude = -97.74;
    fix.horizontalAccuracy = 10;
    picker.locationManager().deliverLocations({fix});
    // The result appears while the first request is still held, so it can only come from the
    // second search.
    ASSERT_TRUE(waitForResult());
    const auto feed = eventRequests(QStringLiteral("/feed"));
    ASSERT_EQ(feed.size(), 2);
    EXPECT_EQ(feed.at(0).queryValue(QStringLiteral("near")), QStringLiteral("USA"));
    EXPECT_EQ(feed.at(1).queryValue(QStringLiteral("near")), QStringLiteral("Austin, TX, US"));
    ASSERT_TRUE(prompt->eventNameView()->event());
    EXPECT_EQ(prompt->eventNameView()->event()->assetId, QStringLiteral("LOCAL"));

    const qsizetype before = replies->size();
    // Lets the held "USA" answer arrive now, after LOCAL is on screen. The race, the search scope
    // and the absence of a panel must all stay as they were.
    ASSERT_TRUE(releaseUntilReplies(before, 1));
    settle();
    EXPECT_EQ(prompt->eventNameView()->event()->assetId, QStringLiteral("LOCAL")) << "the older answer is dropped";
    EXPECT_EQ(prompt->currentSearchSettings()->searchScope, MovaraSearchSettings::kScopeLocal);
    EXPECT_FALSE(panel());
}

} // namespace
