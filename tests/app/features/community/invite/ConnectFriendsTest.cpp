/*
 * Exercises the Connect Friends menu: which rows it shows, which list, composer or alert each row
 * leads to, and what events, security records and log lines are left behind. Fakes for the address
 * book, the social session and the text composer go into process-wide slots, which the fixture's
 * TearDown empties again. Most tests call openScreen(), tap a row by its title and then look at
 * the top of the navigation stack, the presented controller or the visible alerts. Contacts access
 * is run as a table of cases; the layout tests measure widgets and read pixels from saved
 * screenshots.
 */
#include "tests/app/features/community/friends/FriendsTestSupport.h"
#include "tests/support/PressAtPlace.h"

#include "app/services/Global.h"
#include "app/features/community/friends/KovaCommunityConnectionsViewController.h"
#include "app/features/community/friends/KovaFollowInviteViewController.h"
#include "app/features/community/friends/SearchFriendsBar.h"
#include "app/features/community/invite/ConnectFriendsViewController.h"
#include "app/features/settings/root/SettingsView.h"
#include "app/screenkit/shell/TabRoots.h"
#include "app/screenkit/shell/ViewControllerUIViewController_UI.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/contacts/AddressBook.h"
#include "platform/foundation/AppFolders.h"
#include "platform/codec/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/mail/MessageComposer.h"
#include "platform/ui/SocialSession.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/views/AlertController.h"
#include "platform/views/Switch.h"

#include <QFile>
#include <QTest>
#include <QLineEdit>
#include <QUrlQuery>

namespace kova::test {
namespace {

using platform::contacts::AddressBook::kAccessPreferenceKey;
using platform::ui::IndexPath;

// Distinctive, so that finding it in a log line can only mean the token from the fake sign-in was
// written there.
const QString kInviteSocialToken = QStringLiteral("invite-social-token-51c");
// Given to the screen as its trainerColor property; the contacts cases expect the same colour on
// the list the screen opens.
const QColor kInviteTrainerColor(QStringLiteral("#2a8a4a"));

// Every line the security log wrote.
QList<QVariantMap> inviteSecurityRecords()
{
    // Files are read in name order, each holding one JSON object per line. A missing folder lists
    // no files and gives an empty result.
    QList<QVariantMap> records;
    const QDir folder(platform::AppFolders::documents() + QStringLiteral("/SecurityLogs"));
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            // A line that does not parse is kept as an empty map, so a malformed record still
            // counts towards the number a test expects instead of vanishing.
            if (!line.isEmpty())
                records.append(platform::Json::parse(line).value_or(QVariant()).toMap());
        }
    }
    return records;
}

// An address book with one fixed contact. The count of reads lets a test tell that the contacts
// were opened once, or not at all, and the contact's address is what the contacts cases search the
// log for.
class InviteAddressBook : public platform::contacts::AddressBookBackend
{
public:
    std::variant<QList<platform::contacts::Contact>, platform::Error> readAll() override
    {
        ++reads;
        return QList<platform::contacts::Contact>{
            {QStringLiteral("r1"), QStringLiteral("Ann"), QStringLiteral("Lee"), {QStringLiteral("ann@example.com")}}};
    }
    int reads = 0;
};

// A social session whose token, granted permissions and sign-in answer the
// test sets; it records what each sign-in asked for.
class InviteSocialSession : public platform::ui::SocialSession
{
public:
    // Empty means signed out; hasGrantedPermission() then answers false whatever granted holds.
    QString token;
    QStringList granted;
    // What the next logIn() hands back. Left at its default it carries neither token nor error,
    // which stands for a cancelled sign-in.
    LogInResult answer;
    // Copied into granted by logIn(), so a test can hold one set of permissions before the sign-in
    // and another after it.
    QStringList grantedOnSignIn;
    QList<QStringList> signIns;
    int logOuts = 0;

    QString currentAccessToken() const override { return token; }
    bool hasGrantedPermission(const QString &permission) const override
    {
        return !token.isEmpty() && granted.contains(permission);
    }
    void logOut() override
    {
        // Only the current state is cleared; answer and grantedOnSignIn stay, so a sign-in after a
        // log-out still goes as the test arranged.
        ++logOuts;
        token.clear();
        granted.clear();
    }
    void logIn(const QStringList &permissions, platform::ui::ViewController *, LogInCompletion completion) override
    {
        signIns << permissions;
        // Token and permissions are in place before the completion runs, because the code called
        // back may ask for them straight away. The completion runs inside logIn(), so a test must
        // set its answers before the tap that leads here.
        token = answer.accessToken;
        granted = grantedOnSignIn;
        completion(answer);
    }
};

