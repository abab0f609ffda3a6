/*
 * Drives the settings screen through its table rows, switches, alerts and action sheets, then
 * checks what it shows, what it stores and which requests reach a scripted local service. Most
 * tests set up the sign-in, preferences and service answers first, call open(), clear the counters
 * and recorded requests, and then act. Outcomes that arrive later are awaited on a condition,
 * usually "done or an alert is up", so that a failing path ends the wait too. Parameterised suites
 * run one flow over a table of cases whose fields hold both the starting state and the expected
 * result. State kept in shared singletons, such as reachability, the trainer, push token and mail
 * check, is set by the tests themselves.
 */
#include "tests/support/AccessCheck.h"
#include "tests/support/ColorNear.h"
#include "tests/support/PhoneTalk.h"
#include "tests/app/features/settings/root/SettingsScreenTestSupport.h"

#include "tests/app/services/coaching/AudioTestSupport.h"

#include "app/services/account/UserNetworkHelper.h"
#include "app/services/coaching/AudioController.h"
#include "app/services/badges/BadgeDBManager.h"
#include "app/features/history/badgescreens/BadgeScreens.h"
#include "app/features/history/badgescreens/KovaBadgeListViewController.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/screenkit/global/WaitView.h"
#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/sync/WorkoutNetworkHelper.h"
#include "app/services/sync/WorkoutWireFormat.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/base/preferences/kovaUserDefaultStorage.h"
#include "app/features/settings/forms/SettingsHeaderTableViewCell.h"
#include "app/features/settings/forms/SwitchFieldTableViewCell.h"
#include "app/features/settings/forms/kovaSwitch.h"
#include "app/features/settings/root/SettingsCells.h"
#include "app/screenkit/shell/TrainerBarColor.h"

#include "MovaraTolvernCore/MTError.h"
#include "platform/app/LocalNotificationCenter.h"
#include "platform/contacts/AddressBook.h"
#include "platform/app/NotificationAuthorization.h"
#include "platform/location/LocationAuthorization.h"
#include "tests/support/PressAtPlace.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/codec/Json.h"

#include "platform/views/RemoteImageLoader.h"

#include <QBuffer>
#include <condition_variable>
#include <mutex>
#include <QFileInfo>
#include <QPushButton>
#include "platform/dispatch/Dispatch.h"
#include "platform/mail/MailComposeViewController.h"
#include "platform/ui/NavigationBar.h"

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

