/*
 * Raises alerts through the app's helpers and classes, finds them in the process-wide list of
 * visible alerts, presses their buttons in code and checks what the handlers, delegates and event
 * sink received. A shared fixture clears that list before and after each alert test and collects
 * logged events. Requests from worker threads wait in the main thread's event queue and dismissed
 * alerts are freed by deferred deletion, so tests drain events before looking at such results. The
 * tests at the end leave alerts aside and check Global's vendor identifier, saved music and hex
 * colours.
 */
#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/services/EventLogger.h"
#include "app/screenkit/global/DictionarySafeReadAlert.h"
#include "app/screenkit/global/ActionSheet.h"
#include "app/screenkit/global/Alert.h"
#include "app/screenkit/global/GlobalAlertPresenter.h"
#include "app/screenkit/global/TextAlertView.h"
#include "app/services/network/AlertPresenter.h"
#include "tests/app/screenkit/global/GlobalTestSupport.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/network/Reachability.h"
#include "tests/support/TempHome.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

using platform::Reachability;
using platform::ui::AlertView;

namespace {

// The visible alerts, the event sink and the reachability override all belong to the process, not
// to this object, so whatever a test sets there has to be undone in TearDown. The parameterised
// alert tests derive from this class to get the same cleanup.
class AlertsTest : public ::testing::Test
{
protected:
    // Name and parameters of each logged event, in order. GoogleTest makes a new fixture object
    // for each test, so the list starts empty.
    QList<QPair<QString, QVariantMap>> events;

    void SetUp() override
    {
        // An alert left by an earlier test in the same process would make onlyAlert() return null
        // here.
        kova::test::dismissAllAlerts();
        // The sink captures this fixture, so it must be removed before the fixture is destroyed;
        // TearDown does that.
        EventLogger::setSink([this](const QString &name, const QVariantMap &parameters) {
            events.append({name, parameters});
        });
    }
    void TearDown() override
    {
        // Alerts close while the sink is still set, so an event logged during dismissal would
        // still reach a live list.
        kova::test::dismissAllAlerts();
        EventLogger::setSink(nullptr);
        // An empty optional lifts the forced status, which would otherwise carry over into later
        // tests.
        Reachability::setOverride(std::nullopt);
    }

    // Gives null both for no alert and for two or more, so a non-null result proves that exactly
    // one is shown.
    static AlertView *onlyAlert()
    {
        const QList<AlertView *> alerts = AlertView::visibleAlerts();
        return alerts.size() == 1 ? alerts.first() : nullptr;
    }
};

TEST_F(AlertsTest, AlertAskedForOnAWorkerThreadIsBuiltOnTheMainThreadWithOneOkButton)
{
    // The main thread is blocked in join() and runs no events meanwhile, so after it the request
    // can only be waiting in the queue.
    std::thread worker([] { GlobalAlerts::alertWithTitle(QStringLiteral("Saved"), QStringLiteral("<b>Done</b>")); });
    worker.join();
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty()) << "nothing is built off the main thread";

    // Runs the queued request, which builds the alert here on the main thread.
    kova::test::drainEvents();
    AlertView *alert = onlyAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->thread(), QCoreApplication::instance()->thread());
    EXPECT_EQ(alert->title(), QStringLiteral("Saved"));
    EXPECT_EQ(alert->message(), QStringLiteral("<b>Done</b>")) << "server text is shown as it is";
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("OK"));
    // The single OK button is also the cancel button, at index 0, the index dismissAllAlerts()
    // answers with.
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
}

TEST_F(AlertsTest, ErrorAlertPrefersTheFailureReasonAndHidesUnknownErrors)
{
    // Both a description and a failure reason are given, so the message shows which one wins.
    GlobalAlerts::alertWithTitle(QStringLiteral("A"),
                           platform::Error::make(QStringLiteral("d"), 1, QStringLiteral("description"),
                                                 {{QStringLiteral("NSLocalizedFailureReason"), QStringLiteral("reason")}}));
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(onlyAlert()->message(), QStringLiteral("reason"));
    // Without this the second alert would join the first and onlyAlert() would return null.
    kova::test::dismissAllAlerts();

    // No failure reason this time, and the description is the generic one: it is dropped, leaving
    // an alert with a title and an empty message.
    GlobalAlerts::alertWithTitle(QStringLiteral("B"), platform::Error::make(QStringLiteral("d"), 1,
                                                                      QStringLiteral("An unknown error occurred")));
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(onlyAlert()->title(), QStringLiteral("B"));
    EXPECT_TRUE(onlyAlert()->message().isEmpty());
}