// Takes the place of the device's text messaging: keeps each body and reports result at once,
// without presenting anything. Recipients are ignored.
class InviteTextComposer : public platform::mail::MessageComposer
{
public:
    platform::mail::MessageComposeResult result = platform::mail::MessageComposeResult::Sent;
    QStringList bodies;
    void compose(platform::ui::ViewController *, const QStringList &, const QString &body,
                 Completion completion) override
    {
        bodies << body;
        completion(result);
    }
};

// The Connect Friends screen opened from the registry, as the connections
// screen opens it, over a fake address book.
class ConnectFriendsTest : public FriendsScreenTest
{
protected:
    // Shared with the AddressBook backend slot, so a test can read the count while the app uses
    // the same object.
    std::shared_ptr<InviteAddressBook> addressBook = std::make_shared<InviteAddressBook>();
    // Not owned: good only while the navigation stack holds the screen. It is null until
    // openScreen() runs, or until a test sets it itself, and rowTitles(), tapRow() and
    // searchFieldGapBelowBar() all need it.
    ConnectFriendsViewController *screen = nullptr;

    void SetUp() override
    {
        FriendsScreenTest::SetUp();
        platform::contacts::AddressBook::setBackendForTesting(addressBook);
        // openScreen() asks the registry for this screen, so it has to be registered first.
        ConnectFriendsViewController::registerInStoryboard();
    }
    void TearDown() override
    {
        // A prompt a test left open is answered with a refusal while the fake address book is
        // still installed, so its request ends here and not in the next test.
        for (auto *prompt : platform::ui::AlertController::visibleControllers())
            prompt->pressActionWithTitle(platform::contacts::AddressBook::kDenyTitle);
        platform::ui::SocialSession::install(nullptr);
        platform::mail::MessageComposer::install(nullptr);
        platform::contacts::AddressBook::setBackendForTesting(nullptr);
        FriendsScreenTest::TearDown();
    }

    void openScreen()
    {
        // The names come from the connections screen's own constants, so a difference between what
        // that screen asks for and what is registered fails here.
        auto made = platform::ui::StoryboardRegistry::shared().instantiate(
            KovaCommunityConnectionsViewController::kConnectFriendsStoryboard,
            KovaCommunityConnectionsViewController::kConnectFriendsIdentifier);
        ASSERT_TRUE(made);
        // setProperty() returns true only for a property declared with Q_PROPERTY; a misspelt name
        // would become a dynamic property and return false.
        ASSERT_TRUE(made->setProperty("trainerColor", kInviteTrainerColor));
        push(made);
        // The local pointer ends with this helper; from then on the navigation controller keeps
        // the screen alive.
        screen = qobject_cast<ConnectFriendsViewController *>(made.get());
        ASSERT_TRUE(screen);
    }

    QStringList rowTitles(int section) const
    {
        QStringList titles;
        // value() gives an empty list for a section the menu lacks, so a missing section shows up
        // as a failed comparison in the test.
        for (const auto &item : screen->menu().value(section))
            titles << item.title;
        return titles;
    }
    void tapRow(const QString &title)
    {
        // The title is looked up in the menu's data and the cell is then fetched at the same
        // section and row, so this relies on the table following the menu's order. The first row
        // with the title is taken.
        for (int section = 0; section < screen->menu().size(); ++section) {
            for (int row = 0; row < screen->menu().at(section).size(); ++row) {
                if (screen->menu().at(section).at(row).title != title)
                    continue;
                auto *cell = screen->conFriendsTableView()->cellForRowAtIndexPath({section, row});
                ASSERT_TRUE(cell) << qPrintable(title);
                QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
                settle();
                return;
            }
        }
        FAIL() << "no row " << qPrintable(title);
    }
    KovaFollowInviteViewController *openedList() const
    {
        // Null when anything else is on top, so the tests also use it to ask whether a list has
        // opened.
        return qobject_cast<KovaFollowInviteViewController *>(navigation->topViewController());
    }
    void pressAlertButton(const QString &title, int buttonIndex)
    {
        // Differs from dismissAlert() in that the caller picks the button: 0 is the first one,
        // such as "Not Now", and 1 the second.
        const auto found = alertsTitled(title);
        ASSERT_EQ(found.size(), 1) << qPrintable(title);
        found.first()->dismissWithClickedButtonIndex(buttonIndex, false);
        settle();
    }
    // The gap between the bar's bottom and the search field's top.
    int searchFieldGapBelowBar() const
    {
        QWidget *bar = navigation->navigationBar();
        // Both edges are mapped to the window before subtracting: a bar ending at 64 and a field
        // starting at 70 give 6, and a negative result means the field starts under the bar.
        return screen->searchBar()->mapTo(&window, QPoint(0, 0)).y() - bar->mapTo(&window, QPoint(0, bar->height())).y();
    }
    QStringList eventNames() const
    {
        // In the order they were logged. Tests clear events between steps so that a check covers
        // the last step alone.
        QStringList names;
        for (const auto &event : events)
            names << event.name;
        return names;
    }
};