namespace settings_root_test {
namespace {

using kova::test::ScriptedAnswer;

// Body of an accepted request. The tests send it with status 200 and, for the push token, also
// with 500, to show that the status does not stop a sign-out.
const QVariantMap kSuccess{{QStringLiteral("success"), true}};
// With status 200 this is a refusal by the service itself. ClearHistory also sends it with status
// 500, where the screen is expected to report a network problem instead.
const QVariantMap kRefused{{QStringLiteral("success"), false}};

// --- Weight text ---

struct WeightCase
{
    // Becomes the last part of the test's name, so it must be unique within the suite and made of
    // letters, digits or underscores.
    const char *name;
    // Stored weight in pounds, whatever unit is shown; nullopt stores nothing, so the default
    // weight is what gets formatted.
    std::optional<double> pounds;
    bool metric;
    QString text;
};

// Needs no screen: weightText() is called statically and reads the stored preferences, so a plain
// parameterised fixture is enough.
class WeightText : public testing::TestWithParam<WeightCase>
{
};

// Checks the text alone; that the weight row follows a change of unit is covered by the Units test
// further down.
TEST_P(WeightText, RoundsHalfUpInTheUnitShown)
{
    // The weight and unit are kept preferences. Without the reset, the unset cases could read a
    // weight written by an earlier case.
    kova::test::resetAppData();
    const WeightCase &c = GetParam();
    // Skipped for the unset cases: writing a default here would hide whether weightText() supplies
    // one itself.
    if (c.pounds)
        kovaUserDefaultStorage::updateUserWeight(*c.pounds);
    UserDefaultsExtension::saveIsUseMeters(c.metric);
    EXPECT_EQ(SettingsView::weightText(), c.text);
}

// One kilogram is about 2.2046 pounds. The default 160 lbs is 72.57 kg, shown as 73; 100.5 is
// exactly half way and goes up to 101; 73 kg is stored as 160.94 lbs, which reads as 161 and not
// as a truncated 160.
INSTANTIATE_TEST_SUITE_P(Settings, WeightText,
                         testing::Values(WeightCase{"UnsetIs160Pounds", std::nullopt, false, QStringLiteral("160 lbs")},
                                         WeightCase{"UnsetInKilograms", std::nullopt, true, QStringLiteral("73 kg")},
                                         WeightCase{"HalfAPoundRoundsUp", 100.5, false, QStringLiteral("101 lbs")},
                                         WeightCase{"SavedFrom73Kilograms", 160.94, false, QStringLiteral("161 lbs")}),
                         [](const testing::TestParamInfo<WeightCase> &info) { return std::string(info.param.name); });

// --- Rows per sign-in state ---

struct RowSpec
{
    // Position in the signed-in table. Signed out, section 0 has fewer rows, so these positions do
    // not carry over to that state.
    int section, row;
    QString title; // header title, row text, or the account row's class
    // Expected height of the row's rectangle in the table, compared as a double with the usual
    // small tolerance.
    double height;
    // True where an accessory view must exist. False demands that there is none, except on the
    // Private Account row, which the loop leaves out of that check.
    bool arrow;
};

// Covers the layout without an account: row counts, the sign-in cell and its height, the position
// of the second section and the absent footer.
TEST_F(SettingsScreenTest, SignedOutShowsTheSignInRowAndNoFooter)
{
    open();
    const QImage shot = ui.saveScreenshot(QStringLiteral("settings-signed-out"));
    EXPECT_EQ(screen->title(), QStringLiteral("Settings"));
    // An assertion and not an expectation, because the lines below index sections 0 to 2.
    ASSERT_EQ(table()->numberOfSections(), 3);
    EXPECT_EQ(table()->numberOfRowsInSection(0), 3);
    // Eight rows: the section header, Workout Options, Units, Clear Workout History, Reset App,
    // and the three permission rows.
    EXPECT_EQ(table()->numberOfRowsInSection(1), 8)
        << "the app options end with the Contacts, Location and Notifications rows";
    EXPECT_EQ(table()->numberOfRowsInSection(2), 5);
    // The cast gives null for a cell of another class, so this fails if the account place holds
    // the signed-in user's cell.
    EXPECT_NE(qobject_cast<SignInTableViewCell *>(cell(rowOfKind(SettingsRow::Kind::Account))), nullptr);
    EXPECT_DOUBLE_EQ(table()->rectForRowAtIndexPath(rowOfKind(SettingsRow::Kind::Account)).height(), 60);
    // The screen keeps its footer widget even when signed out. Two things are checked: the table
    // has no footer attached, and the kept widget is not visible.
    EXPECT_EQ(table()->tableFooterView(), nullptr);
    EXPECT_FALSE(screen->tableFooterView()->isVisible());

    // Tapping the row beside the button signs nobody in.
    const platform::ui::IndexPath signInRow = rowOfKind(SettingsRow::Kind::Account);
    ui.tapRow(table(), signInRow.section, signInRow.row, 8);
    EXPECT_FALSE(manager.isLoggedIn());
    // The sum is 44 for the bar, 65 for the header, 60 for the sign-in row and 94 for the weight
    // row, so the second section starts at y = 263 in the window. A changed row height moves this
    // and the pixel sampled below.
    EXPECT_EQ(table()->mapTo(&ui.window, table()->rectForRowAtIndexPath({1, 0}).topLeft().toPoint()).y(),
              44 + 65 + 60 + 94)
        << "the first section is header, sign-in, weight below the bar";
    // y = 272 lies 9 below the section's start at 263, inside the top part of its 65-high header
    // row.
    EXPECT_EQ(ui.pixelAt(shot, {160, 272}), QColor(242, 242, 242)) << "the grey gap above APP OPTIONS";
}

// The counterpart with an account: the photo, the order and height of the rows, their accessories
// and the footer. The picture and preferences are put in place before open(), so the first build
// of the rows already uses them.
TEST_F(SettingsScreenTest, SignedInShowsTheAccountRowsAndTheSignOutFooter)
{
    // Signs in and loads the user first, because loggedInUser() is dereferenced below to set the
    // picture address.
    signInAndLoad();
    UserDefaultsExtension::saveIsPublicAccount(false);
    // A red photo at the service.
    QImage photo(120, 120, QImage::Format_RGB32);
    // One flat colour, so scaling or cropping the photo leaves its middle exactly this colour and
    // the pixel checks can compare for equality.
    photo.fill(QColor(200, 30, 30));
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer must be open for writing before save() can put the PNG into it. PNG is lossless,
    // so the colour survives encoding.
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "PNG");
    apiService.enqueue(QStringLiteral("GET"), QStringLiteral("/photo.png"),
                       ScriptedAnswer::text(png, 200, QStringLiteral("image/png")));
    // The address points at the local service, so the request can be awaited there and answered
    // with the picture queued above.
    manager.loggedInUser()->setPictureURLStr(apiService.baseUrl() + QStringLiteral("/photo.png"));
    open();
    auto *userRow = qobject_cast<UserHeaderCell *>(cell(rowOfKind(SettingsRow::Kind::Account)));
    ASSERT_NE(userRow, nullptr);
    // Waits for the request first and for the picture second, so a failure tells apart a photo
    // that was not asked for and one that was not shown.
    ASSERT_TRUE(waitFor([&] { return !apiRequests(QStringLiteral("/photo.png")).isEmpty(); }));
    ASSERT_TRUE(waitFor([&] {
        const QImage shown = userRow->userHeaderPhotoImgView()->image().bitmap();
        // A non-null image is not proof enough, since something else may be shown until the photo
        // arrives; the centre pixel has to be the photo's red.
        return !shown.isNull() && shown.pixelColor(shown.width() / 2, shown.height() / 2) == QColor(200, 30, 30);
    }));
    const QImage shot = ui.saveScreenshot(QStringLiteral("settings-signed-in"));
    const QPoint photoCentre =
        userRow->userHeaderPhotoImgView()->mapTo(&ui.window, userRow->userHeaderPhotoImgView()->rect().center());
    // Samples the rendered window as well as the image view's data, so a photo that is loaded but
    // hidden or covered fails here.
    EXPECT_EQ(ui.pixelAt(shot, photoCentre), QColor(200, 30, 30)) << "the user's photo";
    const QPoint photoCorner =
        userRow->userHeaderPhotoImgView()->mapTo(&ui.window, userRow->userHeaderPhotoImgView()->rect().topLeft());
    // Two pixels in from the corner is still inside the view's square but outside a circle drawn
    // in it, so red there would mean the photo is not clipped.
    EXPECT_NE(ui.pixelAt(shot, photoCorner + QPoint(2, 2)), QColor(200, 30, 30)) << "the photo is a circle";
    // The order is part of the check: each entry must sit at exactly this section and row. The
    // last three rows of section 1 are left out here and have their own tests below.
    const std::vector<RowSpec> rows{
        {0, 0, QStringLiteral("Account"), 65, false},
        {0, 1, QStringLiteral("UserHeaderCell"), 80, false},
        {0, 2, QStringLiteral("EditWeightTableViewCell"), 94, false},
        {0, 3, QStringLiteral("View Profile"), 52, true},
        {0, 4, QStringLiteral("My Badges"), 52, true},
        {0, 5, QStringLiteral("Private Account"), 52, false},
        {1, 0, QStringLiteral("APP OPTIONS"), 65, false},
        {1, 1, QStringLiteral("Workout Options"), 52, true},
        {1, 2, QStringLiteral("Units"), 52, false},
        {1, 3, QStringLiteral("Clear Workout History"), 52, false},
        {1, 4, QStringLiteral("Reset App"), 52, false},
        {2, 0, QStringLiteral("SUPPORT"), 65, false},
        {2, 1, QStringLiteral("About Movara Network"), 52, true},
        {2, 2, QStringLiteral("Terms and Conditions"), 52, true},
        {2, 3, QStringLiteral("Get Other MOVARA Apps"), 52, true},
        {2, 4, QStringLiteral("Share Your Feedback"), 52, true},
    };
    // Header, account, weight, View Profile, My Badges and Private Account: three more than signed
    // out. Other tests use 6 and 3 to tell the two states apart.
    EXPECT_EQ(table()->numberOfRowsInSection(0), 6);
    for (const RowSpec &r : rows) {
        // Adds the title to failure messages, which would otherwise give the same source line for
        // 16 different rows.
        SCOPED_TRACE(r.title.toStdString());
        platform::ui::TableViewCell *c = cell(r.section, r.row);
        ASSERT_NE(c, nullptr);
        EXPECT_DOUBLE_EQ(table()->rectForRowAtIndexPath({r.section, r.row}).height(), r.height);
        // Header cells carry their text in a label of their own, not in textLabel(), so they are
        // checked here and skip the rest of the loop.
        if (auto *header = qobject_cast<SettingsHeaderTableViewCell *>(c)) {
            EXPECT_EQ(header->titleLabel()->text(), r.title);
            // The expected value is computed: hidden in section 0 and shown in the others.
            // isHidden() reads the widget's own flag and does not depend on whether its parents
            // are visible.
            EXPECT_EQ(header->seperatorView()->isHidden(), r.section == 0) << "top separator in sections 1 and 2";
            continue;
        }
        // The account and weight rows are named in the table by class, so their class is compared
        // and the text check is skipped.
        if (r.title.endsWith(QStringLiteral("Cell"))) {
            // className() includes any namespace, so moving one of these cells into a namespace
            // would change the string expected here.
            EXPECT_EQ(QString::fromLatin1(c->metaObject()->className()), r.title);
            continue;
        }
        EXPECT_EQ(c->textLabel()->text(), r.title);
        if (r.arrow) {
            EXPECT_NE(c->accessoryView(), nullptr);
        } else if (r.title != QStringLiteral("Private Account")) {
            // Private Account is exempt because that row carries a switch, which is looked up by
            // title after the loop.
            EXPECT_EQ(c->accessoryView(), nullptr);
        }
    }
    auto *user = qobject_cast<UserHeaderCell *>(cell(rowOfKind(SettingsRow::Kind::Account)));
    EXPECT_EQ(user->userNameLabel()->text(), manager.loggedInUser()->displayName());
    EXPECT_EQ(user->emailLabel()->text(), manager.userName());
    auto *privateSwitch = switchTitled(QStringLiteral("Private Account"));
    ASSERT_NE(privateSwitch, nullptr);
    EXPECT_TRUE(privateSwitch->isOn()) << "on when the account is not public";
    // Compares pointers: signed in, the table must carry the screen's own footer widget, the same
    // one that was detached in the signed-out test.
    EXPECT_EQ(table()->tableFooterView(), screen->tableFooterView());
    EXPECT_TRUE(screen->signOutButton()->isVisible());
}

// --- Units ---

TEST_F(SettingsScreenTest, UnitsTapStoresMetricAndTheWeightRowFollowsAtOnce)
{
    open();
    auto *units = qobject_cast<KovaUnitTableViewCell *>(cell(rowOfKind(SettingsRow::Kind::Units)));
    ASSERT_NE(units, nullptr);
    // Index 0 is the pounds side and index 1 the kilograms side; the button array used below has
    // the same order.
    EXPECT_EQ(units->unitSwitch()->currentSelectedIndex(), 0);
    auto *weight = qobject_cast<EditWeightTableViewCell *>(cell(rowOfKind(SettingsRow::Kind::Weight)));
    EXPECT_EQ(weight->weightLabel()->text(), QStringLiteral("160 lbs"));

    // value() gives null instead of reading out of range if the pill has fewer buttons, and the
    // assertion below reports that.
    platform::ui::Button *kg = units->unitSwitch()->buttonsArray().value(1);
    ASSERT_NE(kg, nullptr);
    ASSERT_TRUE(kova::test::pressAtItsPlace(kg));
    ui.settle();
    EXPECT_TRUE(UserDefaultsExtension::isUseMeters());
    // The cell is fetched again after the press, since changing the unit may rebuild the row. 160
    // lbs is 72.57 kg, so the row reads 73 kg.
    EXPECT_EQ(qobject_cast<EditWeightTableViewCell *>(cell(rowOfKind(SettingsRow::Kind::Weight)))->weightLabel()->text(), QStringLiteral("73 kg"));
    ui.saveScreenshot(QStringLiteral("settings-metric"));

    // Another part of the app changes the weight: the row shows it at the
    // next build, nothing kept.
    kovaUserDefaultStorage::updateUserWeight(200);
    // The preference was written behind the table's back; reloading builds the rows again, and
    // with them the weight text.
    table()->reloadData();
    ui.settle();
    // 200 lbs is 90.72 kg, rounded to 91.
    EXPECT_EQ(qobject_cast<EditWeightTableViewCell *>(cell(rowOfKind(SettingsRow::Kind::Weight)))->weightLabel()->text(), QStringLiteral("91 kg"));

    // Fetched anew because the reload above may have replaced the cell the earlier pointer refers
    // to.
    units = qobject_cast<KovaUnitTableViewCell *>(cell(rowOfKind(SettingsRow::Kind::Units)));
    ASSERT_TRUE(kova::test::pressAtItsPlace(units->unitSwitch()->buttonsArray().value(0)));
    ui.settle();
    EXPECT_FALSE(UserDefaultsExtension::isUseMeters());
    // Exactly 200 shows that the stored pounds were not touched by the change of unit: converting
    // the shown 91 kg back would give 200.6, displayed as 201.
    EXPECT_EQ(qobject_cast<EditWeightTableViewCell *>(cell(rowOfKind(SettingsRow::Kind::Weight)))->weightLabel()->text(), QStringLiteral("200 lbs"));
}

// The units pill is made once, in the trainer's colour of that moment; a
// trainer chosen since (in Workout Options, over this screen) colours it on
// the way back, as it colours the bar.
TEST_F(SettingsScreenTest, TheUnitsPillTakesTheColourOfATrainerChosenSince)
{
    // Must be set before open(), because the pill takes its first colour when it is made.
    TrainerManager::sharedManager().setCurrentTrainerType(0);
    open();
    const QColor first = trainerBarColor();
    TrainerManager::sharedManager().setCurrentTrainerType(2);
    const QColor chosen = trainerBarColor();
    // Guards the test itself: if both trainers had nearly the same colour, the last check would
    // pass without any recolouring. The bound of 30 here is well above the tolerance of 6 used
    // there.
    ASSERT_FALSE(kova::test::colorNear(first, chosen, 30)) << "two trainers of one colour show nothing";
    // Covering the screen and going back makes it appear a second time, which is the moment it has
    // to pick up the new colour. Without animation the change is complete after settle().
    ui.navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    ui.settle();
    ui.navigation->popViewControllerAnimated(false);
    ui.settle();

    auto *units = qobject_cast<KovaUnitTableViewCell *>(cell(rowOfKind(SettingsRow::Kind::Units)));
    ASSERT_NE(units, nullptr);
    // Button 0 is the selected one because the pounds side is in use, and the selected button is
    // the one filled with the trainer's colour.
    platform::ui::Button *selected = units->unitSwitch()->buttonsArray().value(0);
    ASSERT_TRUE(selected && selected->isSelected());
    const QImage shot = ui.saveScreenshot(QStringLiteral("settings-units-after-a-trainer-change"));
    const QRect place(selected->mapTo(&ui.window, QPoint()), selected->size());
    // Ten pixels in from the left edge at mid height, to meet the button's fill and not its text.
    const QPoint fill(place.left() + 10, place.center().y());
    EXPECT_TRUE(kova::test::colorNear(ui.pixelAt(shot, fill), chosen, 6)) << "the old trainer's colour";
}

// --- Sign-out ---

struct SignOutCase
{
    const char *name;
    // Applied after sign-in and after the screen has opened, so it affects the sign-out alone.
    bool online;
    // The push token of the device; an empty string stands for no token, in which case no request
    // to withdraw it may be sent.
    QString token;
    int unregisterStatus; // 0: no answer scripted (no request expected)
    // Expected result. The picture checks use it too, because the cached pictures must go exactly
    // when the session does.
    bool signedOut;
};

// Uses WithParamInterface because the base fixture already derives from testing::Test;
// TestWithParam would bring in a second Test base.
class SignOut : public SettingsScreenTest, public testing::WithParamInterface<SignOutCase>
{
protected:
    // A picture of the session (an avatar, a friends-only post's picture),
    // held in memory and on disk as the image views leave it.
    QUrl loadSessionPicture()
    {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(QColor(20, 140, 60));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        // Queued before the load starts, so that the answer is ready when the request arrives.
        apiService.enqueue(QStringLiteral("GET"), QStringLiteral("/friends-only.png"),
                           ScriptedAnswer::text(png, 200, QStringLiteral("image/png")));
        const QUrl url(apiService.baseUrl() + QStringLiteral("/friends-only.png"));
        bool loaded = false;
        // A failed load delivers a null image and leaves the flag false, so the wait below fails
        // instead of returning an address that was not cached.
        pictures().load(url, [&](const platform::ui::Image &image, const auto &) { loaded = !image.isNull(); });
        EXPECT_TRUE(waitFor([&] { return loaded; }));
        return url;
    }
    // The shared loader holds the memory and disk caches that a sign-out must clear; a loader made
    // here could not show that.
    static platform::ui::RemoteImageLoader &pictures() { return platform::ui::RemoteImageLoader::shared(); }
};

// Runs the sign-out from the footer button to its end. The outcomes differ in whether the
// withdrawal is sent, whether the session ends and which alert is left.
TEST_P(SignOut, ConfirmedSignOutWithdrawsThePushTokenFirstWhenThereIsOne)
{
    const SignOutCase &c = GetParam();
    signInAndLoad();
    PushToken::setDeviceToken(c.token);
    const QUrl picture = loadSessionPicture();
    // Both caches must hold the picture beforehand, or the later checks that it is gone would pass
    // without anything having been removed.
    ASSERT_FALSE(pictures().cachedImage(picture).isNull());
    ASSERT_TRUE(QFileInfo::exists(pictures().diskCacheFilePath(picture)));
    const QString unregister = QStringLiteral("/secure_notification/unregisterIosForApp");
    // Zero queues nothing, matching the cases where no withdrawal may be sent; otherwise the value
    // is the HTTP status of the answer.
    if (c.unregisterStatus)
        apiService.enqueue(QStringLiteral("POST"), unregister, ScriptedAnswer::json(kSuccess, c.unregisterStatus));
    open();
    // Drops what the sign-in, the picture and the opening screen requested, leaving the record to
    // the sign-out.
    apiService.clearRequests();
    platform::Reachability::setOverride(c.online ? platform::Reachability::ReachableViaWiFi
                                                 : platform::Reachability::NotReachable);

    table()->setContentOffset(table()->maximumContentOffset()); // scrolled down to the footer
    ui.settle();
    ASSERT_TRUE(kova::test::pressAtItsPlace(screen->signOutButton()));
    ui.settle();
    // alertTexts() gives one entry per alert as title, a bar, and message. Comparing the whole
    // list also shows that no second alert is open.
    ASSERT_EQ(ui.alertTexts(), QStringList{QStringLiteral("Are you sure?|Your data will no longer be synced, and you "
                                                          "will not be able to see your Buddies.")});
    // One case is enough for the picture, since the question looks the same in all four.
    if (QString(c.name) == QStringLiteral("WithATokenAfterA500")) {
        const QImage shot = ui.saveScreenshot(QStringLiteral("settings-sign-out-alert"));
        // The two points share a height, one in the middle and one near the left edge, so a
        // difference means something is drawn over the middle.
        EXPECT_NE(ui.pixelAt(shot, {160, 284}), ui.pixelAt(shot, {5, 284})) << "the alert over the dimmed screen";
    }
    ui.tapAlertButton(QStringLiteral("Sign out"));
    // Ends on either outcome. Offline, the session stays and the alert appears, so waiting for the
    // sign-out alone would run into the time limit.
    ASSERT_TRUE(waitFor([&] { return !manager.isLoggedIn() || !ui.alertTexts().isEmpty(); }));

    EXPECT_EQ(!manager.isLoggedIn(), c.signedOut);
    // The session's pictures go with it, from memory and from disk.
    EXPECT_EQ(pictures().cachedImage(picture).isNull(), c.signedOut);
    // Negated compared with the line above because this asks whether the file exists, not whether
    // it is gone.
    EXPECT_EQ(QFileInfo::exists(pictures().diskCacheFilePath(picture)), !c.signedOut);
    const QList<kova::test::RecordedRequest> sent = apiRequests(unregister);
    if (c.unregisterStatus) {
        ASSERT_EQ(sent.size(), 1);
        // An unreadable body falls back to an empty map and thus an empty string, which does not
        // equal the token, so it fails here without crashing.
        EXPECT_EQ(platform::Json::parse(sent[0].body).value_or(QVariant()).toMap().value(QStringLiteral("registrationId")).toString(),
                  c.token);
    } else {
        EXPECT_TRUE(sent.isEmpty());
    }
    if (c.online) {
        EXPECT_TRUE(ui.alertTexts().isEmpty());
        // The drop from six rows to three shows that the table was reloaded, and not just that the
        // session ended.
        EXPECT_EQ(table()->numberOfRowsInSection(0), 3) << "reloaded signed out";
        EXPECT_EQ(table()->tableFooterView(), nullptr);
    } else {
        EXPECT_EQ(ui.alertTexts(),
                  QStringList{QStringLiteral("Cannot Sign Out|You cannot sign out while you are not connected to the "
                                             "internet.  Please try again when you have internet access.")});
    }
}

// The 500 case is the notable one: a failed withdrawal must not keep the user signed in. Offline
// keeps the session and sends no request even though a token exists.
INSTANTIATE_TEST_SUITE_P(
    Settings, SignOut,
    testing::Values(SignOutCase{"Offline", false, QStringLiteral("ab12"), 0, false},
                    SignOutCase{"WithAToken", true, QStringLiteral("ab12"), 200, true},
                    SignOutCase{"WithATokenAfterA500", true, QStringLiteral("ab12"), 500, true},
                    SignOutCase{"WithoutAToken", true, QString(), 0, true}),
    [](const testing::TestParamInfo<SignOutCase> &info) { return std::string(info.param.name); });

// Signing out at the end of the list takes the account rows and the footer
// away: the list comes back to its new end instead of showing empty space.
TEST_F(SettingsScreenTest, SigningOutAtTheEndOfTheListLeavesItsRowsInSight)
{
    signInAndLoad();
    // Without a token the sign-out makes no withdrawal request, so no answer has to be queued and
    // the test is about scrolling alone.
    PushToken::setDeviceToken(QString());
    open();
    platform::ui::TableView *list = table();
    list->setContentOffset(list->maximumContentOffset());
    ui.settle();
    // If the signed-in list fitted on the screen, the offset would be 0 and the checks after the
    // sign-out could not fail.
    ASSERT_GT(list->contentOffset().y(), 0) << "the signed-in list is longer than the screen";
    ASSERT_TRUE(kova::test::pressAtItsPlace(screen->signOutButton()));
    ui.settle();
    ui.tapAlertButton(QStringLiteral("Sign out"));
    ASSERT_TRUE(waitFor([&] { return !manager.isLoggedIn(); }));

    EXPECT_EQ(list->numberOfRowsInSection(0), 3) << "reloaded signed out";
    // maximumContentOffset() is read after the reload, so it belongs to the shorter list; an
    // offset left over from the longer one would exceed it.
    EXPECT_LE(list->contentOffset().y(), list->maximumContentOffset().y()) << "scrolled past the list's end";
    const QRectF lastRow = list->rectForRowAtIndexPath({2, list->numberOfRowsInSection(2) - 1});
    // The row's rectangle is in content coordinates. Subtracting the scroll offset gives its place
    // in the view, which must end within the view's height.
    EXPECT_LE(lastRow.bottom() - list->contentOffset().y(), list->height()) << "the last row is out of sight below";
    const QImage shot = ui.saveScreenshot(QStringLiteral("settings-signed-out-at-the-end"));
    // The screen's bottom shows a row, not the empty grouped background.
    const QPoint nearBottom = list->mapTo(&ui.window, QPoint(270, list->height() - 30));
    // Complements the arithmetic above with the drawn result: rows are white and the grouped
    // background is grey.
    EXPECT_EQ(ui.pixelAt(shot, nearBottom), QColor(Qt::white)) << "empty space below the last row";
}

// Calls clearLoginData() directly, because signed out there is no visible button leading to it. It
// must return quietly, with no alert and no request.
TEST_F(SettingsScreenTest, SignOutStepsDoNothingWhenSignedOut)
{
    open();
    screen->clearLoginData();
    ui.settle();
    EXPECT_TRUE(ui.alertTexts().isEmpty());
    EXPECT_TRUE(apiService.requests().isEmpty());
}

// --- Sign-in ---

class SignIn : public SettingsScreenTest, public testing::WithParamInterface<bool>
{
};

// The parameter says whether the sign-in succeeds; the rows and footer must match that outcome.
TEST_P(SignIn, TheButtonSignsInAndTheTableAndFooterFollowTheOutcome)
{
    const bool succeeds = GetParam();
    // The sign-in handler is replaced before the button is pressed, so the client reports a
    // cancelled login. The success case keeps the client's own handler.
    if (!succeeds) {
        factory->lastClient->onSignIn = [](auto completion) {
            const platform::Error cancelled =
                movaratolvern::MTError::error(movaratolvern::MTErrorCode::loginCanceled, QStringLiteral("Tolvern login canceled"));
            // The completion and the error are captured by copy, since the posted call may run
            // after this handler has returned.
            platform::Dispatch::runOnMainThread([completion, cancelled] { completion(nullptr, cancelled); });
        };
    }
    open();
    auto *row = qobject_cast<SignInTableViewCell *>(cell(rowOfKind(SettingsRow::Kind::Account)));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(kova::test::pressAtItsPlace(row->signBtn()));
    // On success the token alone is not enough: the user must be loaded too, as the account rows
    // are built from it.
    ASSERT_TRUE(waitFor([&] { return manager.isLoggedIn() == succeeds && (!succeeds || manager.loggedInUser()); }));
    // The result is deliberately not asserted: if the table does not follow in time, the
    // expectation below reports the actual row count.
    kova::test::waitUntil([&] { return table()->numberOfRowsInSection(0) == (succeeds ? 6 : 3); });
    ui.settle();

    EXPECT_EQ(table()->numberOfRowsInSection(0), succeeds ? 6 : 3);
    EXPECT_EQ(table()->tableFooterView(), succeeds ? screen->tableFooterView() : nullptr);
}

// Bool() runs the test once with false and once with true.
INSTANTIATE_TEST_SUITE_P(Settings, SignIn, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) {
                             // Replaces the default index in the test's name with the outcome.
                             return std::string(info.param ? "Success" : "Failure");
                         });

