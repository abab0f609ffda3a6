// The edit-profile screen end to end through the window, signed in through
// the real sign-in manager against the stand-in's user endpoints (avatar
// pictures served by the stand-in too): the form filled from the load, the
// address rule as the user types, Save with exactly the builder's dictionary
// and what follows it, and the avatar row's sheet, picker, crop and upload.

#include "tests/app/services/account/LoginManagerTestSupport.h"
#include "tests/support/AccessCheck.h"
#include "tests/support/PressAtPlace.h"

#include "app/services/coaching/TrainerManager.h"
#include "app/screenkit/global/WaitView.h"
#include "app/features/settings/forms/DateFieldTableViewCell.h"
#include "app/features/settings/forms/FormColors.h"
#include "app/features/settings/forms/ListEntryViewController.h"
#include "app/features/settings/forms/ListFieldTableViewCell.h"
#include "app/features/settings/forms/RollupFieldTableViewCell.h"
#include "app/features/settings/forms/SwitchFieldTableViewCell.h"
#include "app/features/settings/forms/TextFieldTableViewCell.h"
#include "app/features/settings/forms/kovaSwitch.h"
#include "app/features/settings/profile/ImagePickerPhotoSource.h"
#include "app/features/settings/profile/UserProfileSave.h"
#include "app/features/settings/profile/UserProfileViewController.h"

#include "MovaraTolvernCore/MTUser.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/network/Reachability.h"
#include "platform/photos/DesktopImagePickerController.h"
#include "platform/photos/ImageCropViewController.h"
#include "platform/tables/TableView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/ui/Window.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/AlertView.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/PickerView.h"
#include "platform/views/TextField.h"
#include "tests/support/Screenshot.h"
#include "tests/app/screenkit/shell/AppBarTheme.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QJsonDocument>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

namespace kova::test {
namespace {

using platform::photos::DesktopImagePickerController;
using platform::ui::AlertView;
using platform::ui::IndexPath;

// Two plain, clearly different colours, so one pixel tells which picture is on screen. PNG is
// lossless, which allows exact comparison.
const QColor kServedPictureColour(40, 90, 200);
const QColor kNewPictureColour(230, 120, 20);

// QBuffer writes straight into bytes, so the picture is encoded in memory without a file.
QByteArray pngOf(const QColor &colour, QSize size = {120, 120})
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// A profile with no address at all.
QVariantMap profileWithoutAddress()
{
    return {{"firstName", "Ann"}, {"lastName", "Lee"}, {"displayName", "annlee"}, {"email", "ann@example.com"},
            {"gender", "FEMALE"}, {"country", ""}};
}

// The user (Ann Lee) signed in through the sign-on service, online, on the
// manual clock, with the app's window showing a navigation controller into
// which the test pushes the screen from the storyboard registry. The app's
// photo source is registered; the desktop picker hands over what the test
// chooses and lists no camera.
class ProfileScreen : public LoginManagerTest
{
protected:
    // Declared ahead of the window and controllers. Members are destroyed in reverse order, so the
    // manual clock outlives them.
    platform::ScopedManualClock clock;
    // The bars the program shows: the current trainer's, as the launch themes them.
    kova::test::ScopedAppBarTheme appBars;
    platform::ui::Window window;
    // The stack starts with an empty root controller. After open() it holds two, and a count of 1
    // means the profile screen has left.
    std::shared_ptr<platform::ui::NavigationController> navigation =
        std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
    // Null until open() fills it; cell() and the row helpers dereference it, so open() comes
    // first.
    std::shared_ptr<UserProfileViewController> screen;
    // Used to call the builder directly and compare its result with what the screen sends.
    ProfileCountries countryLists = ProfileCountries::fromCountryTable();
    QTemporaryDir pictureFiles;

