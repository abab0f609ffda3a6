/*
 * Runs the follow-and-invite list in its contacts, search and social network modes against a fake
 * community service, and checks rows, requests, mails, alerts and log lines. A test prepares
 * members, answers and faults first, then calls open(), which pushes the list and waits until no
 * load is pending. Section 0 holds members who can be followed, and section 1 the contacts who can
 * be invited. Taps on cells and header buttons then lead to a recorded request, a confirmation
 * sheet or a mail composer, which the helpers read back. Two tests also capture the log, to show
 * that addresses and the access token stay out of it.
 */
#include "tests/app/features/community/friends/FriendsTestSupport.h"

#include "app/features/community/friends/KovaConnectionFollowInviteTableViewCell.h"
#include "app/features/community/friends/KovaFollowInviteViewController.h"
#include "app/features/community/friends/SearchFriendsBar.h"
#include "platform/ui/SocialSession.h"
#include "platform/ui/NavigationItem.h"
#include "tests/support/AccessCheck.h"

#include <QLineEdit>
#include <QUrlQuery>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

namespace kova::test {
namespace {

using platform::ui::IndexPath;
using Cell = KovaConnectionFollowInviteTableViewCell;

// A distinctive text, so that finding it in a request or a log line can only mean that the token
// itself was passed there.
const QString kToken = QStringLiteral("social-token-7f3a");

// A session that already has its token. logIn() calls its completion before it returns, with the
// same token and no error, so no test has to wait for a login.
class FakeSocialToken : public platform::ui::SocialSession
{
public:
    explicit FakeSocialToken(QString token) : m_token(std::move(token)) {}
    QString currentAccessToken() const override { return m_token; }
    void logIn(const QStringList &, platform::ui::ViewController *, LogInCompletion completion) override
    {
        completion({m_token, std::nullopt});
    }

private:
    QString m_token;
};

std::shared_ptr<CommunityContact> contact(const QString &first, const QString &last, const QStringList &emails)
{
    return std::make_shared<CommunityContact>(CommunityContact{first, last, emails});
}

// Owns the list under test and offers helpers that read its sections, headers and presented
// composer. Each helper looks the widgets up anew, since a reload may replace cells and headers.
class FollowInviteListTest : public FriendsScreenTest
{
protected:
    std::shared_ptr<KovaFollowInviteViewController> list;

    // The installed session is shared by the process and would otherwise carry over into the next
    // test. The list is released before the base class cleans up.
    void TearDown() override
    {
        platform::ui::SocialSession::install(nullptr);
        list.reset();
        FriendsScreenTest::TearDown();
    }

    // Three members found by address (one public, one private, one already
    // requested), five contacts left to invite (one without a name, one
    // with two addresses), and one contact without an address.
    KovaFollowInviteViewController::Contacts addressBook()
    {
        // Besides returning contacts, this adds the matching members to the fake community, so it
        // has to run before the list asks for matches. Passing the call as an argument to open()
        // ensures that. Members and contacts are tied together by address, and the contacts are
        // returned unsorted so that the list's own sorting shows.
        addMember(31, QStringLiteral("Bea Public"), true, QStringLiteral("bea@example.com"));
        addMember(32, QStringLiteral("Carl Private"), false, QStringLiteral("carl@example.com"));
        addMember(33, QStringLiteral("Dana Asked"), true, QStringLiteral("dana@example.com"));
        community.setFollow(CommunityEndpoints::kDefaultUserId, 33, 2);
        return {contact(QStringLiteral("Zed"), QStringLiteral("Young"), {QStringLiteral("zed@example.com")}),
                contact(QStringLiteral("Bea"), QStringLiteral("Public"), {QStringLiteral("bea@example.com")}),
                contact(QString(), QString(), {QStringLiteral("nameless@example.com")}),
                contact(QStringLiteral("Carl"), QStringLiteral("Private"), {QStringLiteral("carl@example.com")}),
                contact(QStringLiteral("Eve"), QStringLiteral("Two"),
                        {QStringLiteral("eve.home@example.com"), QStringLiteral("eve.work@example.com")}),
                contact(QStringLiteral("Dana"), QStringLiteral("Asked"), {QStringLiteral("dana@example.com")}),
                contact(QStringLiteral("Fay"), QString(), {QStringLiteral("fay@example.com")}),
                contact(QStringLiteral("Gus"), QStringLiteral("Noaddress"), {}),
                contact(QStringLiteral("Hal"), QStringLiteral("Hill"), {QStringLiteral("hal@example.com")})};
    }