// --- Account pages ---

TEST_F(SettingsScreenTest, DeleteAccountOpensTheClaimPageWithoutWaitingAndViewProfileOpensTheProfile)
{
    signInAndLoad();
    open();
    tapRow(QStringLiteral("View Profile"));
    ASSERT_EQ(ui.alertTexts(),
              QStringList{QStringLiteral("View profile|You are about to redirect to a browser and view your profile.")});
    // The browser opens only after this answer; the list compared next also shows that nothing was
    // opened before it.
    ui.tapAlertButton(QStringLiteral("Yes"));
    ASSERT_EQ(urls->opened, QList<QUrl>{QUrl(QStringLiteral("https://www.kova.example/my_profile"))});

    // The withdrawal's answer is held, so the page is seen to open before it.
    ScriptedAnswer withdrawn = ScriptedAnswer::json(kSuccess);
    // Keeps the answer back until releaseHeld(), leaving time to check that the claim page is
    // already open while the user is still signed in.
    withdrawn.hold = true;
    apiService.enqueue(QStringLiteral("POST"), QStringLiteral("/secure_notification/unregisterIosForApp"), withdrawn);
    // A token is needed for the sign-out to send the withdrawal whose answer is being held.
    PushToken::setDeviceToken(QStringLiteral("ab12"));
    // "Delete my account" sits in the footer under Sign Out.
    table()->setContentOffset(table()->maximumContentOffset());
    ui.settle();
    // Found by its title among the footer's buttons and left null if none matches.
    platform::ui::Button *deleteButton = nullptr;
    for (auto *button : screen->tableFooterView()->findChildren<platform::ui::Button *>())
        if (button->currentTitle() == QStringLiteral("Delete my account"))
            deleteButton = button;
    ASSERT_NE(deleteButton, nullptr) << "no way to delete the account";
    ASSERT_TRUE(deleteButton->isVisible());
    const QRect signOut = screen->signOutButton()->geometry();
    // Both rectangles are relative to the parent widget, so the comparison holds as long as the
    // two buttons share one.
    EXPECT_GE(deleteButton->geometry().top(), signOut.bottom()) << "under Sign Out";
    EXPECT_EQ(deleteButton->geometry().center().x(), signOut.center().x());
    const QImage footer = ui.saveScreenshot(QStringLiteral("settings-footer"));
    const QPoint inWindow = deleteButton->mapTo(&ui.window, deleteButton->rect().center());
    // Screenshots are in device pixels and widget positions in logical ones, so the point is
    // scaled: at a ratio of 2, (100, 200) becomes (200, 400).
    EXPECT_TRUE(footer.rect().contains(inWindow * int(footer.devicePixelRatio()))) << "on screen";
    // childAt() returns the topmost widget at the point, so an overlay on the button would be
    // found instead. A child of the button is accepted, as it belongs to the control.
    QWidget *hit = ui.window.childAt(inWindow);
    ASSERT_TRUE(hit == deleteButton || deleteButton->isAncestorOf(hit)) << "something covers the control";
    // The click goes to the widget that was hit, with the point converted to its own coordinates,
    // as a real click would be delivered.
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&ui.window, inWindow));
    ui.settle();
    ASSERT_EQ(ui.alertTexts(), QStringList{QStringLiteral("Delete my account|You are about to delete your account, "
                                                          "if you want to continue you will be logged out")});
    ui.tapAlertButton(QStringLiteral("Yes"));
    // The profile page opened earlier is entry 0, so the claim page is the second entry.
    ASSERT_EQ(urls->opened.size(), 2);
    EXPECT_EQ(urls->opened[1], QUrl(QStringLiteral("https://www.kova.example/claim?q=del")));
    EXPECT_TRUE(manager.isLoggedIn()) << "the page opened before the withdrawal answered";
    // Released until the answer is through: the request may not be held yet.
    EXPECT_TRUE(waitFor([&] {
        // Releasing inside the condition repeats it on each poll, which also catches a request
        // that arrives after the first release.
        apiService.releaseHeld();
        return !manager.isLoggedIn();
    }));
}