// Pushed under a see-through bar, the menu still starts below it.
TEST_F(ConnectFriendsTest, MenuShowsTheSocialRowOnlyWithASessionBelowTheBar)
{
    openScreen();
    EXPECT_EQ(screen->title(), QStringLiteral("Connect Friends"));
    EXPECT_GE(searchFieldGapBelowBar(), 0) << "the search field is under the bar";
    EXPECT_EQ(rowTitles(0), QStringList{QStringLiteral("CONTACTS")});
    EXPECT_EQ(rowTitles(1), (QStringList{QStringLiteral("INVITE BY TEXT"), QStringLiteral("INVITE BY EMAIL")}));

    // The session is installed between two screens, so the second menu is built with the session
    // already there.
    navigation->popViewControllerAnimated(false);
    settle();
    platform::ui::SocialSession::install(std::make_shared<InviteSocialSession>());
    openScreen();
    EXPECT_EQ(rowTitles(0), (QStringList{QStringLiteral("CONTACTS"), QStringLiteral("FACEBOOK")}));
    saveShot(QStringLiteral("connect-friends-social.png"));
}

// The add-friends button of the connections screen, tapped in the window,
// opens the menu below the bar, in the trainer's colour, with its headers
// drawn across the whole width.
// The white of the bar's Back arrow, as drawn: its bounding box.
QRect backArrowDrawn(const QImage &shot, const QWidget &window, const QWidget *button)
{
    // The result is a box in window points, with one pixel sampled per point, so boxes from
    // different screens can be compared directly. Light points at (10, 30) and (18, 44) give a box
    // 9 wide and 15 high; with no light point the box is empty.
    const QRect place(button->mapTo(&window, QPoint()), button->size());
    const qreal scale = shot.devicePixelRatio();
    QRect ink;
    for (int y = place.top(); y <= place.bottom(); ++y) {
        for (int x = place.left(); x <= place.right(); ++x) {
            // Lightness is the mean of the largest and smallest channel: (210, 205, 196) gives 203
            // and counts. The bar behind the arrow has to stay at or below 200, or the box would
            // grow to the whole button.
            if (shot.pixelColor(QPointF(QPointF(x, y) * scale).toPoint()).lightness() > 200)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// Connect Friends and Connections title their bar in the font of every
// other screen's bar (as About and Terms are titled) and show its Back
// arrow, at its size.
TEST_F(ConnectFriendsTest, TheBarTitleAndBackArrowAreTheSameAsOnEveryOtherScreen)
{
    // Read again at each call, because the title label belongs to the bar and changes with the
    // screen on top.
    const auto titleFont = [&] { return navigation->navigationBar()->titleLabel()->font(); };
    auto other = std::make_shared<platform::ui::ViewController>();
    push(other);
    // A plain controller given the app's own back button is the reference the two friends screens
    // are measured against.
    ViewControllerUIViewController_UI::configureCustomNavigationBackButton(other.get());
    other->navigationItem().setTitle(QStringLiteral("About Movara Network"));
    settle();
    const QRect usual = backArrowDrawn(saveShot(QStringLiteral("bar-back-usual.png")), window,
                                       navigation->navigationBar()->leftButton());
    // Two empty boxes have equal sizes, so without this check the comparisons below would pass
    // with no arrow drawn at all.
    ASSERT_FALSE(usual.isEmpty());
    const QFont usualTitle = titleFont();

    KovaCommunityConnectionsViewController::registerInStoryboard();
    push(platform::ui::StoryboardRegistry::shared().instantiate(KovaCommunityConnectionsViewController::kStoryboard,
                                                                KovaCommunityConnectionsViewController::kIdentifier));
    // The connections screen may put up a wait view while it loads; the shot is taken once none is
    // left, so that it cannot affect the sampled pixels.
    ASSERT_TRUE(settleUntil([] { return WaitView::waitCount() == 0; }));
    const QRect connections = backArrowDrawn(saveShot(QStringLiteral("bar-back-connections.png")), window,
                                             navigation->navigationBar()->leftButton());
    // Only the size is compared; the arrow's position is left open.
    EXPECT_EQ(connections.size(), usual.size()) << "Connections";
    EXPECT_EQ(titleFont().weight(), usualTitle.weight()) << "Connections";
    EXPECT_EQ(titleFont().pixelSize(), usualTitle.pixelSize()) << "Connections";

    openScreen();
    const QRect connectFriends = backArrowDrawn(saveShot(QStringLiteral("bar-back-connect-friends.png")), window,
                                                navigation->navigationBar()->leftButton());
    EXPECT_EQ(connectFriends.size(), usual.size()) << "Connect Friends";
    EXPECT_EQ(titleFont().weight(), usualTitle.weight()) << "Connect Friends";
    EXPECT_EQ(titleFont().pixelSize(), usualTitle.pixelSize()) << "Connect Friends";
}

// Reaches the menu through the real button instead of openScreen(), so it also covers the handing
// over of the trainer's colour.
TEST_F(ConnectFriendsTest, OpensFromTheConnectionsScreenBelowTheBarAcrossTheWidth)
{
    KovaCommunityConnectionsViewController::registerInStoryboard();
    auto connections = platform::ui::StoryboardRegistry::shared().instantiate(
        KovaCommunityConnectionsViewController::kStoryboard, KovaCommunityConnectionsViewController::kIdentifier);
    ASSERT_TRUE(connections);
    push(connections);
    ASSERT_TRUE(settleUntil([] { return WaitView::waitCount() == 0; }));
    // Read before the tap, from the screen that passes it on, and compared below with both the
    // property and the drawn search bar.
    const QColor trainerColor =
        static_cast<KovaCommunityConnectionsViewController *>(connections.get())->trainerNavColor();

    QAbstractButton *addFriends = nullptr;
    for (auto *button : navigation->navigationBar()->findChildren<QAbstractButton *>()) {
        // Picks the button by its place: of visible buttons at x = 8 and x = 280 the second wins.
        // If none is visible the pointer stays null and click() reports it.
        if (button->isVisibleTo(&window) && (!addFriends || button->x() > addFriends->x()))
            addFriends = button;
    }
    click(addFriends);
    // openScreen() was not used, so the helpers' screen pointer is set here. The check that
    // follows also stops the test if click() failed, since an ASSERT inside a helper does not.
    screen = qobject_cast<ConnectFriendsViewController *>(navigation->topViewController());
    ASSERT_TRUE(screen);
    settle();
    EXPECT_EQ(screen->trainerColor(), trainerColor);
    EXPECT_EQ(screen->searchBar()->placeholder(), QStringLiteral("Search"));

    auto *table = screen->conFriendsTableView();
    EXPECT_EQ(table->rectForHeaderInSection(0).height(), 68);
    // 83 is the 68 of the first header plus the 15 point band whose colour is checked in the
    // pixels below.
    EXPECT_EQ(table->rectForHeaderInSection(1).height(), 83);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 54);

    EXPECT_GE(searchFieldGapBelowBar(), 0) << "the search field is under the bar";
    const QRect search(screen->searchBar()->mapTo(&window, QPoint(0, 0)), screen->searchBar()->size());
    EXPECT_EQ(search.width(), window.width());
    for (int section = 0; section < 2; ++section) {
        auto *label = table->headerViewForSection(section)->findChild<QLabel *>(QStringLiteral("sectionHeaderLabel"));
        ASSERT_TRUE(label);
        // The geometry is relative to the label's own parent, so it is the same in both sections
        // although the second header is taller. A table 320 wide gives a label 290 wide, with 15
        // left free on either side.
        EXPECT_EQ(label->geometry(), QRect(15, 0, table->width() - 30, 68)) << "section " << section;
    }

    const QImage shot = saveShot(QStringLiteral("connect-friends.png"));
    const QPoint tableOrigin = table->mapTo(&window, QPoint(0, 0));
    // The search bar is in the trainer's colour; the second header's 15
    // point band above its white strip is lavender, the strip white to the
    // right edge.
    EXPECT_EQ(shot.pixelColor(search.topLeft() + QPoint(3, 3)).rgb(), trainerColor.rgb());
    // The table reports the header in its own coordinates; adding the table's origin turns them
    // into window coordinates, which the shot uses.
    const QRect secondHeader = table->rectForHeaderInSection(1).toRect().translated(tableOrigin);
    // 7 points down falls inside the 15 point band. The next sample, 20 down, is past it, and 300
    // across shows the strip reaches well to the right.
    EXPECT_EQ(shot.pixelColor(secondHeader.topLeft() + QPoint(5, 7)).rgb(), QColor(238, 238, 255).rgb());
    EXPECT_EQ(shot.pixelColor(secondHeader.topLeft() + QPoint(300, 20)).rgb(), QColor(Qt::white).rgb());
}

// How the contacts choice goes for each answer to the explainer and the
// consent prompt.
struct ContactsCase
{
    // Becomes part of the test's name, so GoogleTest needs it to be unique and made of letters and
    // digits only.
    const char *name;
    // The cases use 1 for access granted earlier and 2 for access refused earlier.
    int keptState;          // the preference before the tap (0 not asked)
    int explainerButton;    // -1 not shown, 0 "Not Now", 1 "Continue"
    QString promptAnswer;   // empty: no consent prompt expected
    bool listOpens;
    // How many records the security log must hold at the end; the fields are checked when it is 1.
    int securityEvents;
    QString alertTitle;     // an alert left on screen, if any
};

// Adds a ContactsCase to the fixture. GetParam() works only inside TEST_P, so the plain tests stay
// on the base class.
class ConnectFriendsContactsTest : public ConnectFriendsTest, public ::testing::WithParamInterface<ContactsCase>
{
};

// Follows one tap on CONTACTS through up to three stages: the app's explainer, then the consent
// prompt, then the list or an alert. Each stage is also checked for being absent when the case
// does not expect it, except that an unexpected explainer is not looked for by name.
TEST_P(ConnectFriendsContactsTest, AccessDecidesTheListAndTheSecurityEvent)
{
    const ContactsCase &c = GetParam();
    signIn();
    // Started after the sign-in, so the lines checked further down come from opening the screen
    // and choosing contacts.
    LogCapture log;
    // A state of 0 is not written, so the first-time cases begin with no kept preference at all.
    if (c.keptState != 0)
        platform::UserDefaults::standard().setInteger(c.keptState, kAccessPreferenceKey);
    openScreen();

    tapRow(QStringLiteral("CONTACTS"));
    if (c.explainerButton >= 0) {
        const auto explainer = alertsTitled(QStringLiteral("Connect Contacts"));
        ASSERT_EQ(explainer.size(), 1);
        EXPECT_EQ(explainer.first()->message(),
                  QStringLiteral("Inviting friends is simple when choosing from the address book. Kova 5K securely "
                                 "syncs your phone's contacts to help you find and follow friends."));
        pressAlertButton(QStringLiteral("Connect Contacts"), c.explainerButton);
    }
    const auto prompts = platform::ui::AlertController::visibleControllers();
    // Checked in every case: after "Not Now", or with an answer already kept, no consent prompt
    // may appear.
    ASSERT_EQ(prompts.size(), c.promptAnswer.isEmpty() ? 0 : 1);
    if (!c.promptAnswer.isEmpty()) {
        prompts.first()->pressActionWithTitle(c.promptAnswer);
        EXPECT_TRUE(settleUntil([&] {
            // The two answers end differently: allowing is finished when the list is on top,
            // refusing when the prompt is gone.
            return c.listOpens ? openedList() != nullptr : platform::ui::AlertController::visibleControllers().isEmpty();
        }));
        settle();
    }

    EXPECT_EQ(openedList() != nullptr, c.listOpens);
    if (c.listOpens) {
        EXPECT_EQ(openedList()->followInviteMode(), KovaFollowInviteViewController::ContactsMode);
        EXPECT_EQ(openedList()->trainerColor(), kInviteTrainerColor);
        // The count has to be exactly one, so the address book is read when the list opens and not
        // a second time before this check. Waiting for the lookup request as well means the log
        // check below covers the search too.
        EXPECT_TRUE(settleUntil([&] { return addressBook->reads == 1; }));
        EXPECT_TRUE(settleUntil([&] { return !requestsTo(QStringLiteral("/fitness/findUsersByContacts")).isEmpty(); }));
        settle();
    }
    for (const QString &line : log.lines()) {
        // Contact addresses are personal data: they may go into the request but must not be
        // written to the log.
        EXPECT_FALSE(line.contains(QStringLiteral("ann@example.com"))) << "a contact's address reached the log";
    }
    const auto records = inviteSecurityRecords();
    // Only the case where access is granted for the first time expects a record; access kept from
    // before opens the list without one.
    ASSERT_EQ(records.size(), c.securityEvents);
    if (c.securityEvents == 1) {
        EXPECT_EQ(records.first().value(QStringLiteral("EventName")).toString(), QStringLiteral("retrieve_contact"));
        EXPECT_EQ(records.first().value(QStringLiteral("EventMessage")).toString(),
                  QStringLiteral("request contact permission to find friends"));
        EXPECT_EQ(records.first().value(QStringLiteral("SourceUser")).toString(), QStringLiteral("12"));
    }
    if (!c.alertTitle.isEmpty()) {
        const auto shown = alertsTitled(c.alertTitle);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first()->message(),
                  QStringLiteral("Please turn on Contacts. Kova 5K needs to access contact list in order to follow "
                                 "and invite by phone contacts."));
    }
}

// Two traces: "FirstTimeGranted" starts at 0, presses "Continue", allows at the prompt, and gets
// the list and one security record. "DeniedBefore" starts at 2, sees neither explainer nor prompt,
// and ends with the "Turn On Contacts" alert.
INSTANTIATE_TEST_SUITE_P(
    Access, ConnectFriendsContactsTest,
    ::testing::Values(
        ContactsCase{"GrantedBefore", 1, -1, {}, true, 0, {}},
        ContactsCase{"FirstTimeGranted", 0, 1, platform::contacts::AddressBook::kAllowTitle, true, 1, {}},
        ContactsCase{"FirstTimeRefused", 0, 1, platform::contacts::AddressBook::kDenyTitle, false, 0, {}},
        ContactsCase{"FirstTimeNotNow", 0, 0, {}, false, 0, {}},
        ContactsCase{"DeniedBefore", 2, -1, {}, false, 0, QStringLiteral("Turn On Contacts")}),
    [](const ::testing::TestParamInfo<ContactsCase> &info) { return std::string(info.param.name); });

// On the desktop the app is its own system settings: after a refusal,
// "Settings" on "Turn On Contacts" leads to the Settings tab, whose contacts
// row allows access again, and CONTACTS then opens the list.
TEST_F(ConnectFriendsTest, ARefusalIsUndoneFromTheSettingsTab)
{
    signIn();
    // 2 is the refused state, as if the consent prompt had been turned down earlier.
    platform::UserDefaults::standard().setInteger(2, kAccessPreferenceKey);
    // Blank controllers fill the other tabs, so that the friends stack sits at index 1 and the
    // settings at index 4; these have to agree with the TabRoots values used below.
    auto blank = [] { return std::make_shared<platform::ui::ViewController>(); };
    auto settings = std::make_shared<SettingsView>();
    auto tabs = std::make_shared<platform::ui::TabBarController>();
    tabs->setViewControllers({blank(), navigation, blank(), blank(),
                              std::make_shared<platform::ui::NavigationController>(settings)});
    // Replaces the root that SetUp installed; the same navigation controller now lives inside the
    // tab bar controller, so push() and openScreen() keep working.
    window.setRootViewController(tabs);
    tabs->setSelectedIndex(TabRoots::CommunityTab);
    window.makeKeyAndVisible();
    settle();
    openScreen();
    // Stricter than click(): it asks the window which widget lies at the target's centre and
    // clicks that one, so a control covered by something else fails the test. A child of the
    // target counts as the target.
    const auto tapThroughWindow = [this](QWidget *target) {
        ASSERT_NE(target, nullptr);
        const QPoint inWindow = target->mapTo(&window, target->rect().center());
        QWidget *hit = window.childAt(inWindow);
        ASSERT_TRUE(hit == target || target->isAncestorOf(hit))
            << "something covers the control: " << (hit ? hit->metaObject()->className() : "nothing");
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&window, inWindow));
        settle();
    };

    tapRow(QStringLiteral("CONTACTS"));
    const auto turnOn = alertsTitled(QStringLiteral("Turn On Contacts"));
    ASSERT_EQ(turnOn.size(), 1);
    ASSERT_EQ(turnOn.first()->buttonTitleAtIndex(1), QStringLiteral("Settings"));
    ASSERT_TRUE(kova::test::pressAtItsPlace(turnOn.first()->buttonAtIndex(1)));
    settle();
    ASSERT_EQ(tabs->selectedIndex(), int(TabRoots::SettingsTab));

    platform::ui::TableView *table = settings->tableView();
    platform::ui::Switch *contacts = nullptr;
    // Each row is scrolled into view before its cell is asked for, since a row off screen may have
    // no cell. The loop stops at the first "Contacts" row whose accessory is a switch; any other
    // accessory leaves the pointer null and the search goes on.
    for (int row = 0; row < table->numberOfRowsInSection(1) && !contacts; ++row) {
        table->scrollToRowAtIndexPath({1, row}, platform::ui::TableViewScrollPosition::Middle, false);
        settle();
        platform::ui::TableViewCell *cell = table->cellForRowAtIndexPath({1, row});
        if (cell && cell->textLabel()->text() == QStringLiteral("Contacts"))
            contacts = qobject_cast<platform::ui::Switch *>(cell->accessoryView());
    }
    ASSERT_NE(contacts, nullptr) << "no way back to the contacts in the Settings tab";
    EXPECT_FALSE(contacts->isOn());
    // Turning the switch on has to change the kept access state at once, without a new consent
    // prompt.
    tapThroughWindow(contacts);
    EXPECT_EQ(platform::contacts::AddressBook::accessState(), platform::contacts::AccessState::Granted);

    tapThroughWindow(tabs->tabBar()->buttonAt(TabRoots::CommunityTab));
    ASSERT_EQ(tabs->selectedIndex(), int(TabRoots::CommunityTab));
    // The Connect Friends screen stayed on its stack while the Settings tab was shown, so screen
    // is still good and the row is tapped without opening it again.
    tapRow(QStringLiteral("CONTACTS"));
    ASSERT_TRUE(settleUntil([&] { return openedList() != nullptr; }));
    EXPECT_EQ(openedList()->followInviteMode(), KovaFollowInviteViewController::ContactsMode);
    EXPECT_TRUE(settleUntil([&] { return addressBook->reads == 1; }));
    settle();
}