    // The reader is set before the push, which starts the load. It answers at once with a copy of
    // the contacts and no error. Without the second argument the address book is empty, which
    // suits the modes that do not use it.
    KovaFollowInviteViewController &open(int mode, KovaFollowInviteViewController::Contacts contacts = {})
    {
        list = std::make_shared<KovaFollowInviteViewController>(mode);
        list->setTrainerColor(QColor(0, 120, 200));
        list->setContactsReader([contacts](auto completion) { completion(contacts, std::nullopt); });
        push(list);
        EXPECT_TRUE(settleUntil([] { return WaitView::waitCount() == 0; }));
        settle();
        return *list;
    }

    // Gives null for a place without a cell or with a cell of another class.
    Cell *cellAt(int section, int row) const
    {
        return qobject_cast<Cell *>(list->tableView()->cellForRowAtIndexPath(IndexPath{section, row}));
    }
    QString headerText(int section) const
    {
        QWidget *header = list->tableView()->headerViewForSection(section);
        QLabel *label = header ? header->findChild<QLabel *>() : nullptr;
        return label ? label->text() : QString();
    }
    // Finds "Follow All" or "Invite All" in a section's header. The button may exist and be
    // hidden, which is how a section with nothing to act on is recognised.
    platform::ui::Button *headerButton(int section) const
    {
        QWidget *header = list->tableView()->headerViewForSection(section);
        return header ? header->findChild<platform::ui::Button *>() : nullptr;
    }
    // Reads the rows as shown, including guidance and empty-section sentences. A missing cell
    // becomes a visible marker in the list, so the comparison fails with a readable message and
    // not a crash.
    QStringList namesIn(int section) const
    {
        QStringList names;
        for (int row = 0; row < list->tableView()->numberOfRowsInSection(section); ++row)
            names << (cellAt(section, row) ? cellAt(section, row)->nameLabel()->text() : QStringLiteral("<no cell>"));
        return names;
    }
    // Gives a blank message when the presented controller is not a mail composer. A test that
    // expects particular recipients then fails on the comparison.
    platform::mail::MailMessage composedMail() const
    {
        auto *composer = dynamic_cast<platform::mail::MailComposeViewController *>(list->presentedViewController());
        return composer ? composer->message() : platform::mail::MailMessage{};
    }
};

TEST_F(FollowInviteListTest, ContactsSplitIntoMembersToFollowAndContactsToInvite)
{
    signIn();
    // Capturing starts before the list opens, so that the lines written while contacts are read
    // and matched are covered.
    LogCapture log;
    open(KovaFollowInviteViewController::ContactsMode, addressBook());

    const auto sent = requestsTo(QStringLiteral("/fitness/findUsersByContacts"));
    ASSERT_EQ(sent.size(), 1);
    // Sorted by first then last name, contacts without an address left out;
    // each sent with its position and all its addresses.
    const QVariantList contacts = bodyOf(sent.first()).value(QStringLiteral("contacts")).toList();
    // Nine contacts less Gus, who has no address. Sorted, they run nameless, Bea, Carl, Dana, Eve,
    // Fay, Hal, Zed, because an empty first name sorts first. Eve is therefore number 4 and is
    // sent with both her addresses.
    ASSERT_EQ(contacts.size(), 8);
    EXPECT_EQ(contacts.at(0).toMap(), (QVariantMap{{"recordId", 0}, {"emails", QVariantList{"nameless@example.com"}}}));
    EXPECT_EQ(contacts.at(4).toMap(),
              (QVariantMap{{"recordId", 4}, {"emails", QVariantList{"eve.home@example.com", "eve.work@example.com"}}}));

    // Three of the eight contacts sent are members, which leaves five to invite.
    EXPECT_EQ(headerText(0), QStringLiteral("3 Friends on Kova 5K"));
    EXPECT_EQ(headerText(1), QStringLiteral("5 Friends not on Kova 5K"));
    EXPECT_FALSE(headerButton(0)->isHidden());
    EXPECT_EQ(headerButton(0)->currentTitle(), QStringLiteral("Follow All"));
    EXPECT_EQ(headerButton(1)->currentTitle(), QStringLiteral("Invite All"));
    EXPECT_EQ(namesIn(0), (QStringList{"Bea Public", "Carl Private", "Dana Asked"}));
    EXPECT_EQ(cellAt(0, 2)->followButton()->currentTitle(), QStringLiteral("Requested"));
    // The invite section keeps the sorted order, and the contact without a name is shown by its
    // address.
    EXPECT_EQ(namesIn(1),
              (QStringList{"nameless@example.com", "Eve Two", "Fay ", "Hal Hill", "Zed Young"}));
    EXPECT_EQ(cellAt(1, 0)->followButton()->currentTitle(), QStringLiteral("Invite"));
    const QImage shot = saveShot(QStringLiteral("contacts.png"));
    // Icons stand apart from their titles.
    for (const QWidget *button : {static_cast<QWidget *>(headerButton(0)), static_cast<QWidget *>(headerButton(1)),
                                  static_cast<QWidget *>(cellAt(0, 2)->followButton())}) {
        EXPECT_GE(iconTitleGap(shot, button), kIconTitleGap) << qPrintable(button->accessibleName());
    }

    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("@example.com"))) << "an address reached the log";
    }
}