// One call and its expected outcome: action to status are the inputs, title to reachability the
// results. Cases are filled by position, so the field order must match the initialisers below.
struct FailureCase
{
    // Becomes the end of the test's name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char *name;
    // When empty, both the alert and the event use "perform requested action" instead.
    QString action;
    // When empty, the event carries no location key.
    QString location;
    // Picks the event type: NetworkFailed when true, ServiceReportedFailure when false.
    bool networkFailure;
    // Changes the title only for a network failure, but is logged in every case.
    Reachability::Status status;
    QString title;
    QString message;
    QString type;
    QString reachability;
};

// AlertsTest is already a ::testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class FailureAlertTest : public AlertsTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(FailureAlertTest, TitleMessageAndAnalyticsEvent)
{
    const FailureCase &c = GetParam();
    // Must come before the call, which takes both the title and the logged reachability from this
    // status.
    Reachability::setOverride(c.status);
    GlobalAlerts::alertAndLogFailureForServiceAction(c.action, c.location, c.networkFailure);

    // The call was made on the main thread, so the alert is there without draining events.
    AlertView *alert = onlyAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), c.title);
    EXPECT_EQ(alert->message(), c.message);

    // A fatal check, because events[0] below would be out of range on an empty list.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].first, QStringLiteral("SERVICE_ERROR"));
    const QVariantMap &parameters = events[0].second;
    EXPECT_EQ(parameters.value(QStringLiteral("type")).toString(), c.type);
    EXPECT_EQ(parameters.value(QStringLiteral("reachability")).toString(), c.reachability);
    EXPECT_EQ(parameters.value(QStringLiteral("action")).toString(),
              c.action.isEmpty() ? QStringLiteral("perform requested action") : c.action);
    // Checks the key itself: an empty location is left out, not logged as an empty string.
    EXPECT_EQ(parameters.contains(QStringLiteral("location")), !c.location.isEmpty());
    if (!c.location.isEmpty()) {
        EXPECT_EQ(parameters.value(QStringLiteral("location")).toString(), c.location);
    }

    // Answered by its one button, the alert goes away.
    alert->buttonAtIndex(0)->click();
    // The click schedules the alert's deletion and this carries it out, so the alert pointer must
    // not be used afterwards.
    kova::test::drainEvents();
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

// A network failure is titled "Connection Problem" when offline and "Network Problem" when online,
// while a service failure is a "Service Problem" either way: ServiceFailureEvenOffline passes
// false with NotReachable and still gets that title. The action "%1 posts" must come out as
// "Cannot %1 posts.", which shows that a placeholder inside the caller's text is not filled in.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailureAlertTest,
    ::testing::Values(
        FailureCase{"OfflineWithoutAction", QString(), QString(), true, Reachability::NotReachable,
                    QStringLiteral("Connection Problem"),
                    QStringLiteral("Cannot perform requested action. Please check your internet connection and try "
                                   "again."),
                    QStringLiteral("NetworkFailed"), QStringLiteral("NotReachable")},
        FailureCase{"OnlineNetworkFailure", QStringLiteral("load the feed"), QStringLiteral("Feed"), true,
                    Reachability::ReachableViaWiFi, QStringLiteral("Network Problem"),
                    QStringLiteral("Cannot load the feed. Please try again later."), QStringLiteral("NetworkFailed"),
                    QStringLiteral("ReachableViaWiFi")},
        FailureCase{"ServiceFailureEvenOffline", QStringLiteral("save your run"), QString(), false,
                    Reachability::NotReachable, QStringLiteral("Service Problem"),
                    QStringLiteral("Cannot save your run. Please try again later."),
                    QStringLiteral("ServiceReportedFailure"), QStringLiteral("NotReachable")},
        FailureCase{"ServiceFailureOnCellular", QStringLiteral("%1 posts"), QString(), false,
                    Reachability::ReachableViaWWAN, QStringLiteral("Service Problem"),
                    QStringLiteral("Cannot %1 posts. Please try again later."),
                    QStringLiteral("ServiceReportedFailure"), QStringLiteral("ReachableViaWWAN")}),
    [](const auto &info) { return std::string(info.param.name); });

