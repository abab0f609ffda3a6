// Every row of the settings by the keyboard alone, keys given to the
// window as a person's keys arrive: Tab reaches the list, Down walks to the
// row (out of sight ones included) and Return opens what a tap opens; a
// switch is reached by its row and Tab, and space flips it.

#include "tests/app/features/settings/root/SettingsScreenTestSupport.h"
#include "tests/support/KeysAtWindow.h"

#include "app/features/history/badgescreens/BadgeScreens.h"
#include "app/features/history/badgescreens/KovaBadgeListViewController.h"
#include "app/features/settings/root/WorkoutSettingsViewController.h"
#include "app/screenkit/global/WaitView.h"
#include "app/services/device/PermissionSettings.h"
#include "platform/contacts/AddressBook.h"
#include "platform/mail/MailComposeViewController.h"
#include "platform/views/Switch.h"

#include <algorithm>
#include <QLabel>

namespace settings_root_test {
namespace {

using kova::test::pressKey;
using kova::test::tabTo;

// What a row's Return (or its switch's space) is seen to do.
using KeyOutcome = std::function<::testing::AssertionResult(class SettingsKeysTest &)>;

// One row of the settings and what its key should do. The test body uses the fields in order: sign
// in if asked, walk to the row, press the key, then judge by outcome.
struct SettingsKeyCase
{
    const char *name;
    bool signedIn;
    // Compared whole with the labels of the row, so it has to be the full text of one of them.
    const char *row;  // a text the row shows
    bool viaSwitch;   // Tab to the row's switch, then space
    KeyOutcome outcome;
};

// The using lines make these inherited members public, because the outcome checks are free
// functions and reach the fixture from outside.
class SettingsKeysTest : public SettingsScreenTest, public testing::WithParamInterface<SettingsKeyCase>
{
public:
    using SettingsScreenTest::ui;
    using SettingsScreenTest::visibleSheet;
    using SettingsScreenTest::waitFor;
    void press(Qt::Key key)
    {
        // Settling after each key lets scrolling and screen changes finish before the highlight is
        // read again.
        pressKey(&ui.window, key);
        ui.settle();
    }
    void TearDown() override
    {
        // The mail check is static and would stay in force for later tests, so it is cleared
        // before the base class takes the window down.
        platform::mail::MailComposeViewController::setCanSendMailCheck({});
        SettingsScreenTest::TearDown();
    }
    // The row the keyboard is on: the one drawn highlighted.
    platform::ui::TableViewCell *keyboardCell() const
    {
        // Only cells in sight are searched, so a highlighted row that has been scrolled away gives
        // null, as does a list with no highlight.
        for (platform::ui::TableViewCell *cell : table()->visibleCells()) {
            if (cell->isHighlighted())
                return cell;
        }
        return nullptr;
    }
    bool keyboardRowShows(const QString &text)
    {
        platform::ui::TableViewCell *cell = keyboardCell();
        if (!cell)
            return false;
        // All labels inside the cell are tried, however deep. Hidden ones are passed over, so a
        // text the row does not show cannot match.
        for (QLabel *label : cell->findChildren<QLabel *>()) {
            if (label->isVisibleTo(cell) && label->text() == text)
                return true;
        }
        return false;
    }
    platform::ui::ViewController *top() const { return ui.navigation->topViewController(); }
    // Set by the test body just before the space key and read by flipped, so it means something
    // only for switch cases.
    bool before = false; // a switch's value before the key
};

::testing::AssertionResult opened(SettingsKeysTest &test, const QString &what)
{
    // The list has to hold exactly this one entry, so opening the screen twice, or another one as
    // well, also fails.
    if (test.ui.opened == std::vector<QString>{what})
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "opened " << test.ui.opened.size() << " screens, not " << qPrintable(what);
}

::testing::AssertionResult sheetAsks(const QString &title)
{
    platform::ui::ActionSheet *sheet = SettingsKeysTest::visibleSheet();
    if (sheet && sheet->title().startsWith(title))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no sheet " << qPrintable(title);
}

::testing::AssertionResult alertSays(SettingsKeysTest &test, const QString &title)
{
    const QStringList alerts = test.ui.alertTexts();
    // The bar that ends the title is part of the match: "View profile" fits "View profile|..." but
    // not "View profile now|...". A second alert fails the check too.
    if (alerts.size() == 1 && alerts.first().startsWith(title + u'|'))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "alerts: " << qPrintable(alerts.join(u", "));
}

::testing::AssertionResult flipped(SettingsKeysTest &test, bool now)
{
    // Compares with the value before the key instead of a fixed one, so the case holds whichever
    // way the switch stood at first.
    if (now != test.before)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the switch still says " << now;
}

template<typename Screen>
::testing::AssertionResult topIs(SettingsKeysTest &test)
{
    // A subclass of Screen passes as well. With nothing on top the cast gives null, and the
    // message says none.
    if (dynamic_cast<Screen *>(test.top()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "on top: " << (test.top() ? test.top()->metaObject()->className() : "none");
}

bool locationOn(SettingsKeysTest &) { return PermissionSettings::isLocationOn(); }
bool contactsOn(SettingsKeysTest &)
{
    // Any state other than Granted counts as off, including one where the user has not been asked
    // yet.
    return platform::contacts::AddressBook::accessState() == platform::contacts::AccessState::Granted;
}

TEST_P(SettingsKeysTest, TabAndTheArrowsReachTheRowAndReturnOpensIt)
{
    const SettingsKeyCase &c = GetParam();
    // With mail unavailable, Share Your Feedback answers with the alert its case expects instead
    // of a mail composer.
    platform::mail::MailComposeViewController::setCanSendMailCheck([] { return false; });
    BadgeScreens::registerInStoryboard();
    // Signing in comes before the screen is opened, so the list is already that of an account when
    // the keys start.
    if (c.signedIn)
        signInAndLoad();
    open();

    ASSERT_TRUE(tabTo(table()));
    // The row is checked before each press, so one that is highlighted already costs no key and
    // one two rows below costs two. The limit of 30 ends the walk when the row is missing; the
    // assertion after it then names the row.
    for (int i = 0; i < 30 && !keyboardRowShows(QString::fromUtf8(c.row)); ++i)
        press(Qt::Key_Down);
    ASSERT_TRUE(keyboardRowShows(QString::fromUtf8(c.row))) << "Down never reached the row " << c.row;
    const auto row = table()->indexPathForCell(keyboardCell());
    ASSERT_TRUE(row.has_value());
    // Both rectangles are in content coordinates, so this holds only if the list has scrolled far
    // enough to show the whole row.
    EXPECT_TRUE(table()->visibleContentRect().contains(table()->rectForRowAtIndexPath(*row))) << "out of sight";
    if (c.viaSwitch) {
        press(Qt::Key_Tab);
        auto *toggle = qobject_cast<platform::ui::Switch *>(QApplication::focusWidget());
        ASSERT_NE(toggle, nullptr) << "Tab from the row did not reach its switch";
        // Read before the space, as the outcome has nothing else to compare with.
        before = toggle->isOn();
        press(Qt::Key_Space);
    } else {
        press(Qt::Key_Return);
    }
    EXPECT_TRUE(c.outcome(*this));
}

// The outcome for the three permission switches reads the permission itself and not the switch, so
// a switch that only looks flipped fails. The others look at the screen, sheet or alert that
// Return brings up.
const std::vector<SettingsKeyCase> kSettingsKeyCases{
    {"Weight", false, "Weight", false, [](SettingsKeysTest &t) { return opened(t, QStringLiteral("weight 1")); }},
    {"WorkoutOptions", false, "Workout Options", false,
     [](SettingsKeysTest &t) { return topIs<WorkoutSettingsViewController>(t); }},
    {"ClearWorkoutHistory", false, "Clear Workout History", false,
     [](SettingsKeysTest &) { return sheetAsks(QStringLiteral("Clear workout history?")); }},
    {"ResetApp", false, "Reset App", false,
     [](SettingsKeysTest &) { return sheetAsks(QStringLiteral("Resetting the app?")); }},
    {"About", false, "About Movara Network", false,
     [](SettingsKeysTest &t) { return opened(t, QStringLiteral("about 0")); }},
    {"Terms", false, "Terms and Conditions", false,
     [](SettingsKeysTest &t) { return opened(t, QStringLiteral("about 1")); }},
    {"GetOtherApps", false, "Get Other MOVARA Apps", false,
     [](SettingsKeysTest &t) { return opened(t, QStringLiteral("other apps")); }},
    {"ShareYourFeedback", false, "Share Your Feedback", false,
     [](SettingsKeysTest &t) { return alertSays(t, QStringLiteral("No email account")); }},
    {"LocationSwitch", false, "Location", true,
     [](SettingsKeysTest &t) { return flipped(t, locationOn(t)); }},
    {"NotificationsSwitch", false, "Notifications", true,
     [](SettingsKeysTest &t) { return flipped(t, PermissionSettings::areNotificationsOn()); }},
    {"ContactsSwitch", false, "Contacts", true, [](SettingsKeysTest &t) { return flipped(t, contactsOn(t)); }},
    {"ViewProfile", true, "View Profile", false,
     [](SettingsKeysTest &t) { return alertSays(t, QStringLiteral("View profile")); }},
    {"MyBadges", true, "My Badges", false, [](SettingsKeysTest &t) { return topIs<KovaBadgeListViewController>(t); }},
    // The service's answer reloads the table under the switch; an answer
    // left unawaited would come (as a failure) over the next test's window.
    {"PrivateAccount", true, "Private Account", true,
     [](SettingsKeysTest &t) {
         // The wait ends when no wait view is left, which is how the arrival of the answer is
         // recognised.
         if (!t.waitFor([] { return WaitView::waitCount() == 0; }))
             return ::testing::AssertionFailure() << "no answer to the switch";
         // The focused widget is asked for anew, because the reload may have replaced the switch
         // that was pressed. It also shows that the keyboard user keeps their place.
         auto *toggle = qobject_cast<platform::ui::Switch *>(QApplication::focusWidget());
         return toggle ? flipped(t, toggle->isOn()) : ::testing::AssertionFailure() << "the switch lost the focus";
     }},
};

INSTANTIATE_TEST_SUITE_P(Settings, SettingsKeysTest, testing::ValuesIn(kSettingsKeyCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The Units pill by the arrows: Left and Right go between its two buttons;
// Up and Down leave it for the list, a row up or down, as they do on any
// row, and never for a control further away.
class UnitsPillKeys : public SettingsKeysTest
{
};

// The fixture comes from a parameterised one but this is a plain test, so GetParam must not be
// called here; only the keyboard helpers are used.
TEST_F(UnitsPillKeys, MoveWithinThePillOrToTheRowsAboutIt)
{
    open();
    ASSERT_TRUE(tabTo(table()));
    SettingsKeysTest &rows = *this;
    // The keys are sent without the fixture's press, so the clock is not moved on between them and
    // the highlight has to follow each key directly.
    for (int i = 0; i < 30 && !rows.keyboardRowShows(QStringLiteral("Units")); ++i)
        pressKey(&ui.window, Qt::Key_Down);
    ASSERT_TRUE(rows.keyboardRowShows(QStringLiteral("Units")));
    pressKey(&ui.window, Qt::Key_Tab);
    auto *lbs = qobject_cast<platform::ui::Button *>(QApplication::focusWidget());
    ASSERT_NE(lbs, nullptr);
    // Tab from the row enters the pill at its first button, which the arrow steps below start
    // from.
    ASSERT_EQ(lbs->titleForState(platform::ui::ControlStateNormal), QStringLiteral("lbs,mi"));

    // When something other than a button has the focus, its description is returned, so a failed
    // comparison tells where the focus went.
    const auto focusedTitle = [] {
        auto *button = qobject_cast<platform::ui::Button *>(QApplication::focusWidget());
        return button ? button->titleForState(platform::ui::ControlStateNormal) : kova::test::describeWidget(QApplication::focusWidget());
    };
    pressKey(&ui.window, Qt::Key_Right);
    EXPECT_EQ(focusedTitle(), QStringLiteral("kg,km"));
    pressKey(&ui.window, Qt::Key_Left);
    EXPECT_EQ(focusedTitle(), QStringLiteral("lbs,mi"));

    // The rows about the pill, as the table lists them.
    const QList<SettingsRow> &options = SettingsView::rowsOf(SettingsView::OptionsSection);
    const auto units = std::find_if(options.begin(), options.end(),
                                    [](const SettingsRow &row) { return row.kind == SettingsRow::Kind::Units; });
    // Units needs a row on each side in its section, since the checks below read the titles at
    // units + 1 and units - 1.
    ASSERT_TRUE(units != options.end() && units != options.begin() && units + 1 != options.end());
    // Leaves from the first button, where Left put the focus. The list itself takes the focus back
    // and the highlight moves to the row after Units.
    pressKey(&ui.window, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), table()) << "the focus went to " << qPrintable(focusedTitle());
    EXPECT_TRUE(rows.keyboardRowShows((units + 1)->title));

    // Up returns from the row below to Units, Tab enters the pill again and Right goes to the
    // second button. The last Up therefore leaves from the other button than Down did, so both are
    // covered.
    pressKey(&ui.window, Qt::Key_Up);
    pressKey(&ui.window, Qt::Key_Tab);
    pressKey(&ui.window, Qt::Key_Right);
    pressKey(&ui.window, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), table()) << "the focus went to " << qPrintable(focusedTitle());
    EXPECT_TRUE(rows.keyboardRowShows((units - 1)->title));
}

} // namespace
} // namespace settings_root_test