// The View Profile row asks first; answered either way, the row comes back
// unselected, as every row does once what it opened is over (a row left
// selected reads as a second current row beside the keyboard's).
class ViewProfileAnswer : public SettingsScreenTest, public ::testing::WithParamInterface<const char *>
{
};

// The parameter is the title of the alert button to press.
TEST_P(ViewProfileAnswer, LeavesTheRowUnselected)
{
    signInAndLoad();
    open();
    tapRow(QStringLiteral("View Profile"));
    // An assertion, because pressing a button needs exactly one alert to be open.
    ASSERT_EQ(ui.alertTexts().size(), 1);
    ui.tapAlertButton(QString::fromUtf8(GetParam()));
    ui.settle();
    EXPECT_FALSE(table()->indexPathForSelectedRow().has_value());
}

// No name generator is given, so the tests are numbered: 0 is "No" and 1 is "Yes".
INSTANTIATE_TEST_SUITE_P(Answers, ViewProfileAnswer, ::testing::Values("No", "Yes"));

// --- Contacts access ---

// The desktop has no system settings page for the app: the answer to the
// app's contacts prompt is shown and changed here, a refusal included.
TEST_F(SettingsScreenTest, TheContactsRowShowsAndChangesTheKeptAnswer)
{
    using platform::contacts::AccessState;
    namespace AddressBook = platform::contacts::AddressBook;
    // Written before open(), so the row's first state has to come from the kept preference and not
    // from a prompt.
    platform::UserDefaults::standard().setInteger(qint64(AccessState::Denied), AddressBook::kAccessPreferenceKey);
    open();
    // The switch is looked up at each step: the screenshot's keyboard check
    // rebuilds the rows, and a kept pointer would be a deleted widget.
    const auto contactsSwitch = [&] { return switchTitled(QStringLiteral("Contacts")); };
    ASSERT_NE(contactsSwitch(), nullptr) << "no contacts row";
    EXPECT_FALSE(contactsSwitch()->isOn()) << "refused";

    const auto tapSwitch = [&] {
        // An ASSERT inside a lambda leaves only the lambda; the test goes on, and the expectations
        // after each call show the effect.
        ASSERT_NE(contactsSwitch(), nullptr);
        ASSERT_TRUE(kova::test::pressAtItsPlace(contactsSwitch()));
        ui.settle();
    };
    tapSwitch();
    EXPECT_TRUE(contactsSwitch()->isOn());
    // Reads the state back through the address book, so the switch must change the kept answer and
    // not merely its own appearance.
    EXPECT_EQ(AddressBook::accessState(), AccessState::Granted);
    ui.saveScreenshot(QStringLiteral("settings-contacts-access"));
    // The second press goes the other way: a granted access can be withdrawn here as well.
    tapSwitch();
    EXPECT_FALSE(contactsSwitch()->isOn());
    EXPECT_EQ(AddressBook::accessState(), AccessState::Denied);
}