TEST_F(ConnectFriendsTest, FindingNeedsAMemberWhileInvitingDoesNot)
{
    QList<movaratolvern::MTSignInClientProtocol::SignInCompletion> signInsStarted;
    // Keeps the completion instead of answering it, so the test can check the menu before and
    // after the sign-in finishes.
    factory->lastClient->onSignIn = [&](auto completion) { signInsStarted << std::move(completion); };
    // Access is already granted, which leaves the missing sign-in as the only thing that can hold
    // the list back.
    platform::UserDefaults::standard().setInteger(1, kAccessPreferenceKey);
    openScreen();
    tapRow(QStringLiteral("CONTACTS"));
    ASSERT_EQ(signInsStarted.size(), 1) << "the app's sign-in starts";
    // The choice is not kept: signing in leaves the menu as it was.
    signInAtService(signInsStarted.first());
    ASSERT_TRUE(settleUntil([&] { return manager.isLoggedIn(); }));
    settle();
    EXPECT_FALSE(openedList());
    // The address book stays unread: neither the tap made while signed out nor the sign-in that
    // followed may touch the contacts.
    EXPECT_EQ(addressBook->reads, 0);

    // No message composer is installed in this test, so the row ends in the alert about texts that
    // cannot be sent.
    tapRow(QStringLiteral("INVITE BY TEXT"));
    const auto cannot = alertsTitled(QStringLiteral("Cannot send text"));
    ASSERT_EQ(cannot.size(), 1);
    EXPECT_EQ(cannot.first()->message(), QStringLiteral("This device cannot send text at this time. Please try again later."));
}