    void SetUp() override
    {
        LoginManagerTest::SetUp();
        platform::Reachability::setOverride(platform::Reachability::ReachableViaWiFi);
        // Fixes the trainer, since the navigation bar's colour is checked against the current
        // trainer's.
        TrainerManager::sharedManager().setCurrentTrainerType(0);
        UserProfileViewController::registerInStoryboard();
        ImagePickerPhotoSource::install();
        DesktopImagePickerController::setCameraAvailableForTesting(false);
        restoreSignedIn();
        bool tolvernUserLoaded = false;
        // The sign-in state alone is not enough: personId() dereferences manager.tolvernUser(), so
        // the setup waits for this load and then asserts that the user is there.
        MovaraTolvern::getLoggedUser([&tolvernUserLoaded](const auto &) { tolvernUserLoaded = true; });
        ASSERT_TRUE(settleUntil([&] { return tolvernUserLoaded; }));
        ASSERT_TRUE(manager.tolvernUser());
        window.resize(platform::ui::Window::designSize());
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        window.activateWindow();
        // Typed keys and the end of editing depend on keyboard focus, which needs an active
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        settle();
        // Drops the requests made while signing in. open() waits for exactly one profile load and
        // the tests read the first request as the screen's own, so the log has to start empty.
        apiService.clearRequests();
    }
    void TearDown() override
    {
        // Alerts and sheets that a failed test left open are dismissed without animation while the
        // window still has its controllers.
        for (AlertView *alert : AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        for (auto *sheet : window.findChildren<platform::ui::ActionSheet *>())
            sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
        // The window lets go of the controllers before the fixture releases its own references.
        // settle() then runs whatever they left queued.
        window.setRootViewController(nullptr);
        screen.reset();
        navigation.reset();
        settle();
        WaitView::hideAll();
        // From here on the settings are static and outlive the fixture. Each is put back so that
        // the next test does not inherit a picker choice, a camera answer or a network state.
        FormPhotoSource::setShared(nullptr);
        DesktopImagePickerController::setChoiceForTesting({});
        DesktopImagePickerController::setCameraAvailableForTesting(std::nullopt);
        platform::Reachability::setOverride(std::nullopt);
        LoginManagerTest::TearDown();
    }

    // Lets animations end and queued work run.
    void settle()
    {
        // Four rounds move the manual clock by four seconds in all. Events run after each step, so
        // a timer or animation started in one round can finish in a later one.
        for (int round = 0; round < 4; ++round) {
            clock.clock.advance(1.0);
            QCoreApplication::processEvents();
        }
    }
    // Until `done` holds (requests to loopback), moving the manual clock too.
    bool settleUntil(const std::function<bool()> &done)
    {
        // Polls for up to ten real seconds while events run, and moves the manual clock by 0.05 s
        // per poll, so twenty polls make one manual second. It returns false on timeout, hence the
        // ASSERT_TRUE around the calls.
        return QTest::qWaitFor([&] {
            clock.clock.advance(0.05);
            return done();
        }, 10000);
    }

    // Valid only while signed in: after a logout tolvernUser() is null.
    QString personId() const { return manager.tolvernUser()->enterprisePersonUuid(); }
    // Addresses the stand-in serves a picture under.
    QString servedPicture(const QString &name, const QColor &colour)
    {
        // The answer is queued before the address is handed out, so the picture is ready when a
        // profile naming it is loaded.
        apiService.enqueue(QStringLiteral("GET"), QStringLiteral("/avatars/") + name,
                           ScriptedAnswer::text(pngOf(colour), 200, QStringLiteral("image/png")));
        return apiService.baseUrl() + QStringLiteral("/avatars/") + name;
    }
    // "POST /api?action=x" or "GET /path", in arrival order.
    QStringList requestLines() const
    {
        QStringList lines;
        for (const RecordedRequest &request : apiService.requests()) {
            const QString action = request.queryValue(QStringLiteral("action"));
            // The /fitness requests carry no action, so they appear as method and path alone, such
            // as "POST /fitness/getLoggedInUser".
            lines << request.method + u' ' + request.path
                    + (action.isEmpty() ? QString() : QStringLiteral("?action=") + action);
        }
        return lines;
    }
    // Counts since the last clearRequests(), not since the test began: the avatar test sees 2
    // after the picker, clears the log, and then waits for 1.
    int profileLoads() const { return int(requestLines().count(QStringLiteral("POST /api?action=getUserProfile"))); }
    // A body that is not a JSON object gives an empty map, so the comparison fails instead of
    // crashing.
    static QVariantMap jsonOf(const RecordedRequest &request)
    {
        return QJsonDocument::fromJson(request.body).toVariant().toMap();
    }
    static QStringList alertTexts()
    {
        QStringList texts;
        for (AlertView *alert : AlertView::visibleAlerts())
            texts << alert->title() + QStringLiteral(" / ") + alert->message();
        return texts;
    }

    // Pushes the screen as the app would open it and waits for its load.
    void open()
    {
        screen = std::dynamic_pointer_cast<UserProfileViewController>(
            platform::ui::StoryboardRegistry::shared().instantiate(UserProfileViewController::kStoryboard,
                                                                 UserProfileViewController::kIdentifier));
        ASSERT_TRUE(screen);
        navigation->pushViewController(screen, true);
        // Both conditions are needed. The request is recorded before its answer has been handled,
        // and the wait overlay's count returning to 0 shows that the load is over.
        ASSERT_TRUE(settleUntil([this] { return profileLoads() == 1 && WaitView::waitCount() == 0; }));
        settle();
    }

    // Gives null when the row is not on screen or is of another cell type, so callers assert
    // before use. The default type fits checks that need only the label.
    template<typename Cell = FieldTableViewCell>
    Cell *cell(int section, int row)
    {
        return qobject_cast<Cell *>(screen->formTableView()->cellForRowAtIndexPath({section, row}));
    }
    // Section 1 starts too low to be reached through cell() until it is scrolled up; call this
    // before reading or typing in contact rows.
    void showContactSection()
    {
        screen->formTableView()->scrollToRowAtIndexPath({1, 0}, platform::ui::TableViewScrollPosition::Top, false);
        settle();
    }
    // A tap on the row's label, away from its controls.
    void tapRow(const IndexPath &path)
    {
        auto *table = screen->formTableView();
        // The table gives the row in content coordinates, and taking off the scroll offset turns
        // them into widget coordinates. A row at y 300 with the table scrolled by 100 is clicked
        // from y 200. The 40 points from the left edge land on the label.
        const QRectF row = table->rectForRowAtIndexPath(path).translated(-table->contentOffset());
        QTest::mouseClick(table, Qt::LeftButton, {}, QPoint(int(row.x()) + 40, int(row.center().y())));
        settle();
    }
    // Clicks into a text row, types as a user would and ends with Return.
    void typeInto(int section, int row, const QString &text)
    {
        auto *field = cell<TextFieldTableViewCell>(section, row);
        ASSERT_NE(field, nullptr) << section << "/" << row << " is not a text row on screen";
        QTest::mouseClick(field->editField(), Qt::LeftButton);
        // The cursor goes to the end first, so the text is added to what the row holds: "e" typed
        // into "Ann" gives "Anne".
        QTest::keyClick(field->editField(), Qt::Key_End);
        QTest::keyClicks(field->editField(), text);
        QTest::keyClick(field->editField(), Qt::Key_Return); // the row reports its value as editing ends
        settle();
    }
    // Removes count characters from the end, one key press each. Return then ends the editing, so
    // the form receives the shortened value just as it does after typing.
    void eraseFrom(int section, int row, int count)
    {
        auto *field = cell<TextFieldTableViewCell>(section, row);
        ASSERT_NE(field, nullptr);
        QTest::mouseClick(field->editField(), Qt::LeftButton);
        QTest::keyClick(field->editField(), Qt::Key_End);
        for (int i = 0; i < count; ++i)
            QTest::keyClick(field->editField(), Qt::Key_Backspace);
        QTest::keyClick(field->editField(), Qt::Key_Return);
        settle();
    }
    void tapSave()
    {
        QPushButton *save = navigation->navigationBar()->rightButton();
        ASSERT_NE(save, nullptr);
        // Makes sure the right bar button is Save before it is clicked, so a changed bar fails
        // here and not in a later check.
        ASSERT_EQ(save->text(), QStringLiteral("Save"));
        QTest::mouseClick(save, Qt::LeftButton);
        settle();
    }
    // The labels of the contact rows 2 to 7 as shown.
    QStringList addressLabels()
    {
        QStringList labels;
        // A row that is not on screen yields a marker text, so the comparison fails with a
        // readable list.
        for (int row = 2; row <= 7; ++row) {
            FieldTableViewCell *row_ = cell(1, row);
            labels << (row_ ? row_->fieldLabel()->text() : QStringLiteral("(not on screen)"));
        }
        return labels;
    }
    // Returns the saved picture too, so a test can sample pixels from the same shot it leaves on
    // disk.
    QImage saveShot(const QString &name)
    {
        return kova::test::saveScreenshot(window, QStringLiteral(KOVA_SETTINGS_SCREENSHOT_DIR) + u'/' + name
                                                      + QStringLiteral(".png"));
    }
    QColor pixelOf(const QImage &shot, QWidget *widget, QPoint point) const
    {
        // The point goes from the widget through global to window coordinates and is then scaled,
        // because the shot is in device pixels. At a ratio of 2, window point (60, 40) is pixel
        // (120, 80).
        return shot.pixelColor(window.mapFromGlobal(widget->mapToGlobal(point)) * shot.devicePixelRatio());
    }
};

TEST_F(ProfileScreen, LoadFillsTheFormFromTheProfile)
{
    QVariantMap profile = users.userProfile();
    const QVariantMap changes{{"avatarUrl", servedPicture(QStringLiteral("1.png"), kServedPictureColour)},
                              {"addressLine1", "24 Sussex Dr"},
                              {"city", "Ottawa"},
                              {"stateProvince", "ON"},
                              {"postalCode", "K1M 1M4"},
                              {"country", "CA"},
                              {"phoneNumber", "6135550100"}};
    for (auto it = changes.begin(); it != changes.end(); ++it)
        profile.insert(it.key(), it.value());
    users.setUserProfile(profile);
    open();

    const auto requests = apiService.requests();
    ASSERT_EQ(requestLines().first(), QStringLiteral("POST /api?action=getUserProfile"));
    EXPECT_EQ(jsonOf(requests.first()), (QVariantMap{{"appName", "Kova-5K"}}));
    EXPECT_TRUE(alertTexts().isEmpty());
    EXPECT_EQ(screen->title(), QStringLiteral("Edit Profile"));
    EXPECT_EQ(screen->formTableView()->numberOfSections(), 2) << "no continue row";

    EXPECT_EQ(cell<TextFieldTableViewCell>(0, 2)->editField()->text(), QStringLiteral("annlee"));
    EXPECT_EQ(cell<TextFieldTableViewCell>(0, 5)->editField()->text(), QStringLiteral("ann@example.com"));
    EXPECT_EQ(cell<DateFieldTableViewCell>(0, 6)->editField()->text(), QStringLiteral("01/05/1980"));
    auto *gender = cell<KovaUnitTableViewCell>(0, 7);
    ASSERT_NE(gender, nullptr);
    // Button 1 is the female half of the switch. Button 0 is the male one, which the save test
    // clicks to send "MALE".
    EXPECT_TRUE(gender->unitSwitch()->buttonsArray().at(1)->isSelected()) << "FEMALE";

    auto *avatar = cell<ImageFieldTableViewCell>(0, 1);
    ASSERT_NE(avatar, nullptr);
    // The address is known as soon as the row is filled, but the bitmap arrives with a separate
    // request, so its colour is waited for below.
    EXPECT_EQ(avatar->imageFieldImageView()->imageURL().toString(), profile.value("avatarUrl").toString());
    ASSERT_TRUE(settleUntil([&] {
        return avatar->imageFieldImageView()->image().bitmap().pixelColor(avatar->imageFieldImageView()->image().bitmap().rect().center()) == kServedPictureColour;
    })) << "the stand-in's picture replaces the placeholder";

    const QImage shot = saveShot(QStringLiteral("profile-loaded"));
    const QColor header = TrainerManager::sharedManager().currentTrainer()->navHeaderBackgroundColor();
    EXPECT_EQ(pixelOf(shot, navigation->navigationBar(), QPoint(60, 40)).rgb(), header.rgb())
        << "the bar in the trainer's header colour";
    EXPECT_EQ(pixelOf(shot, avatar->imageFieldImageView(), avatar->imageFieldImageView()->rect().center()),
              kServedPictureColour);

    showContactSection();
    EXPECT_EQ(cell<TextFieldTableViewCell>(1, 5)->editField()->text(), QStringLiteral("ON"));
    // The profile holds the code "CA" and the form shows the country's name; Save turns it back
    // into the code.
    EXPECT_EQ(cell<ListFieldTableViewCell>(1, 7)->editField()->text(), QStringLiteral("Canada"));
    EXPECT_EQ(addressLabels(), (QStringList{"Street Address 1 *", "Address Line 2", "City *", "State/Province *",
                                            "Postal code *", "Country *"}));
}

TEST_F(ProfileScreen, TheAddressRuleFollowsWhatTheUserTypesBothWays)
{
    users.setUserProfile(profileWithoutAddress());
    open();
    showContactSection();
    const QStringList optional{"Street Address 1", "Address Line 2", "City", "State/Province", "Postal code",
                               "Country"};
    const QStringList required{"Street Address 1 *", "Address Line 2", "City *", "State/Province *",
                               "Postal code *", "Country *"};
    ASSERT_EQ(addressLabels(), optional);

    // Row 4 of the contact section is the city.
    typeInto(1, 4, QStringLiteral("O"));
    EXPECT_EQ(addressLabels(), required) << "one letter of a city asks for the whole address";
    for (const char *id : {"addressLine1", "city", "stateProvince", "postalCode", "country"}) {
        EXPECT_TRUE(screen->form()->fieldWithId(id)->isRequired()) << id;
        // The rule also marks the fields as touched, though the user typed only in the city. Save
        // deals with touched fields, so the empty ones take part in its checks.
        EXPECT_TRUE(screen->form()->fieldWithId(id)->hasBeenTouched()) << id;
    }
    EXPECT_FALSE(screen->form()->fieldWithId("addressLine2")->isRequired());

    // Takes the single "O" away again, which leaves every address field empty and lifts the
    // requirement.
    eraseFrom(1, 4, 1);
    EXPECT_EQ(addressLabels(), optional) << "an empty address again";
    EXPECT_FALSE(screen->form()->fieldWithId("city")->isRequired());
    EXPECT_EQ(requestLines(), QStringList{"POST /api?action=getUserProfile"}) << "typing sends nothing";
}

// A profile without a picture shows the placeholder avatar in the Profile
// Photo row, not an empty circle; the longest name of the address, with its
// asterisk, keeps clear of the value beside it.
TEST_F(ProfileScreen, APictureOrItsPlaceholderAndNamesClearOfTheirValues)
{
    users.setUserProfile(profileWithoutAddress());
    open();
    auto *avatar = cell<ImageFieldTableViewCell>(0, 1);
    ASSERT_NE(avatar, nullptr);
    EXPECT_FALSE(avatar->imageFieldImageView()->image().isNull()) << "an empty Profile Photo row";
    const QImage shot = saveShot(QStringLiteral("profile-without-a-picture"));
    const QColor centre = pixelOf(shot, avatar->imageFieldImageView(), avatar->imageFieldImageView()->rect().center());
    // The page behind the photo is white, so a white centre would mean that no placeholder was
    // painted.
    EXPECT_NE(centre.rgb(), QColor(Qt::white).rgb()) << "nothing drawn in the photo's circle";

    showContactSection();
    // Typing a street makes the address required, and that adds the asterisk that gives the label
    // its longest text.
    typeInto(1, 2, QStringLiteral("12 Long Harbour Road"));
    auto *street = cell<TextFieldTableViewCell>(1, 2);
    ASSERT_NE(street, nullptr);
    ASSERT_EQ(street->fieldLabel()->text(), QStringLiteral("Street Address 1 *"));
    saveShot(QStringLiteral("profile-address-required"));
    const QLabel *name = street->fieldLabel();
    // Measures the drawn text and not the label widget, whose width may be larger than its text.
    // The value's left edge is mapped into the content view so that the two can be subtracted.
    const int nameEnd = name->x() + QFontMetrics(name->font()).horizontalAdvance(name->text());
    const int valueStart = street->editField()->mapTo(street->contentView(), QPoint()).x();
    EXPECT_GE(valueStart - nameEnd, 10) << "the name runs into its value";
}

TEST_F(ProfileScreen, SaveSendsTheBuildersDictionaryThenReloadsTheUserAndLeaves)
{
    open();
    typeInto(0, 3, QStringLiteral("e")); // "Ann" -> "Anne"
    auto *gender = cell<KovaUnitTableViewCell>(0, 7);
    ASSERT_NE(gender, nullptr);
    QTest::mouseClick(gender->unitSwitch()->buttonsArray().at(0), Qt::LeftButton);
    settle();

    // The builder runs on the live form before Save is tapped, so the request can be compared with
    // its result. The literal map below pins that result too: only the token and the two edited
    // fields, with email and birth date left out as untouched.
    const auto built = UserProfileSave::buildProfileUpdate(*screen->form(), personId(), countryLists);
    ASSERT_TRUE(std::holds_alternative<QVariantMap>(built));
    QVariantMap expected = std::get<QVariantMap>(built);
    EXPECT_EQ(expected, (QVariantMap{{"profileToken", personId()}, {"firstName", "Anne"}, {"gender", "MALE"}}));
    apiService.clearRequests();

    tapSave();
    ASSERT_TRUE(settleUntil([this] { return navigation->viewControllers().size() == 1; })) << "the screen leaves";
    // The user reload may arrive after the screen has gone, so the second request is waited for
    // separately.
    ASSERT_TRUE(settleUntil([this] { return apiService.requestCount() >= 2; }));
    EXPECT_EQ(requestLines(),
              (QStringList{"POST /api?action=updateUserProfile", "POST /fitness/getLoggedInUser"}));
    // The builder does not add appName; it joins the dictionary on the way to the service.
    expected.insert("appName", "Kova-5K");
    EXPECT_EQ(jsonOf(apiService.requests().first()), expected);
    EXPECT_EQ(users.userProfile().value("firstName").toString(), QStringLiteral("Anne"));
    EXPECT_EQ(WaitView::waitCount(), 0);
    EXPECT_TRUE(alertTexts().isEmpty());
}

TEST_F(ProfileScreen, AFailedCheckHoldsSaveUntilTheAddressIsComplete)
{
    users.setUserProfile(profileWithoutAddress());
    open();
    showContactSection();
    // Row 5 is the state. It is the only address field filled, so the rule requires the rest and
    // the street is the first check to fail. The blank and small letters are kept for the request
    // at the end.
    typeInto(1, 5, QStringLiteral("c a"));
    apiService.clearRequests();

    tapSave();
    EXPECT_EQ(alertTexts(), QStringList{"Address Missing / Please enter your street address."});
    // Nothing is sent and no overlay is left behind: the check fails before any request is made.
    EXPECT_EQ(apiService.requestCount(), 0);
    EXPECT_EQ(WaitView::waitCount(), 0);
    EXPECT_EQ(navigation->topViewController(), screen.get());
    const QImage shot = saveShot(QStringLiteral("profile-failed-check"));
    EXPECT_EQ(cell(1, 2)->fieldLabel()->text(), QStringLiteral("Street Address 1 *"));
    EXPECT_EQ(cell(1, 2)->fieldLabel()->palette().color(QPalette::WindowText), FormColors::invalidLabelColor())
        << "the field to mend is marked";
    AlertView::visibleAlerts().first()->dismissWithClickedButtonIndex(0, false);
    window.activateWindow(); // the alert had the keys
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    settle();

    typeInto(1, 2, QStringLiteral("1 Main St"));
    typeInto(1, 4, QStringLiteral("Toronto"));
    typeInto(1, 6, QStringLiteral("M5V 2T6"));
    auto *country = cell<ListFieldTableViewCell>(1, 7);
    ASSERT_NE(country, nullptr);
    QTest::mouseClick(country->editField(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(country->listEntryVC() && country->listEntryVC()->isShowingModal());
    // Counts the entries offered by the panel, so a country lost from the table, or one too many,
    // shows up here.
    EXPECT_EQ(country->listEntryVC()->values().size(), 252);
    // Selects by position without animation; the form check after the panel closes confirms that
    // position 2 is Canada.
    country->listEntryVC()->listPicker()->selectRow(2, 0, false); // "Canada", near the top
    saveShot(QStringLiteral("profile-country-panel"));
    // Closing the panel hands the selected row to the form, which holds the name "Canada" and not
    // the code.
    country->listEntryVC()->closeView();
    settle();
    EXPECT_EQ(screen->form()->fieldWithId("country")->value(), QStringLiteral("Canada"));

    tapSave();
    ASSERT_TRUE(settleUntil([this] { return navigation->viewControllers().size() == 1; }))
        << alertTexts().join(u'\n').toStdString();
    // At least one and not exactly one, because the user reload that follows a save may already
    // have arrived.
    ASSERT_GE(apiService.requestCount(), 1);
    EXPECT_EQ(requestLines().first(), QStringLiteral("POST /api?action=updateUserProfile"));
    // Both values read "CA" but come from different fields: the state from the typed "c a", the
    // country from the chosen "Canada".
    EXPECT_EQ(jsonOf(apiService.requests().first()),
              (QVariantMap{{"appName", "Kova-5K"},
                           {"profileToken", personId()},
                           {"addressLine1", "1 Main St"},
                           {"addressLine2", ""},
                           {"city", "Toronto"},
                           {"stateProvince", "CA"},
                           {"postalCode", "M5V 2T6"},
                           {"country", "CA"}}))
        << "all six address entries; the state without blanks in capitals, the country as its code";
}

TEST_F(ProfileScreen, ARefusedSaveShowsTheServiceMessageAndStays)
{
    open();
    apiService.clearRequests();
    // Queued for the next POST to /api, which is the update, because the profile was loaded before
    // this point.
    apiService.enqueue("POST", "/api",
                       ScriptedAnswer::json(QVariantMap{
                           {"success", false}, {"errorString", "com.kova.ProfileException: display name is taken"}}));
    tapSave();
    ASSERT_TRUE(settleUntil([] { return !AlertView::visibleAlerts().isEmpty(); }));
    settle();
    // The exception's class name is cut away, the first letter raised and a full stop added, as
    // readableServiceMessage does. The title is the screen's own.
    EXPECT_EQ(alertTexts(), QStringList{"Cannot Save / Display name is taken."});
    EXPECT_EQ(requestLines(), QStringList{"POST /api?action=updateUserProfile"}) << "no user reload";
    EXPECT_EQ(jsonOf(apiService.requests().first()),
              (QVariantMap{{"appName", "Kova-5K"}, {"profileToken", personId()}}))
        << "an untouched form sends only the person id";
    EXPECT_EQ(navigation->topViewController(), screen.get());
    EXPECT_EQ(WaitView::waitCount(), 0);
}

TEST_F(ProfileScreen, WithoutAPersonIdSaveSendsNothing)
{
    open();
    Outcomes signedOut;
    // The user signs out while the form is still open, so Save finds no person to send for.
    manager.logoutWithCompletion(signedOut.completion());
    ASSERT_TRUE(settleUntil([&] { return !signedOut.received.isEmpty(); }));
    ASSERT_FALSE(manager.tolvernUser());
    // Drops anything the logout sent, so the count below covers Save alone.
    apiService.clearRequests();

    tapSave();
    EXPECT_EQ(alertTexts(), QStringList{"Login issue / We are having difficulty validating your login credentials. "
                                        "Please login again"});
    EXPECT_EQ(WaitView::waitCount(), 0) << "the overlay is hidden again";
    // Gives queued work a chance to run before the count, so a request sent late would be noticed.
    settle();
    EXPECT_EQ(apiService.requestCount(), 0);
    EXPECT_EQ(navigation->topViewController(), screen.get());
}

// "Choose from Photos" opens the desktop's file chooser in a window of its
// own: the profile stays in the phone window behind it, and Cancel there
// leaves the profile as it was.
TEST_F(ProfileScreen, ThePhotoLibraryOpensBesideTheProfileAndCancelLeavesIt)
{
    open();
    tapRow({0, 1});
    const auto sheets = window.findChildren<platform::ui::ActionSheet *>();
    ASSERT_EQ(sheets.size(), 1);
    ASSERT_EQ(sheets.first()->buttonTitleAtIndex(1), QStringLiteral("Choose from Photos"));
    ASSERT_TRUE(kova::test::pressAtItsPlace(sheets.first()->buttonAtIndex(1)));
    QFileDialog *dialog = nullptr;
    // No test choice is set here, so the real chooser opens. It is a window of its own and not a
    // child of the phone window, so it is looked for among the application's top-level widgets.
    ASSERT_TRUE(settleUntil([&dialog] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *chooser = qobject_cast<QFileDialog *>(top); chooser && chooser->isVisible())
                dialog = chooser;
        return dialog != nullptr;
    }));
    EXPECT_NE(dialog->window(), &window);
    EXPECT_EQ(window.size(), platform::ui::Window::designSize());
    EXPECT_EQ(navigation->topViewController(), screen.get());
    // The phone window as it shows behind the chooser.
    const QString path = QStringLiteral(KOVA_SETTINGS_SCREENSHOT_DIR) + QStringLiteral("/photo-library-behind.png");
    // Grabs the phone window alone; the chooser, a separate window, is not part of the picture.
    ASSERT_TRUE(window.grab().toImage().save(path));

    apiService.clearRequests();
    dialog->reject(); // its Cancel button
    ASSERT_TRUE(settleUntil([this] { return navigation->presentedViewController() == nullptr; }));
    settle();
    EXPECT_EQ(navigation->topViewController(), screen.get());
    // Only the upload is ruled out. The profile may load again when it is shown after the picker,
    // so an empty request list would be too strict.
    EXPECT_FALSE(requestLines().contains(QStringLiteral("POST /fitness/uploadUserAvatar")));
    EXPECT_TRUE(users.avatarUploads().isEmpty());
    EXPECT_TRUE(alertTexts().isEmpty());
}

TEST_F(ProfileScreen, TheAvatarRowUploadsTheCroppedPictureAndReloadsTheProfile)
{
    QVariantMap profile = users.userProfile();
    profile.insert("avatarUrl", servedPicture(QStringLiteral("1.png"), kServedPictureColour));
    users.setUserProfile(profile);
    open();
    // Wider than high, so a square crop has to leave out a strip at the left and right, which the
    // dimming check below relies on.
    QImage picture(480, 360, QImage::Format_RGB32);
    picture.fill(kNewPictureColour);
    const QString path = pictureFiles.filePath(QStringLiteral("me.png"));
    ASSERT_TRUE(picture.save(path));
    // This choice takes the place of the file chooser. The path is captured by value, so the
    // function does not depend on the local variable.
    DesktopImagePickerController::setChoiceForTesting([path](auto) {
        return DesktopImagePickerController::Choice{DesktopImagePickerController::Choice::File, path, {}};
    });

    tapRow({0, 1});
    const auto sheets = window.findChildren<platform::ui::ActionSheet *>();
    ASSERT_EQ(sheets.size(), 1);
    ASSERT_EQ(sheets.first()->buttonTitleAtIndex(1), QStringLiteral("Choose from Photos"));
    saveShot(QStringLiteral("profile-photo-sheet"));
    ASSERT_TRUE(kova::test::pressAtItsPlace(sheets.first()->buttonAtIndex(1)));
    ASSERT_TRUE(settleUntil([this] {
        return dynamic_cast<platform::photos::ImageCropViewController *>(navigation->presentedViewController());
    }));
    // The profile was shown again between the picker and the crop: it loads.
    ASSERT_TRUE(settleUntil([this] { return profileLoads() == 2 && WaitView::waitCount() == 0; }));
    settle();
    // Looked up again after the profile's reload has ended, so the pointer is that of the
    // controller presented now.
    auto *crop = dynamic_cast<platform::photos::ImageCropViewController *>(navigation->presentedViewController());
    ASSERT_NE(crop, nullptr);
    const QImage cropShot = saveShot(QStringLiteral("profile-crop"));
    EXPECT_EQ(pixelOf(cropShot, crop->canvas(), crop->canvas()->rect().center()), kNewPictureColour);
    // Five points from the left edge at half height lies beside the crop square. It has to be
    // darker than the picture yet not black, which shows the picture through the dimming.
    const QColor outside = pixelOf(cropShot, crop->canvas(), QPoint(5, crop->canvas()->height() / 2));
    EXPECT_LT(outside.lightness(), kNewPictureColour.lightness()) << "outside the square the picture is dimmed";
    EXPECT_GT(outside.lightness(), 0);
    EXPECT_EQ(crop->image().size(), QSize(480, 360)) << "the chosen picture reached the crop";

    // The reload after the crop has gone: the published picture, served here.
    apiService.clearRequests();
    QVariantMap reloaded = users.userProfile();
    reloaded.insert("avatarUrl", servedPicture(QStringLiteral("2.png"), kNewPictureColour));
    // The next POST to /api is the profile reload after the upload. The upload itself and the user
    // reload go to /fitness paths, so they don't use up this answer.
    apiService.enqueue("POST", "/api",
                       ScriptedAnswer::json(QVariantMap{{"success", true},
                                                        {"results", QVariantMap{{"userProfile", reloaded}}}}));
    QTest::mouseClick(crop->doneButton(), Qt::LeftButton);
    ASSERT_TRUE(settleUntil([this] { return navigation->presentedViewController() == nullptr; }))
        << alertTexts().join(u'\n').toStdString();
    // One load since the log was cleared, with the overlay gone, means that the reload has been
    // answered and the form can be read.
    ASSERT_TRUE(settleUntil([this] { return profileLoads() == 1 && WaitView::waitCount() == 0; }));

    const QStringList lines = requestLines();
    // first() and mid(1, 2) below need three entries.
    ASSERT_GE(lines.size(), 3);
    // After the upload the signed-in user and the profile reload side by
    // side: either may reach the service first.
    EXPECT_EQ(lines.first(), QStringLiteral("POST /fitness/uploadUserAvatar"));
    EXPECT_THAT(lines.mid(1, 2), testing::UnorderedElementsAre(QStringLiteral("POST /fitness/getLoggedInUser"),
                                                               QStringLiteral("POST /api?action=getUserProfile")));
    const auto uploads = users.avatarUploads();
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads.first().partName, QStringLiteral("profilePhoto"));
    EXPECT_EQ(uploads.first().fileName, QStringLiteral("photo.png"));
    EXPECT_EQ(uploads.first().contentType, QStringLiteral("image/png"));
    EXPECT_EQ(uploads.first().fields, (QMap<QString, QString>{{"appName", "Kova-5K"}, {"apiVersion", "3"}}));
    const QImage sent = QImage::fromData(uploads.first().data, "PNG");
    // The upload is 200 by 200 whatever was picked; here a 480 by 360 picture went in. The plain
    // colour at its centre shows that it is the chosen picture and not the old avatar.
    EXPECT_EQ(sent.size(), QSize(200, 200));
    EXPECT_EQ(sent.pixelColor(100, 100), kNewPictureColour);

    // The cell is fetched anew because the reload rebuilds the form.
    auto *avatar = cell<ImageFieldTableViewCell>(0, 1);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->imageFieldImageView()->imageURL().toString(), reloaded.value("avatarUrl").toString())
        << "the rebuilt form shows the new picture";
    EXPECT_TRUE(settleUntil([&] {
        return avatar->imageFieldImageView()->image().bitmap().pixelColor(avatar->imageFieldImageView()->image().bitmap().rect().center()) == kNewPictureColour;
    }));
    EXPECT_EQ(WaitView::waitCount(), 0);
    EXPECT_TRUE(alertTexts().isEmpty());
}

} // namespace
} // namespace kova::test