// --- Location and notifications ---

// The permissions a phone's system settings hold: each row shows what the
// platform reports and, pressed, changes it both ways.
struct PermissionRowCase
{
    // Used both in the test's name and in the screenshot's file name.
    const char *name;
    // Title of the row, by which its switch is found.
    QString title;
    // Puts the platform's permission into the state before the screen opens, without going through
    // the row.
    std::function<void(bool on)> setPlatform;
    // Reads the platform's state directly, so the switch and the permission are checked
    // separately.
    std::function<bool()> platformOn;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it, a failure would print the struct's raw bytes, as std::function members have
// no readable form.
void PrintTo(const PermissionRowCase &c, std::ostream *os)
{
    *os << c.name;
}

class PermissionRow : public SettingsScreenTest, public ::testing::WithParamInterface<PermissionRowCase>
{
};

// Starts from off and presses twice, so both directions are covered: off to on, then on to off.
TEST_P(PermissionRow, ShowsAndChangesWhatThePlatformReports)
{
    const PermissionRowCase &c = GetParam();
    // Set before open(), because the first check is that the row shows the state it finds.
    c.setPlatform(false);
    open();
    // The row's switch, looked up afresh: a row scrolled out of sight and
    // back (as the keyboard check over the screenshot does) is rebuilt.
    const auto rowSwitch = [&] { return switchTitled(c.title); };
    auto *toggle = rowSwitch();
    ASSERT_NE(toggle, nullptr) << "no row " << c.title.toStdString() << " with a switch";
    EXPECT_FALSE(toggle->isOn());

    ASSERT_TRUE(kova::test::pressAtItsPlace(toggle));
    ui.settle();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(c.platformOn());
    ui.saveScreenshot(QStringLiteral("settings-permission-%1").arg(QString::fromLatin1(c.name)));
    // The screenshot above may have rebuilt the row, so the earlier pointer must not be used
    // again.
    toggle = rowSwitch();
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(kova::test::pressAtItsPlace(toggle));
    ui.settle();
    EXPECT_FALSE(rowSwitch()->isOn());
    EXPECT_FALSE(c.platformOn());
    // Both permissions live outside the fixture and would carry over into later tests, so both are
    // reset whichever row was tested.
    platform::LocationAuthorization::reset();
    platform::NotificationAuthorization::shared().reset();
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PermissionRow,
    ::testing::Values(
        PermissionRowCase{"Location", QStringLiteral("Location"),
                          [](bool on) {
                              // On means the authorizedAlways status and off means denied; the
                              // reading function below accepts only authorizedAlways as on.
                              platform::LocationAuthorization::setStatus(
                                  on ? platform::LocationAuthorizationStatus::authorizedAlways
                                     : platform::LocationAuthorizationStatus::denied);
                          },
                          [] {
                              return platform::LocationAuthorization::status()
                                     == platform::LocationAuthorizationStatus::authorizedAlways;
                          }},
        PermissionRowCase{"Notifications", QStringLiteral("Notifications"),
                          [](bool on) {
                              // Allowed options are a set of flags: 0 is off and the full set is
                              // on.
                              platform::NotificationAuthorization::shared().setAllowedOptions(
                                  on ? platform::NotificationAuthorization::kAllOptions : 0);
                          },
                          [] {
                              // Compares with the full set, so a partly allowed state would count
                              // as off.
                              return platform::NotificationAuthorization::shared().allowedOptions()
                                     == platform::NotificationAuthorization::kAllOptions;
                          }}),
    [](const auto &info) { return std::string(info.param.name); });

// --- Private account ---

struct PrivateCase
{
    const char *name;
    std::optional<QVariantMap> answer; // nullopt: the connection drops
    // True if the account must end up private. It is the expected switch state and the opposite of
    // the stored public flag.
    bool stored;
    // Expected alert as title, a bar, and message; empty means that no alert may be open.
    QString alert;
};

class PrivateAccount : public SettingsScreenTest, public testing::WithParamInterface<PrivateCase>
{
};

// Follows one press of the switch through the request, the waiting overlay and the answer, and
// checks that flag, switch and alert agree at the end.
TEST_P(PrivateAccount, TheSwitchAsksTheServiceAndOnlySuccessChangesTheFlag)
{
    const PrivateCase &c = GetParam();
    signInAndLoad();
    // Starts public, so the press asks for private and the request must carry isPublic = false.
    UserDefaultsExtension::saveIsPublicAccount(true);
    if (c.answer) {
        // Held until the overlay has been seen.
        ScriptedAnswer answer = ScriptedAnswer::json(*c.answer);
        answer.hold = true;
        apiService.enqueue(QStringLiteral("POST"), UserNetworkHelper::kSetProfilePublicPath, answer);
    } else
        apiService.setFaults([](const kova::test::RecordedRequest &request) {
            // The fault is limited to this path; other requests of the open screen are handled as
            // usual.
            return request.path == UserNetworkHelper::kSetProfilePublicPath
                       ? kova::test::LocalService::Fault::DropBeforeHandling
                       : kova::test::LocalService::Fault::None;
        });
    open();
    apiService.clearRequests();
    {
        // Looked up after the screen is open, as the row's place depends on the sign-in state.
        const platform::ui::IndexPath place = rowTitled(QStringLiteral("Private Account"));
        ui.tapSwitch(table(), place.section, place.row);
    }
    if (c.answer) {
        // The answer is held: the overlay is up meanwhile.
        ASSERT_TRUE(kova::test::waitUntil(
            [&] { return !apiRequests(UserNetworkHelper::kSetProfilePublicPath).isEmpty(); }));
        // Checked once the request has arrived: the answer is held at that point, so the overlay
        // cannot have been closed by it yet.
        ASSERT_NE(WaitView::overlay(), nullptr);
        QStringList overlayTexts;
        for (const QLabel *label : WaitView::overlay()->findChildren<QLabel *>())
            overlayTexts << label->text();
        EXPECT_TRUE(overlayTexts.contains(QStringLiteral("Changing Status...")))
            << overlayTexts.join(u'|').toStdString();
        // The held answer must be let go here, or the wait below would not see the overlay close.
        apiService.releaseHeld();
    }
    // The count of open waits must return to zero in the failing cases as well, or the overlay
    // would go on blocking the screen.
    ASSERT_TRUE(waitFor([&] { return WaitView::waitCount() == 0; }));

    // A dropped connection is retried by the network layer; each try asks
    // the same.
    const auto sent = apiRequests(UserNetworkHelper::kSetProfilePublicPath);
    // No exact count is expected, unlike in the other suites, because a dropped connection may
    // lead to several tries.
    ASSERT_FALSE(sent.isEmpty());
    const QVariantMap body = platform::Json::parse(sent[0].body).value_or(QVariant()).toMap();
    EXPECT_EQ(body.value(QStringLiteral("isPublic")).toBool(), false);
    EXPECT_EQ(body.value(QStringLiteral("apiVersion")).toInt(), 3);
    // On success stored is true, so the public flag must be false and the switch on. After a
    // refusal or a drop the flag is still true and the switch must return to off.
    EXPECT_EQ(UserDefaultsExtension::isPublicAccount(), !c.stored);
    auto *privateSwitch = switchTitled(QStringLiteral("Private Account"));
    EXPECT_EQ(privateSwitch->isOn(), c.stored) << "the switch shows the stored flag";
    if (c.alert.isEmpty()) {
        EXPECT_TRUE(ui.alertTexts().isEmpty());
    } else {
        EXPECT_EQ(ui.alertTexts(), QStringList{c.alert});
    }
}

// The two failures differ in the alert's title: an answer that says no is a service problem, while
// a connection without an answer is a network problem.
INSTANTIATE_TEST_SUITE_P(
    Settings, PrivateAccount,
    testing::Values(PrivateCase{"Success", kSuccess, true, QString()},
                    PrivateCase{"ServiceRefusal", kRefused, false,
                                QStringLiteral("Service Problem|Cannot set profile public or private. Please try "
                                               "again later.")},
                    PrivateCase{"TransportFailure", std::nullopt, false,
                                QStringLiteral("Network Problem|Cannot set profile public or private. Please try "
                                               "again later.")}),
    [](const testing::TestParamInfo<PrivateCase> &info) { return std::string(info.param.name); });

// --- Clear history ---

struct ClearCase
{
    const char *name;
    bool signedIn;
    // Matters for a signed-in user alone; the signed-out case clears locally without asking the
    // service.
    bool online;
    std::optional<QVariantMap> answer; // signed in online: nullopt is a 500
    // Whether the two logs added at the start must be gone; the expected number of announcements
    // follows from it.
    bool deleted;
    QString alert;
};

class ClearHistory : public SettingsScreenTest, public testing::WithParamInterface<ClearCase>
{
};

// One flow for five cases. Signed out it deletes at once, offline it refuses, and signed in online
// the service's answer decides.
TEST_P(ClearHistory, DeletesAsTheServiceAllowsAndTheResetAloneAnnouncesIt)
{
    const ClearCase &c = GetParam();
    if (c.signedIn)
        signInAndLoad();
    addLogs(2);
    const QString deletePath = WorkoutNetworkHelper::kDeleteAllPath;
    // An answer is queued just for the case that sends a request. A missing answer value turns
    // into a 500, which the screen has to treat as a network failure.
    if (c.signedIn && c.online)
        apiService.enqueue(QStringLiteral("POST"), deletePath,
                           c.answer ? ScriptedAnswer::json(*c.answer) : ScriptedAnswer::json(kRefused, 500));
    open();
    apiService.clearRequests();
    // Set back after the logs were added and the screen opened, so that later counts come from the
    // clearing.
    workoutsChanged = 0;
    platform::Reachability::setOverride(c.online ? platform::Reachability::ReachableViaWiFi
                                                 : platform::Reachability::NotReachable);

    // The counter belongs to a shared object and keeps growing, so the test compares the
    // difference and not the value.
    const int cancelsBefore = platform::LocalNotificationCenter::shared().cancelAllCount();
    tapRow(QStringLiteral("Clear Workout History"));
    platform::ui::ActionSheet *sheet = visibleSheet();
    ASSERT_NE(sheet, nullptr);
    // The wording depends on the sign-in and not on the connection: the offline case also mentions
    // the cloud, although nothing will be deleted there.
    EXPECT_EQ(sheet->title(), c.signedIn ? QStringLiteral("Clear workout history? Just so you know, by doing this, "
                                                          "workouts stored in the cloud will be deleted too.")
                                         : QStringLiteral("Clear workout history?"));
    if (QString(c.name) == QStringLiteral("SignedOut"))
        ui.saveScreenshot(QStringLiteral("settings-clear-history-sheet"));
    chooseInSheet(QStringLiteral("Clear history"));
    // A deletion announces itself and a refusal raises an alert, so one of the two ends the wait
    // in each case.
    ASSERT_TRUE(waitFor([&] { return workoutsChanged > 0 || !ui.alertTexts().isEmpty(); }));

    // Expected in all five cases, including those where the logs are kept.
    EXPECT_EQ(platform::LocalNotificationCenter::shared().cancelAllCount(), cancelsBefore + 1)
        << "the local notifications are cancelled";
    // Two logs were added, so a refused or failed clear must leave both; a partial deletion fails
    // here.
    EXPECT_EQ(logCount(), c.deleted ? 0 : 2);
    EXPECT_EQ(workoutsChanged, c.deleted ? 1 : 0) << "one notification, after the deletion";
    const auto sent = apiRequests(deletePath);
    if (c.signedIn && c.online) {
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(platform::Json::parse(sent[0].body).value_or(QVariant()).toMap().value(QStringLiteral("apiVersion")).toInt(), 3);
    } else {
        EXPECT_TRUE(sent.isEmpty());
    }
    if (c.alert.isEmpty()) {
        EXPECT_TRUE(ui.alertTexts().isEmpty());
    } else {
        EXPECT_EQ(ui.alertTexts(), QStringList{c.alert});
    }
    EXPECT_FALSE(table()->indexPathForSelectedRow().has_value());
}

// SignedInOffline and Failure both have no answer value but differ in the connection: the first
// sends no request, the second gets a 500.
INSTANTIATE_TEST_SUITE_P(
    Settings, ClearHistory,
    testing::Values(
        ClearCase{"SignedOut", false, true, std::nullopt, true, QString()},
        ClearCase{"SignedInOffline", true, false, std::nullopt, false,
                  QStringLiteral("Cannot reset|You have set the app to sync your data, and you are not connected to "
                                 "the internet.  Your workouts will not be reset.")},
        ClearCase{"Refusal", true, true, kRefused, false,
                  QStringLiteral("Service Problem|Cannot clear workout history. Please try again later.")},
        ClearCase{"Failure", true, true, std::nullopt, false,
                  QStringLiteral("Network Problem|Cannot clear workout history. Please try again later.")},
        ClearCase{"Success", true, true, kSuccess, true, QString()}),
    [](const testing::TestParamInfo<ClearCase> &info) { return std::string(info.param.name); });

// B ran on this machine and has not synced; A signs in and clears the
// history. Once A's server has agreed, A's runs go, and the run made while
// nobody was signed in; B's unsent run, which no server holds, stays on the
// device for B. Signed out, a clear takes every run on the device, B's too.
TEST_F(SettingsScreenTest, ClearHistoryLeavesAnotherAccountsRuns)
{
    auto store = WorkoutLogDBManager::sharedManager();
    // Saved a second time after the status is set, so that the status reaches the store.
    const auto runOfIndex = [&](qint32 index) {
        auto log = store->newAndSaveWorkoutLogByIndex(index);
        log->setWorkoutStatus(2);
        store->saveWorkoutLog(log);
        return log;
    };
    // Caching a token for B makes B the current account for the next run, without going through
    // the sign-in button.
    kova::test::MovaraTolvern::cacheToken(
        kova::test::MTToken::fromJsonObject(signOn.issueToken(QStringLiteral("b@example.com"))));
    const auto bs = runOfIndex(0);
    // Takes the result of both log-outs in this test.
    kova::test::Outcomes signedOut;
    manager.logoutWithCompletion(signedOut.completion());
    // Created between the two accounts, so it belongs to nobody.
    runOfIndex(1);
    signInAndLoad();
    runOfIndex(2);
    apiService.enqueue(QStringLiteral("POST"), WorkoutNetworkHelper::kDeleteAllPath, ScriptedAnswer::json(kSuccess));
    open();
    workoutsChanged = 0;

    tapRow(QStringLiteral("Clear Workout History"));
    chooseInSheet(QStringLiteral("Clear history"));
    ASSERT_TRUE(waitFor([&] { return workoutsChanged > 0 || !ui.alertTexts().isEmpty(); }));
    EXPECT_TRUE(ui.alertTexts().isEmpty());
    // Three runs exist before the clear: B's, nobody's and A's. The last two go, leaving one.
    EXPECT_EQ(logCount(), 1);
    EXPECT_TRUE(store->getAllWorkoutLogs().value(0) == bs) << "B's run stays";
    // The remaining run must still be recorded as B's, or it could later be taken for another
    // account's.
    EXPECT_EQ(WorkoutLogAccounts::accountOf(*bs), QStringLiteral("b@example.com"));

    manager.logoutWithCompletion(signedOut.completion());
    // Two runs are on the device now, B's and this new one, so the final count of 0 shows that B's
    // went too.
    runOfIndex(3);
    workoutsChanged = 0;
    tapRow(QStringLiteral("Clear Workout History"));
    chooseInSheet(QStringLiteral("Clear history"));
    ASSERT_TRUE(waitFor([&] { return workoutsChanged > 0; }));
    EXPECT_EQ(logCount(), 0) << "signed out, the clear leaves no run for the next person at the machine";
}

// Cancel must leave notifications, logs and announcements alone. The Reset App sheet is used
// because it would change the most.
TEST_F(SettingsScreenTest, CancellingASheetOnlyDeselectsAndReloads)
{
    addLogs(1);
    open();
    workoutsChanged = 0;
    tapRow(QStringLiteral("Reset App"));
    ASSERT_NE(visibleSheet(), nullptr);
    EXPECT_EQ(visibleSheet()->title(), QStringLiteral("Resetting the app?"));
    ui.saveScreenshot(QStringLiteral("settings-reset-sheet"));
    // Read with the sheet already open, so the comparison covers the choice itself.
    const int cancelsBefore = platform::LocalNotificationCenter::shared().cancelAllCount();
    chooseInSheet(QStringLiteral("Cancel"));
    EXPECT_EQ(platform::LocalNotificationCenter::shared().cancelAllCount(), cancelsBefore);
    EXPECT_EQ(logCount(), 1);
    EXPECT_EQ(workoutsChanged, 0);
    EXPECT_FALSE(table()->indexPathForSelectedRow().has_value());
}

// --- Reset App ---

TEST_F(SettingsScreenTest, ResetAppSignedInClearsLocalDataSignsOutAndAnnouncesOnce)
{
    // The values set up next all differ from what the reset leaves behind, so each later check can
    // tell a reset value from an untouched one.
    signInAndLoad();
    addLogs(2);
    kovaUserDefaultStorage::updateUserWeight(190);
    TrainerManager::sharedManager().setCurrentTrainerType(3);
    UserDefaultsExtension::saveIsUseMeters(true);
    UserDefaultsExtension::saveIsPublicAccount(false);
    PushToken::setDeviceToken(QStringLiteral("ab12"));
    apiService.enqueue(QStringLiteral("POST"), QStringLiteral("/secure_notification/unregisterIosForApp"),
                       ScriptedAnswer::json(kSuccess));
    const QString userId = manager.loggedInUser()->userId().toString();
    // Appending a character guarantees an id different from the user's own.
    const QString otherUser = userId + QStringLiteral("0");
    auto badges = BadgeDBManager::sharedManager();
    ASSERT_FALSE(badges->saveBadge(badges->createBadge(QStringLiteral("b1"), QStringLiteral("g"), userId)).has_value());
    // Same badge id as above but another user, so deleting by badge id instead of by user would
    // take this one too and fail the last check. saveBadge() returns an error if it fails, hence
    // the check for no value.
    ASSERT_FALSE(badges->saveBadge(badges->createBadge(QStringLiteral("b1"), QStringLiteral("g"), otherUser)).has_value());
    open();
    workoutsChanged = 0;

    tapRow(QStringLiteral("Reset App"));
    chooseInSheet(QStringLiteral("Reset app"));
    // The sign-out finishes last, after the withdrawal has been answered, so the local results can
    // be checked once it is through.
    ASSERT_TRUE(waitFor([&] { return !manager.isLoggedIn(); }));

    EXPECT_EQ(logCount(), 0);
    EXPECT_EQ(workoutsChanged, 1);
    EXPECT_FALSE(kovaUserDefaultStorage::hasSetUserWeight());
    EXPECT_EQ(TrainerManager::sharedManager().currentTrainerType(), 0);
    EXPECT_FALSE(UserDefaultsExtension::isUseMeters());
    // The reset leaves this preference as it was set above: it is not among the values put back to
    // a default.
    EXPECT_FALSE(UserDefaultsExtension::isPublicAccount()) << "the public flag stays";
    EXPECT_EQ(apiRequests(QStringLiteral("/secure_notification/unregisterIosForApp")).size(), 1);
    EXPECT_EQ(table()->numberOfRowsInSection(0), 3);
    EXPECT_TRUE(badges->allBadgesOfUser(userId).isEmpty()) << "the user's badges are cleared";
    EXPECT_EQ(badges->allBadgesOfUser(otherUser).size(), 1) << "only the user's";
}

// The Log and Workout tabs redraw on the announcement: it comes once, when
// the trainer and the units are back to their defaults.
TEST_F(SettingsScreenTest, ResetAppAnnouncesTheChangeOnceEverythingIsReset)
{
    addLogs(1);
    TrainerManager::sharedManager().setCurrentTrainerType(2);
    UserDefaultsExtension::saveIsUseMeters(true);
    open();
    // Cleared after the setup, so the list holds just the states recorded by announcements during
    // the reset.
    stateAtWorkoutsChanged.clear();
    tapRow(QStringLiteral("Reset App"));
    chooseInSheet(QStringLiteral("Reset app"));
    EXPECT_EQ(logCount(), 0);
    // A single entry proves two things at once: one announcement was made, and at that moment the
    // trainer was 0 and metric units were off. The extra parentheses keep the commas in the braces
    // from splitting the macro's arguments.
    EXPECT_EQ(stateAtWorkoutsChanged, (QList<SettingsAtAnnouncement>{{0, false}}));
}

TEST_F(SettingsScreenTest, ResetAppSignedOutResetsLocalDataWithoutAnyRequest)
{
    addLogs(1);
    kovaUserDefaultStorage::updateUserWeight(120);
    TrainerManager::sharedManager().setCurrentTrainerType(2);
    // The volume is lowered in the trainer settings and in the audio controller, so the test can
    // see the reset reach both.
    TrainerManager::sharedManager().setTrainerAudioVolume(0.3f);
    // Declared before the controller, so it is destroyed after it and outlives the players made
    // through it.
    kova::test::FakePlayerFactory players;
    auto audio = std::make_shared<AudioController>();
    audio->setSoundVolume(0.3f);
    kovaAppDelegate::shared().setAudCtrl(audio);
    // A shared_ptr runs its deleter even for a null pointer, so this acts as a scope guard.
    // Declared last, it runs first and removes the app delegate's reference before the controller
    // and the player factory go.
    const std::shared_ptr<void> dropAudio(nullptr, [](void *) { kovaAppDelegate::shared().setAudCtrl(nullptr); });
    open();
    apiService.clearRequests();
    workoutsChanged = 0;
    const int cancelsBefore = platform::LocalNotificationCenter::shared().cancelAllCount();
    tapRow(QStringLiteral("Reset App"));
    chooseInSheet(QStringLiteral("Reset app"));

    EXPECT_EQ(logCount(), 0);
    EXPECT_EQ(workoutsChanged, 1);
    // Back to the default from the 120 set above.
    EXPECT_EQ(SettingsView::weightText(), QStringLiteral("160 lbs"));
    EXPECT_EQ(TrainerManager::sharedManager().currentTrainerType(), 0);
    EXPECT_FLOAT_EQ(TrainerManager::sharedManager().trainerAudioVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio->getSoundVolume(), 1.0f) << "the reset volume reaches the audio controller";
    EXPECT_EQ(platform::LocalNotificationCenter::shared().cancelAllCount(), cancelsBefore + 1);
    // Looks at the whole record and not at one path: signed out, the reset must not contact the
    // service.
    EXPECT_TRUE(apiService.requests().isEmpty());
    EXPECT_TRUE(ui.alertTexts().isEmpty());
}

// Shows that the steps are independent: the sign-out is refused without a connection, while the
// local data is still reset and announced.
TEST_F(SettingsScreenTest, ResetAppOfflineWarnsThenResetsTheRestAndStaysSignedIn)
{
    signInAndLoad();
    addLogs(1);
    open();
    workoutsChanged = 0;
    // Set after the sign-in and the opening, which still see a connection.
    platform::Reachability::setOverride(platform::Reachability::NotReachable);
    tapRow(QStringLiteral("Reset App"));
    chooseInSheet(QStringLiteral("Reset app"));
    EXPECT_EQ(ui.alertTexts(), QStringList{QStringLiteral("Cannot Sign Out|You cannot sign out while you are not "
                                                          "connected to the internet.  Please try again when you "
                                                          "have internet access.")});
    EXPECT_TRUE(manager.isLoggedIn());
    EXPECT_EQ(logCount(), 0);
    EXPECT_EQ(workoutsChanged, 1);
}

// A sync pass waiting for the server's list when Reset App is chosen: the
// reset waits for the pass, so the list taken before it imports nothing
// onto the reset, signed-out device.
TEST_F(SettingsScreenTest, ResetAppWaitsForASyncPassOnItsWay)
{
    signInAndLoad();
    addLogs(1);
    // Shared by the service's handler, which blocks in it, and the test, which watches and
    // releases it. The mutex guards both flags.
    struct Held
    {
        std::mutex mutex;
        std::condition_variable changed;
        // Tells the test that the list request has reached the service, so the sync pass is under
        // way.
        bool arrived = false;
        // Tells the handler to go on; used as the wait's condition, so a release that comes before
        // the wait is not lost.
        bool released = false;
    };
    // Held by shared pointer because the handler and the release function keep copies that may
    // outlive this scope.
    auto held = std::make_shared<Held>();
    const QString listPath = WorkoutNetworkHelper::kListPath;
    apiService.setFaults([held, listPath](const kova::test::RecordedRequest &request) {
        if (request.path == listPath) {
            std::unique_lock lock(held->mutex);
            held->arrived = true;
            held->changed.notify_all();
            // Gives up the lock while waiting, which lets the test read and set the flags. The
            // limit of 10 seconds keeps the handler from blocking for good if no release comes.
            held->changed.wait_for(lock, std::chrono::seconds(10), [&] { return held->released; });
        }
        // After the delay the request is handled normally and receives the list queued below.
        return kova::test::LocalService::Fault::None;
    });
    const auto release = [held] {
        std::lock_guard lock(held->mutex);
        held->released = true;
        held->changed.notify_all();
    };
    // Scope guard: a failed assertion returns early, and without this the handler would stay
    // blocked until its time limit. A second release just sets the flag again.
    const std::shared_ptr<void> releaseAtEnd(nullptr, [release](void *) { release(); });
    // A run the device does not have, so an import after the reset would show up as one log.
    const QVariantMap serverRun{{"workoutName", WorkoutWireFormat::workoutNameForIndex(*kovaAppDelegate::shared().appData(), 0)}, {"iteration", "1"},
                                {"completionDate", "Tue Nov 14 20:13:20 UTC 2023"}, {"elapsedTime", "1800000"},
                                {"distance", "3218.69"}, {"guid", "srv-1"}, {"visibility", "PUBLIC"}};
    // The nesting follows the service's list format, in which enduranceWorkoutsForUsers appears
    // twice, one inside the other; a level left out would leave nothing to import.
    apiService.enqueue(QStringLiteral("POST"), listPath,
                       ScriptedAnswer::json(QVariantMap{
                           {"success", true},
                           {"results", QVariantMap{{"enduranceWorkoutsForUsers",
                                                    QVariantMap{{"enduranceWorkoutsForUsers",
                                                                 QVariantList{QVariantMap{{"enduranceWorkouts",
                                                                                           QVariantList{serverRun}}}}}}}}}}));
    apiService.enqueue(QStringLiteral("POST"), QStringLiteral("/secure_notification/unregisterIosForApp"),
                       ScriptedAnswer::json(kSuccess));
    open();
    auto sync = std::make_shared<SyncWorkoutHelper>();
    sync->synchWorkoutsToServer();   // the app come to the foreground
    // The reset may be chosen only once the pass is waiting for its answer, or the test would not
    // cover the overlap.
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard lock(held->mutex);
        return held->arrived;
    }));

    tapRow(QStringLiteral("Reset App"));
    chooseInSheet(QStringLiteral("Reset app"));
    // Released after Reset app was chosen, so the list arrives while the reset is already pending.
    release();
    ASSERT_TRUE(waitFor([] { return !platform::ui::AlertView::visibleAlerts().isEmpty(); }));
    ui.saveScreenshot(QStringLiteral("settings-reset-after-sync-prompt"));
    ui.tapAlertButton(QStringLiteral("OK"));
    // Both conditions are needed: counting the logs while a pass is still running could miss a
    // late import.
    ASSERT_TRUE(waitFor([&] { return !manager.isLoggedIn() && !SyncWorkoutHelper::syncInProgress(); }));

    EXPECT_EQ(logCount(), 0) << "nothing imported onto the reset device";
}