// The field serves only as the way into the search list, so the click must leave it without focus
// or text.
TEST_F(ConnectFriendsTest, SearchFieldOpensTheSearchListWithoutTakingInput)
{
    openScreen();
    QLineEdit *field = screen->searchBar()->textField();
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    settle();
    ASSERT_TRUE(openedList());
    EXPECT_EQ(openedList()->followInviteMode(), KovaFollowInviteViewController::SearchMode);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_TRUE(field->text().isEmpty());
}

// Takes one screen through four outcomes in turn: sent, cancelled, failed, and no mail account.
// Only a sent mail may log the invite event.
TEST_F(ConnectFriendsTest, EmailInviteSendsTheSubjectAndAPlainBodyAndReportsItsResult)
{
    openScreen();
    tapRow(QStringLiteral("INVITE BY EMAIL"));
    auto *composer = dynamic_cast<platform::mail::MailComposeViewController *>(screen->presentedViewController());
    ASSERT_TRUE(composer);
    composer->send();
    settle();
    ASSERT_EQ(mailOpened.size(), 1);
    // The mail arrives as a URL whose path holds the recipients and whose query holds subject and
    // body. FullyDecoded undoes the percent-encoding, so the texts can be compared as written.
    const QUrlQuery query(mailOpened.first());
    EXPECT_TRUE(mailOpened.first().path().isEmpty()) << "no recipients";
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), Global::appNameWithTrademark());
    const QString body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    EXPECT_TRUE(body.contains(QStringLiteral("Join me as a Kova buddy"))) << qPrintable(body);
    // An opening angle bracket would mean markup had got into a body meant to be plain text.
    EXPECT_FALSE(body.contains(QLatin1Char('<'))) << qPrintable(body);
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_EQ(eventNames(), QStringList{QStringLiteral("INVITED_BUDDY_BY_EMAIL")});

    // Cleared so that the check after the cancel does not see the event of the mail sent above.
    events.clear();
    tapRow(QStringLiteral("INVITE BY EMAIL"));
    composer = dynamic_cast<platform::mail::MailComposeViewController *>(screen->presentedViewController());
    ASSERT_TRUE(composer);
    composer->cancel();
    settle();
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_TRUE(eventNames().isEmpty());

    tapRow(QStringLiteral("INVITE BY EMAIL"));
    composer = dynamic_cast<platform::mail::MailComposeViewController *>(screen->presentedViewController());
    ASSERT_TRUE(composer);
    // A failure closes the composer and shows an "Error" alert, which is dismissed below so that
    // it is not still up when the next step runs.
    composer->finishWithResult(platform::mail::MailComposeResult::Failed);
    settle();
    EXPECT_FALSE(screen->presentedViewController());
    ASSERT_EQ(alertsTitled(QStringLiteral("Error")).size(), 1);
    EXPECT_TRUE(eventNames().isEmpty());
    dismissAlert(QStringLiteral("Error"));

    // With no account the row shows an alert and presents no composer. TearDown clears this check
    // again.
    platform::mail::MailComposeViewController::setCanSendMailCheck([] { return false; });
    tapRow(QStringLiteral("INVITE BY EMAIL"));
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_EQ(alertsTitled(QStringLiteral("No email account")).size(), 1);
}