// The count of one event shows that moving the alert to the main thread does not log the failure a
// second time.
TEST_F(AlertsTest, FailureAlertFromAWorkerThreadShowsOnceOnTheMainThread)
{
    Reachability::setOverride(Reachability::NotReachable);
    // The sink appends without a lock; joining before events is read keeps the threads from
    // touching the list at once.
    std::thread worker([] { GlobalAlerts::alertAndLogFailureForServiceAction(QStringLiteral("sync"), true); });
    worker.join();
    kova::test::drainEvents();
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(onlyAlert()->title(), QStringLiteral("Connection Problem"));
    EXPECT_EQ(events.size(), 1);
}

TEST_F(AlertsTest, UnsuccessfulAnswerShowsTheServiceProblemAlert)
{
    // The answer's errorString must not reach the user: the message below is built from the action
    // alone.
    const QVariantMap failed{{QStringLiteral("success"), false}, {QStringLiteral("errorString"), QStringLiteral("x")}};
    EXPECT_FALSE(DictionarySafeRead::isServiceSuccessOtherwiseAlertAndLogFailureForAction(
        failed, QStringLiteral("follow"), QStringLiteral("Profile")));
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(onlyAlert()->title(), QStringLiteral("Service Problem"));
    EXPECT_EQ(onlyAlert()->message(), QStringLiteral("Cannot follow. Please try again later."));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].second.value(QStringLiteral("location")).toString(), QStringLiteral("Profile"));
    kova::test::dismissAllAlerts();

    // A successful answer returns true and adds nothing, so the event count stays at the 1 left by
    // the failed answer.
    EXPECT_TRUE(DictionarySafeRead::isServiceSuccessOtherwiseAlertAndLogFailureForAction(
        {{QStringLiteral("success"), true}}, QStringLiteral("follow")));
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(events.size(), 1);
}

// A permission type with the texts expected for it; empty texts mean the type is not recognised.
struct PermissionCase
{
    const char *name;
    // A plain int, so that values outside the known types can be passed too.
    int type;
    QString title;
    QString message;
};

// The screen kit's alert for a denied permission.
class DeniedPermissionTest : public AlertsTest, public ::testing::WithParamInterface<PermissionCase>
{
};

// The alert comes back built but not shown, which lets the caller attach its handler when showing
// it. The buttons are checked for unknown types as well, so those still give an alert that can be
// answered.
TEST_P(DeniedPermissionTest, UnshownAlertWithNotNowAndSettingsAnsweredByIndex)
{
    const PermissionCase &c = GetParam();
    Alert *alert = GlobalAlerts::deniedPermissionAlertWithType(c.type);
    ASSERT_NE(alert, nullptr);
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(alert->title(), c.title);
    EXPECT_EQ(alert->message(), c.message);
    ASSERT_EQ(alert->numberOfButtons(), 2);
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), QStringLiteral("Not Now"));
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), QStringLiteral("Settings"));

    // Declared before the alert is shown because the handler keeps a reference to it.
    QList<int> answers;
    alert->showWithHandler([&answers](Alert &, int index) { answers << index; });
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1);
    alert->buttonAtIndex(1)->click();
    kova::test::drainEvents();
    // Exactly one answer, with index 1 for Settings; Not Now would have given 0.
    EXPECT_EQ(answers, QList<int>{1});
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