// --- Feedback mail ---

TEST_F(SettingsScreenTest, FeedbackWithoutAMailAccountNamesTheSupportAddress)
{
    // Replaces the system's check, so the result does not depend on the machine having a mail
    // account.
    platform::mail::MailComposeViewController::setCanSendMailCheck([] { return false; });
    open();
    tapRow(QStringLiteral("Share Your Feedback"));
    EXPECT_EQ(ui.alertTexts(), QStringList{QStringLiteral("No email account|There is no email account on this device.  "
                                                          "Please configure an email account or send email to "
                                                          "mobile-support@kova.example.")});
    // Answered, the word leaves the list as it was: no row stays grey.
    platform::ui::AlertView *alert = ui.topAlert();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(kova::test::pressAtItsPlace(alert->buttonAtIndex(0)));
    ui.settle();
    EXPECT_TRUE(ui.alertTexts().isEmpty());
    EXPECT_FALSE(table()->indexPathForSelectedRow().has_value()) << "the feedback row is left selected";
    const QImage shot = ui.saveScreenshot(QStringLiteral("settings-after-feedback"));
    platform::ui::TableViewCell *row = table()->cellForRowAtIndexPath(rowTitled(QStringLiteral("Share Your Feedback")));
    ASSERT_NE(row, nullptr);
    // Sampled near the left edge at mid height, clear of the row's text; a row still highlighted
    // would be grey there.
    EXPECT_EQ(ui.pixelAt(shot, row->mapTo(&ui.window, QPoint(4, row->height() / 2))), QColor(Qt::white))
        << "the feedback row is drawn highlighted";
    // The check is static and would affect later tests; an empty function removes the replacement.
    platform::mail::MailComposeViewController::setCanSendMailCheck({});
}