// Uses one composer for two taps, first with its default result of Sent and then with Cancelled.
TEST_F(ConnectFriendsTest, TextInviteLogsOnlyASentMessage)
{
    auto composer = std::make_shared<InviteTextComposer>();
    platform::mail::MessageComposer::install(composer);
    openScreen();
    tapRow(QStringLiteral("INVITE BY TEXT"));
    ASSERT_EQ(composer->bodies.size(), 1);
    EXPECT_FALSE(composer->bodies.first().isEmpty());
    EXPECT_EQ(eventNames(), QStringList{QStringLiteral("INVITED_BUDDY_BY_TEXT")});

    events.clear();
    composer->result = platform::mail::MessageComposeResult::Cancelled;
    tapRow(QStringLiteral("INVITE BY TEXT"));
    // A second body shows the row did compose again, so the missing event comes from the cancel
    // and not from a tap that did nothing. A cancel is not an error either, hence no alert.
    EXPECT_EQ(composer->bodies.size(), 2);
    EXPECT_TRUE(eventNames().isEmpty());
    EXPECT_TRUE(alertsTitled(QStringLiteral("Cannot send text")).isEmpty());
}

// Walks through the states a session can be in: a token without the friend list, a token with it,
// and no token at all. The log is captured throughout and searched at the end.
TEST_F(ConnectFriendsTest, SocialSignInAsksForTheFriendListAndNeverLogsTheToken)
{
    auto session = std::make_shared<InviteSocialSession>();
    // Installed before the screen is opened, because the FACEBOOK row appears only when there is a
    // session.
    platform::ui::SocialSession::install(session);
    signIn();
    LogCapture log;
    openScreen();

    // A token without the friend list: the explanation, then a new sign-in.
    session->token = QStringLiteral("old-token");
    tapRow(QStringLiteral("FACEBOOK"));
    const auto turnOn = alertsTitled(QStringLiteral("Turn On Friend List"));
    ASSERT_EQ(turnOn.size(), 1);
    EXPECT_EQ(turnOn.first()->message(),
              QStringLiteral("To follow your Facebook friends, please turn on 'Friend List' Facebook permission."));
    // Set before the button is pressed, since the fake completes the sign-in within that press.
    session->answer = {kInviteSocialToken, std::nullopt};
    session->grantedOnSignIn = {QStringLiteral("public_profile"), QStringLiteral("user_friends")};
    pressAlertButton(QStringLiteral("Turn On Friend List"), 1);
    ASSERT_EQ(session->signIns.size(), 1);
    // The email permission is asked for but missing from the granted ones above, and the list
    // still opens: the friend list is the one that decides.
    EXPECT_EQ(session->signIns.first(), (QStringList{QStringLiteral("public_profile"), QStringLiteral("email"),
                                                     QStringLiteral("user_friends")}));
    // The old token is dropped once on the way to the new sign-in.
    EXPECT_EQ(session->logOuts, 1);
    ASSERT_TRUE(settleUntil([&] { return openedList() != nullptr; }));
    EXPECT_EQ(openedList()->followInviteMode(), KovaFollowInviteViewController::SocialNetworkMode);
    // Lets the list finish loading before it is popped; the result is not asserted, as loading is
    // not what this test checks.
    settleUntil([&] { return WaitView::waitCount() == 0; });
    navigation->popViewControllerAnimated(false);
    settle();

    // With the friend list granted the list opens at once.
    tapRow(QStringLiteral("FACEBOOK"));
    // Still 1: the token and permission from the sign-in above are used again, without asking the
    // user.
    EXPECT_EQ(session->signIns.size(), 1);
    ASSERT_TRUE(openedList());
    settleUntil([&] { return WaitView::waitCount() == 0; });
    navigation->popViewControllerAnimated(false);
    settle();

    // No token: straight to the sign-in; a cancel or an error fails.
    for (const auto &failure : {platform::ui::SocialSession::LogInResult{},
                                platform::ui::SocialSession::LogInResult{
                                    {}, platform::Error::make(QStringLiteral("Social"), 1, QStringLiteral("No"))}}) {
        // Returns the fake to having no token before each round. The first answer has neither
        // token nor error, as after a cancel, and the second carries an error; both must end in
        // the same alert with no list opened.
        session->logOut();
        session->answer = failure;
        tapRow(QStringLiteral("FACEBOOK"));
        const auto failed = alertsTitled(QStringLiteral("Facebook Login Failed"));
        ASSERT_EQ(failed.size(), 1);
        EXPECT_EQ(failed.first()->message(), QStringLiteral("Cannot login to Facebook. Please try again."));
        dismissAlert(QStringLiteral("Facebook Login Failed"));
        EXPECT_FALSE(openedList());
    }
    // One sign-in from the "Turn On Friend List" step and one for each of the two failures.
    EXPECT_EQ(session->signIns.size(), 3);

    // Done last, so it covers the successful sign-in, the reuse of its token and both failures.
    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains(kInviteSocialToken)) << "the token reached the log";
    }
}

} // namespace
} // namespace kova::test