// Types 1, 2 and 4 have texts of their own. 7 and -1 lie above and below them and get an empty
// title and message rather than a null alert.
INSTANTIATE_TEST_SUITE_P(
    Types, DeniedPermissionTest,
    ::testing::Values(
        PermissionCase{"Location", 1, QStringLiteral("Turn On Location"),
                       QStringLiteral("You disabled Location Services. To measure your distance and pace while you "
                                      "run, please set Location to Always.")},
        PermissionCase{"BackgroundRefreshNamesTheApp", 2, QStringLiteral("Turn On Background App Refresh"),
                       QStringLiteral("Please turn on Background App Refresh. Kova 5K needs to run in the background "
                                      "the entire time you train.")},
        PermissionCase{"MediaNamesTheApp", 4, QStringLiteral("Turn On Media & Apple Music"),
                       QStringLiteral("Please turn on Media & Apple Music. Kova 5K needs to access to your music files "
                                      "to play your playlists during your workout.")},
        PermissionCase{"UnknownTypeHasNoTexts", 7, QString(), QString()},
        PermissionCase{"NegativeTypeHasNoTexts", -1, QString(), QString()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AlertsTest, HandlersHearTheDismissingButtonOnceAndAnEmptyHandlerIsSkipped)
{
    QList<int> answers;
    // The cancel button takes index 0 and the others follow in order, so One is 1, Two is 2 and
    // the click below answers 2.
    auto *alert = new Alert(QStringLiteral("t"), QString(), QStringLiteral("Cancel"),
                            {QStringLiteral("One"), QStringLiteral("Two")});
    alert->showWithHandler([&answers](Alert &, int index) { answers << index; });
    alert->buttonAtIndex(2)->click();
    // Must run before the drain: the alert's deletion is still pending here, and afterwards the
    // pointer would dangle.
    alert->dismissWithClickedButtonIndex(0); // already gone: no second answer
    kova::test::drainEvents();
    EXPECT_EQ(answers, QList<int>{2});

    auto *silent = new Alert(QStringLiteral("t"), QString(), QStringLiteral("Cancel"), {});
    // With no handler to call, the alert must still close on its button.
    silent->showWithHandler(nullptr);
    silent->buttonAtIndex(0)->click();
    kova::test::drainEvents();
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());

    QWidget host;
    host.resize(320, 568);
    host.show();
    auto *sheet = new ActionSheet(QStringLiteral("Share"), QStringLiteral("Cancel"), QStringLiteral("Delete"),
                                  {QStringLiteral("Mail")});
    QList<int> choices;
    sheet->showInView(&host, [&choices](ActionSheet &, int index) { choices << index; });
    // Unlike an alert, a sheet does not put its cancel button at 0, so the index is asked for
    // instead of assumed.
    sheet->buttonAtIndex(sheet->cancelButtonIndex())->click();
    kova::test::drainEvents();
    EXPECT_EQ(choices, QList<int>{2}) << "destructive 0, Mail 1, Cancel last";
}

TEST_F(AlertsTest, DefaultAlertPresenterShowsTheAppAlertAndRunsTheTappedActionOnly)
{
    // As the launch installs it.
    AlertPresenter::setDefault(std::make_shared<GlobalAlertPresenter>());
    // With no current presenter set, current() falls back to the default installed above.
    AlertPresenter::setCurrent(nullptr);
    int dismissed = 0;
    int updated = 0;
    // Update is listed first, yet the cancel-style action becomes button 0 and Update moves to 1.
    // Each button must therefore stay tied to its own action, not to its place in this list.
    AlertPresenter::current()->presentAlert(
        QStringLiteral("Update available"), QStringLiteral("A new version"),
        {{QStringLiteral("Update"), AlertPresenter::Action::Style::Default, [&updated] { ++updated; }},
         {QStringLiteral("Dismiss"), AlertPresenter::Action::Style::Cancel, [&dismissed] { ++dismissed; }}});
    AlertView *alert = onlyAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QStringLiteral("Update available"));
    EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("Dismiss")) << "the cancel action is button 0";
    EXPECT_EQ(alert->buttonTitleAtIndex(1), QStringLiteral("Update"));

    alert->buttonAtIndex(1)->click();
    kova::test::drainEvents();
    EXPECT_EQ(updated, 1);
    EXPECT_EQ(dismissed, 0);
}

// Keeps texts and button indexes apart, so a test can tell a dismissal that handed over text from
// one that did not.
class RecordingTextDelegate : public TextAlertViewDelegate
{
public:
    QStringList texts;
    QList<int> dismissed;
    void textAlertViewDidCloseWithText(TextAlertView &, const QString &text) override { texts << text; }
    void alertViewDidDismissWithButtonIndex(platform::ui::AlertView &, int index) override { dismissed << index; }
};