struct MailCase
{
    const char *name;
    // The result handed to the composer as if the user had ended it that way.
    platform::mail::MailComposeResult result;
    // Set just before the composer ends, since the Sent result is worded differently without a
    // connection.
    bool online;
    QString alert;
};

class FeedbackMail : public SettingsScreenTest, public testing::WithParamInterface<MailCase>
{
};

// Checks the prefilled message, then ends the composer with the given result and expects it to be
// dismissed, with the matching alert or none.
TEST_P(FeedbackMail, TheComposerCarriesTheReportAndItsEndIsAnnounced)
{
    const MailCase &c = GetParam();
    platform::mail::MailComposeViewController::setCanSendMailCheck([] { return true; });
    open();
    tapRow(QStringLiteral("Share Your Feedback"));
    ASSERT_EQ(ui.alertTexts(), QStringList{QStringLiteral("Having trouble?|Please check out the Help section for tips "
                                                          "on how to configure your app for optimal performance.")});
    ui.tapAlertButton(QStringLiteral("OK"));
    // Gives null if nothing or a different screen is presented, which the assertion below reports.
    auto *composer = dynamic_cast<platform::mail::MailComposeViewController *>(screen->presentedViewController());
    ASSERT_NE(composer, nullptr);
    // The look of the bar does not depend on the result, so it is checked in one case.
    if (c.result == platform::mail::MailComposeResult::Cancelled) {
        const QImage shot = ui.saveScreenshot(QStringLiteral("settings-feedback-composer"));
        // Cancel and Send in the system's blue on the composer's own light
        // bar (the saved screen's check holds them to their contrast).
        QPushButton *cancel = composer->navigationBar()->leftButton();
        ASSERT_TRUE(cancel && cancel->isVisible());
        // One pixel inside the button's corner avoids its text; multiplying by the ratio turns the
        // logical point into one of the screenshot's device pixels.
        const QPoint corner = cancel->mapTo(cancel->window(), QPoint(1, 1)) * shot.devicePixelRatio();
        EXPECT_GT(shot.pixelColor(corner).lightness(), 200) << "a light bar";
        // Compares the hue alone, so a darker or lighter shade of the same blue passes.
        EXPECT_EQ(composer->navigationBar()->tintColor().hue(), QColor(0, 122, 255).hue());
    }
    const platform::mail::MailMessage message = composer->message();
    EXPECT_EQ(message.toRecipients, QStringList{QStringLiteral("mobile-support@kova.example")});
    EXPECT_TRUE(message.subject.endsWith(QStringLiteral("® Feedback"))) << message.subject.toStdString();
    // The body opens with five empty lines, leaving room to write above the report.
    EXPECT_TRUE(message.body.startsWith(QStringLiteral("\n\n\n\n\nApp Version: ")));
    EXPECT_TRUE(message.body.contains(QStringLiteral("\nOS Version: ")));
    EXPECT_TRUE(message.body.contains(QStringLiteral("\nDevice: ")));
    EXPECT_TRUE(message.body.contains(QStringLiteral("\nLog: ")));
    EXPECT_TRUE(kova::test::namesNoPhonePart(message.body));

    platform::Reachability::setOverride(c.online ? platform::Reachability::ReachableViaWiFi
                                                 : platform::Reachability::NotReachable);
    // Ends the composer directly, so no mail is sent.
    composer->finishWithResult(c.result);
    ui.settle();
    EXPECT_EQ(screen->presentedViewController(), nullptr) << "dismissed in every case";
    EXPECT_FALSE(table()->indexPathForSelectedRow().has_value()) << "the feedback row is left selected";
    if (c.alert.isEmpty()) {
        EXPECT_TRUE(ui.alertTexts().isEmpty());
    } else {
        EXPECT_EQ(ui.alertTexts(), QStringList{c.alert});
    }
    platform::mail::MailComposeViewController::setCanSendMailCheck({});
}