// The count of 1 takes "Friend" and the count of 0 takes "Friends". The only contact is a member,
// so the second section has nobody to invite: it shows its sentence and hides "Invite All".
TEST_F(FollowInviteListTest, OneMemberIsCountedInTheSingularAndAnEmptySectionHidesItsButton)
{
    signIn();
    addMember(31, QStringLiteral("Bea Public"), true, QStringLiteral("bea@example.com"));
    open(KovaFollowInviteViewController::ContactsMode,
         {contact(QStringLiteral("Bea"), QString(), {QStringLiteral("bea@example.com")})});

    EXPECT_EQ(headerText(0), QStringLiteral("1 Friend on Kova 5K"));
    EXPECT_EQ(headerText(1), QStringLiteral("0 Friends not on Kova 5K"));
    EXPECT_TRUE(headerButton(1)->isHidden());
    EXPECT_EQ(namesIn(1), QStringList{QStringLiteral("No friends to invite.")});
}

// All three ids go out in one request, including Dana, who was already asked. She is public, so
// her row moves from "Requested" to "Following", whereas the private Carl only becomes
// "Requested".
TEST_F(FollowInviteListTest, FollowAllSendsEveryMemberInOneRequestAndSetsStatesByPrivacy)
{
    signIn();
    open(KovaFollowInviteViewController::ContactsMode, addressBook());
    // Removes the requests made by opening the list, so that only those of the tap are looked at.
    apiService.clearRequests();

    click(headerButton(0));
    ASSERT_TRUE(settleUntil([this] { return cellAt(0, 0)->followButton()->currentTitle() == QStringLiteral("Following"); }));

    const auto sent = requestsTo(QStringLiteral("/fitness/followUsers"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(bodyOf(sent.first()).value(QStringLiteral("userIds")).toList(), (QVariantList{31, 32, 33}));
    // Public members are followed at once, a private one is asked.
    EXPECT_EQ(cellAt(0, 1)->followButton()->currentTitle(), QStringLiteral("Requested"));
    EXPECT_EQ(cellAt(0, 2)->followButton()->currentTitle(), QStringLiteral("Following"));
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.last().name, QStringLiteral("BUDDY_FOLLOWED"));
}

// Dana's request is still pending, and withdrawing it goes through the same sheet as unfollowing.
// Cancel must send nothing. Only the second round, confirmed with "Unfollow", may reach the
// service and change the title.
TEST_F(FollowInviteListTest, UnfollowAsksFirstAndCancelChangesNothing)
{
    signIn();
    open(KovaFollowInviteViewController::ContactsMode, addressBook());
    apiService.clearRequests();

    click(cellAt(0, 2)->followButton());
    ASSERT_TRUE(shownSheet());
    EXPECT_EQ(shownSheet()->title(), QStringLiteral("If you change your mind, you’ll have to request to follow Dana "
                                                    "Asked and be approved again."));
    chooseInSheet(QStringLiteral("Cancel"));
    EXPECT_TRUE(communityRequests().isEmpty());

    click(cellAt(0, 2)->followButton());
    chooseInSheet(QStringLiteral("Unfollow"));
    ASSERT_TRUE(settleUntil([this] { return cellAt(0, 2)->followButton()->currentTitle() == QStringLiteral("Follow"); }));
    // Checked as soon as the title has changed and before any settle(), while the fade is still
    // running.
    EXPECT_EQ(list->tableView()->fadingRowViews().size(), 1) << "the row is reloaded with a fade";
    const auto sent = requestsTo(QStringLiteral("/fitness/unfollowUsers"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(bodyOf(sent.first()).value(QStringLiteral("userIds")).toList(), QVariantList{33});
}

// Inviting everybody puts the addresses in the blind copy field, so the invited people do not see
// each other's. Each contact contributes only the first address, which is why Eve's work address
// is missing. A single invite names its one recipient openly instead.
TEST_F(FollowInviteListTest, InviteAllUsesBlindCopyAndOneInviteGoesToItsAddress)
{
    signIn();
    open(KovaFollowInviteViewController::ContactsMode, addressBook());

    click(headerButton(1));
    platform::mail::MailMessage mail = composedMail();
    EXPECT_TRUE(mail.toRecipients.isEmpty());
    EXPECT_EQ(mail.bccRecipients, (QStringList{"nameless@example.com", "eve.home@example.com", "fay@example.com",
                                               "hal@example.com", "zed@example.com"}));
    EXPECT_EQ(mail.subject, QStringLiteral("Kova 5K®"));
    // The first composer has to go before the next tap, since composedMail() reads whatever the
    // list is presenting.
    list->presentedViewController()->dismissViewControllerAnimated(false);
    settle();

    click(cellAt(1, 1)->followButton());
    mail = composedMail();
    EXPECT_EQ(mail.toRecipients, QStringList{QStringLiteral("eve.home@example.com")});
    EXPECT_TRUE(mail.bccRecipients.isEmpty());
}

TEST_F(FollowInviteListTest, AnUnreadableAddressBookOrARefusedMatchAlertsAndLeavesEmptySections)
{
    signIn();
    // Built by hand because open() would install a reader that succeeds. The reader has to be in
    // place before the push.
    list = std::make_shared<KovaFollowInviteViewController>(KovaFollowInviteViewController::ContactsMode);
    list->setContactsReader([](auto completion) {
        completion({}, platform::Error::make(QStringLiteral("Contacts"), 2, QStringLiteral("Contacts are unavailable.")));
    });
    push(list);
    const auto unreadable = alertsTitled(QString());
    ASSERT_EQ(unreadable.size(), 1);
    EXPECT_EQ(unreadable.first()->message(), QStringLiteral("Contacts are unavailable."));
    dismissAlert(QString());
    // Without contacts there is nothing to match, so the service is not asked.
    EXPECT_TRUE(communityRequests().isEmpty());
    // The failed list is taken off the stack before the second case pushes its own.
    navigation->popViewControllerAnimated(false);
    settle();

    community.scriptFault(QStringLiteral("/fitness/findUsersByContacts"), CommunityEndpoints::Fault::Refuse, 1,
                          QStringLiteral("No"));
    open(KovaFollowInviteViewController::ContactsMode, addressBook());
    const auto refused = alertsTitled(QStringLiteral("Service Problem"));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused.first()->message(), QStringLiteral("Cannot fetch Contacts request. Please try again later."));
    EXPECT_EQ(namesIn(0), QStringList{QStringLiteral("No friends on Kova 5K. Please invite some.")});
    // The address book was read this time, but the refused match leaves the invite section empty
    // too. Its contacts are not listed without knowing which of them are members.
    EXPECT_EQ(namesIn(1), QStringList{QStringLiteral("No friends to invite.")});
}

// Takes one invite through three outcomes. A sent mail closes the composer and records an event, a
// failed one closes it and shows an alert, and a device that cannot send mail never gets a
// composer, only an alert.
TEST_F(FollowInviteListTest, MailResultsAreReportedAndTheComposerCloses)
{
    signIn();
    open(KovaFollowInviteViewController::ContactsMode, addressBook());
    // Events from signing in and opening are dropped, because the count below must be exactly 1.
    events.clear();

    click(cellAt(1, 0)->followButton());
    auto *composer = dynamic_cast<platform::mail::MailComposeViewController *>(list->presentedViewController());
    ASSERT_TRUE(composer);
    composer->finishWithResult(platform::mail::MailComposeResult::Sent);
    settle();
    EXPECT_FALSE(list->presentedViewController());
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().name, QStringLiteral("INVITED_BUDDY_BY_EMAIL"));

    click(cellAt(1, 0)->followButton());
    // Fetched again, because the first composer was closed and this tap presented another.
    composer = dynamic_cast<platform::mail::MailComposeViewController *>(list->presentedViewController());
    ASSERT_TRUE(composer);
    composer->finishWithResult(platform::mail::MailComposeResult::Failed);
    settle();
    EXPECT_FALSE(list->presentedViewController());
    ASSERT_EQ(alertsTitled(QStringLiteral("Error")).size(), 1);
    EXPECT_EQ(alertsTitled(QStringLiteral("Error")).first()->message(),
              QStringLiteral("Unable to send the email. Please try again later."));

    // Set after the first two taps, which needed a composer. From here on the check answers no,
    // and the next tap must respect that.
    platform::mail::MailComposeViewController::setCanSendMailCheck([] { return false; });
    dismissAlert(QStringLiteral("Error"));
    click(cellAt(1, 0)->followButton());
    EXPECT_FALSE(list->presentedViewController());
    EXPECT_EQ(alertsTitled(QStringLiteral("No email account")).size(), 1);
}

TEST_F(FollowInviteListTest, SearchSendsTrimmedTextOnlyAndGuidesAfterNoResult)
{
    signIn();
    open(KovaFollowInviteViewController::SearchMode);
    EXPECT_EQ(list->searchBar()->placeholder(), QStringLiteral("Search by name, or display name"));
    const QString guidance = QStringLiteral("Don’t know your friend’s display name? Ask them to look in Settings.");
    EXPECT_EQ(namesIn(0), QStringList{guidance});

    // Spaces alone are trimmed to nothing, so Return must not send a search.
    list->searchBar()->setText(QStringLiteral("   "));
    QTest::keyClick(list->searchBar()->textField(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(requestsTo(QStringLiteral("/fitness/userSearch")).isEmpty());

    // The service has to receive "nobody", without the surrounding spaces.
    list->searchBar()->setText(QStringLiteral("  nobody "));
    QTest::keyClick(list->searchBar()->textField(), Qt::Key_Return);
    ASSERT_TRUE(settleUntil([] { return !alertsTitled(QStringLiteral("Search Results")).isEmpty(); }));
    const auto sent = requestsTo(QStringLiteral("/fitness/userSearch"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(bodyOf(sent.first()).value(QStringLiteral("query")), QVariant(QStringLiteral("nobody")));
    dismissAlert(QStringLiteral("Search Results"));
    // The list itself says that nobody was found, above the guidance.
    EXPECT_EQ(namesIn(0), (QStringList{QStringLiteral("No results"), guidance}));
    const QImage shot = saveShot(QStringLiteral("search.png"));
    // The search field sits below the bar on the trainer colour.
    EXPECT_EQ(shot.pixelColor(2, 44 + SearchFriendsBar::kHeight / 2), list->trainerColor());
    // The bar starts at the left edge, 44 below the window's top, directly under the navigation
    // bar.
    EXPECT_EQ(list->searchBar()->mapTo(&window, QPoint(0, 0)), QPoint(0, 44));
}

// The override is set before the list opens, because the warning is expected on opening and not on
// the first search. The search field must stay visible behind the alert.
TEST_F(FollowInviteListTest, OpeningTheSearchOfflineWarnsAndKeepsTheFieldReady)
{
    platform::Reachability::setOverride(platform::Reachability::NotReachable);
    open(KovaFollowInviteViewController::SearchMode);
    const auto offline = alertsTitled(QStringLiteral("Connection Problem"));
    ASSERT_EQ(offline.size(), 1);
    EXPECT_EQ(offline.first()->message(), QStringLiteral("Cannot search. Please check internet connection and try again."));
    EXPECT_TRUE(list->searchBar()->isVisible());
    // With no back button, the bar's cancel button is the way out, and it must lead back to the
    // home screen.
    EXPECT_TRUE(list->navigationItem().hidesBackButton());

    dismissAlert(QStringLiteral("Connection Problem"));
    click(list->searchBar()->cancelButton());
    EXPECT_EQ(navigation->topViewController(), home.get());
}

TEST_F(FollowInviteListTest, OwnSearchRowHasNoButtonDecidedByUserId)
{
    signIn();
    // The signed-in member (12, "annlee") and another member who chose the
    // same display name.
    auto userJson = [](qint64 id) {
        return QVariantMap{{"userId", id}, {"displayName", "annlee"}, {"friendSharing", 0}, {"public", true}};
    };
    // The answer is queued before the search so that the service returns exactly these two users,
    // who differ only in their id.
    apiService.enqueue(QStringLiteral("POST"), QStringLiteral("/fitness/userSearch"),
                       ScriptedAnswer::json(QVariantMap{
                           {"success", true},
                           {"results", QVariantMap{{"userSearchResults", QVariantList{userJson(12), userJson(40)}}}}}));
    open(KovaFollowInviteViewController::SearchMode);
    list->searchBar()->setText(QStringLiteral("annlee"));
    QTest::keyClick(list->searchBar()->textField(), Qt::Key_Return);
    // The data source is filled before the rows are necessarily drawn, so a settle() follows
    // before any cell is read.
    ASSERT_TRUE(settleUntil([this] { return list->followSectionDataSource().size() == 2; }));
    settle();

    // The loop alone would also pass if both rows were taken for the user's own and hid their
    // buttons. Counting exactly one visible button rules that out.
    int withButton = 0;
    for (int row = 0; row < 2; ++row) {
        Cell *cell = cellAt(0, row);
        const bool own = cell->user()->userId().toLongLong() == CommunityEndpoints::kDefaultUserId;
        EXPECT_EQ(cell->followButton()->isHidden(), own) << row;
        withButton += cell->followButton()->isHidden() ? 0 : 1;
    }
    EXPECT_EQ(withButton, 1);
}

// Only the member stored with the same token may be listed; Jon has another token and must not
// appear. The list is opened twice, first without a session, to show that no request is sent when
// there is no token.
TEST_F(FollowInviteListTest, SocialFriendsComeFromTheTokenWhichNeverReachesTheLog)
{
    signIn();
    addMember(51, QStringLiteral("Ivy Social"), true, QString(), kToken);
    addMember(52, QStringLiteral("Jon Elsewhere"), true, QString(), QStringLiteral("another-token"));
    LogCapture log;

    // Without a session nothing is asked.
    open(KovaFollowInviteViewController::SocialNetworkMode);
    EXPECT_TRUE(requestsTo(QStringLiteral("/fitness/findUsersByFacebook")).isEmpty());
    EXPECT_EQ(namesIn(0), QStringList{QStringLiteral("No friends on Kova 5K. Please invite some.")});
    navigation->popViewControllerAnimated(false);
    settle();

    // Installed only now, so that the first opening had no session. The second list reads the
    // token from it and sends it in the request body.
    platform::ui::SocialSession::install(std::make_shared<FakeSocialToken>(kToken));
    open(KovaFollowInviteViewController::SocialNetworkMode);
    EXPECT_EQ(list->title(), QStringLiteral("Facebook Friends"));
    const auto sent = requestsTo(QStringLiteral("/fitness/findUsersByFacebook"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(bodyOf(sent.first()).value(QStringLiteral("accessToken")), QVariant(kToken));
    EXPECT_EQ(headerText(0), QStringLiteral("1 Friend on Kova 5K"));
    EXPECT_EQ(namesIn(0), QStringList{QStringLiteral("Ivy Social")});

    // The capture began before the first opening, so the lines from both openings are searched.
    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains(kToken)) << "the token reached the log";
    }
}

} // namespace
} // namespace kova::test