TEST_F(AlertsTest, TextAlertHandsOverItsTextOnlyThroughTheOtherButton)
{
    // Both alerts hold a pointer to this delegate, so it has to outlive them.
    RecordingTextDelegate delegate;
    auto *cancelled = new TextAlertView(QStringLiteral("Name"), QString(), &delegate, QStringLiteral("Cancel"),
                                        QStringLiteral("Save"));
    cancelled->show();
    // Gives the cancelled alert some text that would show up in texts if Cancel handed it over.
    cancelled->textField()->setText(QStringLiteral("ignored"));
    cancelled->buttonAtIndex(0)->click();
    kova::test::drainEvents();

    auto *saved = new TextAlertView(QStringLiteral("Name"), QString(), &delegate, QStringLiteral("Cancel"),
                                    QStringLiteral("Save"));
    saved->show();
    // Sends key presses instead of setting the text, so the field must really accept typing.
    QTest::keyClicks(saved->textField(), QStringLiteral("Morning run"));
    saved->buttonAtIndex(1)->click();
    kova::test::drainEvents();

    // Two alerts were closed but only one text arrived: Cancel gave index 0 and no text, Save gave
    // index 1 and "Morning run".
    EXPECT_EQ(delegate.texts, QStringList{QStringLiteral("Morning run")});
    EXPECT_EQ(delegate.dismissed, (QList<int>{0, 1})) << "the usual calls still reach the delegate";
}

TEST(GlobalTest, IdentifierForVendorIsNoneWhenTheDeviceGivesNone)
{
    // An empty string from the source stands for a device without an identifier.
    Global::setIdentifierForVendorSource([] { return QString(); });
    EXPECT_EQ(Global::identifierForVendorString(), QStringLiteral("NONE"));
    // Removing the source brings back an identifier of 36 characters in place of NONE, and keeps
    // the fake source out of later tests.
    Global::setIdentifierForVendorSource(nullptr);
    EXPECT_EQ(Global::identifierForVendorString().size(), 36);
}

TEST(GlobalTest, DamagedSavedMusicResetsTheMusicKeys)
{
    // Music stored by an earlier test would break the "nothing stored" check.
    kova::test::resetAppData();
    auto &defaults = platform::UserDefaults::standard();
    EXPECT_EQ(Global::mediaItemCollectionFromUserDefaults(), nullptr) << "nothing stored";

    // A good archive is read back first, so the null result further down can be blamed on the
    // damaged bytes.
    MPMediaItemCollection collection;
    MPMediaItem item;
    item.persistentID = 42;
    item.title = QStringLiteral("Tempo");
    collection.items << item;
    defaults.setObject(collection.archivedData().value(), QStringLiteral("Playlist"));
    const auto read = Global::mediaItemCollectionFromUserDefaults();
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->count(), 1);
    EXPECT_EQ(read->items[0].persistentID, 42u);

    // The name and type get values first, so that their reset can be seen.
    defaults.setObject(QStringLiteral("My mix"), QStringLiteral("PlaylistName"));
    defaults.setObject(3, QStringLiteral("PlaylistType"));
    defaults.setObject(QByteArray("not an archive"), QStringLiteral("Playlist"));
    // Reading has a side effect: when the archive cannot be decoded, the name, the type and the
    // playlist itself are all reset.
    EXPECT_EQ(Global::mediaItemCollectionFromUserDefaults(), nullptr);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("PlaylistName")), QString());
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("PlaylistType")), 0);
    // The damaged bytes must be gone, or each later read would fail on them and reset the keys
    // again.
    EXPECT_NE(defaults.dataForKey(QStringLiteral("Playlist")), QByteArray("not an archive"));
    EXPECT_EQ(Global::mediaItemCollectionFromUserDefaults(), nullptr) << "the reset value reads as no music";
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("PlaylistName")), QString());
}

struct HexCase
{
    const char *name;
    QString text;
    QColor expected;
};

// Needs no alert cleanup, so it takes its parameter straight from GoogleTest.
class HexColourTest : public ::testing::TestWithParam<HexCase>
{
};

TEST_P(HexColourTest, Parses)
{
    EXPECT_EQ(Global::colorFromHexString(GetParam().text), GetParam().expected);
}

// Each pair of hex digits is one channel: 1E4C77 gives 30, 76, 119. The leading # is optional and
// small letters work too. Text that is not hex, or is empty, gives black rather than an invalid
// colour.
INSTANTIATE_TEST_SUITE_P(Texts, HexColourTest,
                         ::testing::Values(HexCase{"Plain", QStringLiteral("1E4C77"), QColor(30, 76, 119)},
                                           HexCase{"Hash", QStringLiteral("#ff3b30"), QColor(255, 59, 48)},
                                           HexCase{"NotHex", QStringLiteral("#zzzzzz"), QColor(0, 0, 0)},
                                           HexCase{"Empty", QString(), QColor(0, 0, 0)}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