using platform::mail::MailComposeResult;
// Cancelled is the one result without an alert. Sent appears twice: online it reports success,
// offline it says the mail waits in the Outbox.
INSTANTIATE_TEST_SUITE_P(
    Settings, FeedbackMail,
    testing::Values(MailCase{"Cancelled", MailComposeResult::Cancelled, true, QString()},
                    MailCase{"Saved", MailComposeResult::Saved, true, QStringLiteral("Saved|The email was saved.")},
                    MailCase{"SentOnline", MailComposeResult::Sent, true,
                             QStringLiteral("Sent!|The email was successfully sent.")},
                    MailCase{"SentOffline", MailComposeResult::Sent, false,
                             QStringLiteral("Saved|The email was saved in your Outbox.")},
                    MailCase{"Failed", MailComposeResult::Failed, false,
                             QStringLiteral("Error|Unable to send the email.  Please try again later.")}),
    [](const testing::TestParamInfo<MailCase> &info) { return std::string(info.param.name); });

// --- Screens opened ---

TEST_F(SettingsScreenTest, RowsOpenTheirScreensWithTheTabBarHidden)
{
    open();
    // Pairs a row with the entry its tap must record; the places are looked up here, after open(),
    // because they depend on the rows shown.
    const struct
    {
        platform::ui::IndexPath row;
        QString opened;
    } taps[]{{rowOfKind(SettingsRow::Kind::Weight), QStringLiteral("weight 1")},
             {rowTitled(QStringLiteral("About Movara Network")), QStringLiteral("about 0")},
             {rowTitled(QStringLiteral("Terms and Conditions")), QStringLiteral("about 1")},
             {rowTitled(QStringLiteral("Get Other MOVARA Apps")), QStringLiteral("other apps")}};
    for (const auto &tap : taps) {
        SCOPED_TRACE(tap.opened.toStdString());
        // Cleared before each tap, so the comparison with a one-element list also catches a screen
        // opened twice.
        ui.opened.clear();
        ui.tapRow(table(), tap.row.section, tap.row.row);
        ASSERT_EQ(ui.opened, std::vector<QString>{tap.opened});
        EXPECT_TRUE(ui.navigation->topViewController()->hidesBottomBarWhenPushed());
        // Goes back to the settings, or the next tap would not reach the table.
        ui.navigation->popViewControllerAnimated(false);
        ui.settle();
    }
    tapRow(QStringLiteral("Workout Options"));
    // Workout Options is recognised by its controller's type instead of by a recorded entry.
    EXPECT_NE(dynamic_cast<WorkoutSettingsViewController *>(ui.navigation->topViewController()), nullptr);
}

TEST_F(SettingsScreenTest, MyBadgesOpensTheSignedInUsersBadgeList)
{
    // Done before the tap, so that the real badge list can be created and its user inspected.
    BadgeScreens::registerInStoryboard();
    signInAndLoad();
    open();
    tapRow(QStringLiteral("My Badges"));
    auto *list = dynamic_cast<KovaBadgeListViewController *>(ui.navigation->topViewController());
    ASSERT_NE(list, nullptr);
    // The list must receive the signed-in user, since its badges are kept per user.
    EXPECT_EQ(list->user(), manager.loggedInUser());
    EXPECT_TRUE(list->hidesBottomBarWhenPushed());
}

} // namespace
} // namespace settings_root_test
