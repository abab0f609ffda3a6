#include "tests/app/features/community/screens/CommunityScreenTestSupport.h"

#include "app/services/community/CommunityNetworkHelper.h"
#include "app/features/community/screens/CommunityColors.h"
#include "app/features/community/screens/KovaCommunityNewsListViewController.h"
#include "app/features/community/screens/KovaCommunityNewsTableViewCell.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"

#include <QPushButton>

using namespace kova::test;

namespace {

constexpr qint64 kNewsAnn = 51;
constexpr qint64 kNewsBo = 52;

std::shared_ptr<KovaNew> newsItem(const QString &name, const QString &type, const QString &message = QString(),
                                  qint64 userId = kNewsAnn)
{
    auto item = std::make_shared<KovaNew>();
    item->displayName = name;
    item->type = type;
    item->message = message;
    item->userId = userId;
    item->postId = QStringLiteral("1001");
    return item;
}

// --- The row's sentence --------------------------------------------------

struct NewsSentenceCase
{
    const char *name;
    QString type;
    QString message;
    QString expectedLine;
    QString expectedComment;
};

class NewsSentenceTest : public ::testing::TestWithParam<NewsSentenceCase>
{
};

// The sentence follows the type exactly (letter case counts); only the name
// is a link; a comment's text shows under it, and a cell that showed a
// comment before keeps none of it. Texts are plain text.
TEST_P(NewsSentenceTest, SentenceFollowsTheTypeAndOnlyTheNameIsALink)
{
    const NewsSentenceCase &c = GetParam();
    KovaCommunityNewsTableViewCell cell;
    cell.resize(320, 80);
    // What the reused cell showed before.
    cell.setContent(newsItem(QStringLiteral("Zed"), QStringLiteral("comment"), QStringLiteral("Earlier comment")));

    const QString name = QStringLiteral("<b>Ann</b>");
    cell.setContent(newsItem(name, c.type, c.message));

    EXPECT_EQ(cell.userLabel()->textStorage().string(), name + c.expectedLine);
    EXPECT_EQ(cell.commentLabel()->text(), c.expectedComment);
    EXPECT_EQ(cell.commentLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(cell.commentLabel()->isHidden(), c.expectedComment.isEmpty());

    const auto &links = cell.userLabel()->linkRanges();
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.first().linkType, TapLinkLabel::TappableText);
    EXPECT_EQ(links.first().range.location, 0);
    EXPECT_EQ(links.first().range.length, name.size());
    // The name in semibold, the sentence regular, both slate.
    const auto &text = cell.userLabel()->textStorage();
    const QFont nameFont = text.attributesAt(0).value(platform::ui::TextAttribute::Font).value<QFont>();
    EXPECT_EQ(nameFont.weight(), QFont::DemiBold);
    EXPECT_EQ(nameFont.pixelSize(), 14);
    EXPECT_EQ(text.attributesAt(0).value(platform::ui::TextAttribute::ForegroundColor).value<QColor>(),
              CommunityColors::slateTextColor());
    if (!c.expectedLine.isEmpty()) {
        const QFont sentenceFont =
            text.attributesAt(name.size() + 1).value(platform::ui::TextAttribute::Font).value<QFont>();
        EXPECT_EQ(sentenceFont.weight(), QFont::Normal);
        EXPECT_EQ(sentenceFont.pixelSize(), 14);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, NewsSentenceTest,
    ::testing::Values(
        NewsSentenceCase{"HighFive", QStringLiteral("highFive"), QStringLiteral("ignored"),
                         QStringLiteral(" liked your post."), QString()},
        NewsSentenceCase{"Comment", QStringLiteral("comment"), QStringLiteral("<i>Great pace</i>"),
                         QStringLiteral(" commented on your post."), QStringLiteral("<i>Great pace</i>")},
        NewsSentenceCase{"OtherLetterCase", QStringLiteral("HighFive"), QStringLiteral("x"), QString(), QString()},
        NewsSentenceCase{"UnknownType", QStringLiteral("follow"), QStringLiteral("x"), QString(), QString()}),
    [](const ::testing::TestParamInfo<NewsSentenceCase> &info) { return std::string(info.param.name); });

// --- The list, driven through the window ----------------------------------

// Signed in as annlee (id 12) with posts that Ann and Bo high-fived and
// commented on. The root list has a "News" bar button that opens the news
// from the storyboard registry, as the Community tab does.
class CommunityNewsScreenTest : public CommunityScreenTest
{
protected:
    qint64 likedPost = 0;
    qint64 commentedPost = 0;

    void SetUp() override
    {
        CommunityScreenTest::SetUp();
        KovaCommunityNewsListViewController::registerInStoryboard();
        const QString pictures = apiService.baseUrl();
        CommunityEndpoints::Member ann;
        ann.id = kNewsAnn;
        ann.displayName = QStringLiteral("Ann");
        ann.pictureUrl = pictures + CommunityEndpoints::picturePath(CommunityEndpoints::Picture::HugeDimensions);
        community.addMember(ann);
        CommunityEndpoints::Member bo;
        bo.id = kNewsBo;
        bo.displayName = QStringLiteral("Bo");
        bo.pictureUrl = pictures + CommunityEndpoints::picturePath(CommunityEndpoints::Picture::Png);
        community.addMember(bo);
        likedPost = community.addPost(CommunityEndpoints::kDefaultUserId, FeedPostData::kBadge,
                                      QStringLiteral("Week one done!"), start.addSecs(-60));
        commentedPost = community.addPost(CommunityEndpoints::kDefaultUserId, FeedPostData::kBadge,
                                          QStringLiteral("Second week"), start);
        community.addHighFive(likedPost, kNewsAnn);
        community.addComment(commentedPost, kNewsBo, QStringLiteral("Keep it up, the hills are worth it"));

        list->navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withTitle(QStringLiteral("News"), [this] {
            auto screen = platform::ui::StoryboardRegistry::shared().instantiate(
                KovaCommunityNewsListViewController::kNibName, KovaCommunityNewsListViewController::kNibName);
            ASSERT_TRUE(screen);
            screen->setHidesBottomBarWhenPushed(true);
            navigation->pushViewController(screen, true);
        }));
        settle();
    }
    void TearDown() override
    {
        CommunityScreenTest::TearDown();
        platform::ui::StoryboardRegistry::shared().unregisterController(KovaCommunityNewsListViewController::kNibName,
                                                                        KovaCommunityNewsListViewController::kNibName);
    }

    QList<RecordedRequest> newsRequests() const { return requestsTo(CommunityNetworkHelper::kRecentActivityPath); }

    // Taps "News" in the bar and waits for the list's first answer.
    KovaCommunityNewsListViewController *openNews()
    {
        const int before = int(newsRequests().size());
        tap(navigation->navigationBar()->rightButton());
        settle();
        auto *news = qobject_cast<KovaCommunityNewsListViewController *>(topScreen());
        EXPECT_TRUE(news);
        if (news) {
            EXPECT_TRUE(settleUntil([&] { return newsRequests().size() > before && WaitView::waitCount() == 0; }));
        }
        settle();
        return news;
    }

    KovaCommunityNewsTableViewCell *newsCell(KovaCommunityNewsListViewController *news, int row) const
    {
        return static_cast<KovaCommunityNewsTableViewCell *>(news->tableView()->cellForRowAtIndexPath({0, row}));
    }
    QStringList shownLines(KovaCommunityNewsListViewController *news) const
    {
        QStringList lines;
        for (int row = 0; row < news->tableView()->numberOfRowsInSection(0); ++row) {
            auto *cell = newsCell(news, row);
            lines << (cell ? cell->userLabel()->textStorage().string() : QStringLiteral("(not in sight)"));
        }
        return lines;
    }
    void goBack()
    {
        navigation->popViewControllerAnimated(false);
        settle();
    }
};

} // namespace

// The list asks "/fitness/getRecentActivity" and shows the service's items
// newest first: Bo's comment with its text, then Ann's high five without
// one. Ann's picture is too large to decode and keeps the placeholder; Bo's
// shows. The list neither reads nor clears the unread counters.
TEST_F(CommunityNewsScreenTest, NewsShowsWhoLikedAndCommentedWithTheirPictures)
{
    signIn();
    platform::UserDefaults::standard().setInteger(3, QStringLiteral("newsItemAlert"));
    auto *news = openNews();
    ASSERT_TRUE(news);
    EXPECT_EQ(news->title(), KovaCommunityNewsListViewController::kTitle);
    ASSERT_EQ(newsRequests().size(), 1);
    EXPECT_EQ(newsRequests().first().method, QStringLiteral("POST"));

    EXPECT_EQ(shownLines(news), (QStringList{QStringLiteral("Bo commented on your post."),
                                             QStringLiteral("Ann liked your post.")}));
    auto *comment = newsCell(news, 0);
    auto *like = newsCell(news, 1);
    ASSERT_TRUE(comment && like);
    EXPECT_EQ(comment->commentLabel()->text(), QStringLiteral("Keep it up, the hills are worth it"));
    EXPECT_TRUE(like->commentLabel()->text().isEmpty());
    const auto placeholder = platform::ui::Image::named(QStringLiteral("img_avatar"));
    ASSERT_FALSE(placeholder.isNull());
    ASSERT_TRUE(settleUntil([&] {
        return !comment->userImageView()->image().isNull() && !(comment->userImageView()->image() == placeholder);
    }));
    settle();
    EXPECT_EQ(like->userImageView()->image(), placeholder);
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(QStringLiteral("newsItemAlert")), 3);

    // Geometry: avatar left of the text, the comment under the sentence,
    // each row tall enough for its texts.
    for (auto *cell : {comment, like}) {
        const QRect row = cell->rect();
        EXPECT_EQ(cell->userImageView()->geometry(), QRect(15, 10, 40, 40));
        EXPECT_LT(cell->userImageView()->geometry().right(), cell->userLabel()->geometry().left());
        EXPECT_TRUE(row.contains(cell->userLabel()->geometry()));
        EXPECT_GE(cell->userLabel()->height(), 14);
    }
    EXPECT_GE(comment->commentLabel()->geometry().top(), comment->userLabel()->geometry().bottom());
    EXPECT_TRUE(comment->rect().contains(comment->commentLabel()->geometry()));
    EXPECT_GE(comment->commentLabel()->height(), comment->commentLabel()->heightForWidth(comment->commentLabel()->width()));

    const QImage shot = saveShot(QStringLiteral("news.png"));
    // Bo's picture is drawn in the avatar; Ann's row keeps the placeholder,
    // and the name is dark text on white.
    const QPoint boAvatar = comment->userImageView()->mapTo(&window, QPoint(20, 20));
    const QPoint annAvatar = like->userImageView()->mapTo(&window, QPoint(20, 20));
    EXPECT_NE(shot.pixelColor(boAvatar), shot.pixelColor(annAvatar));
    EXPECT_NE(shot.pixelColor(boAvatar), QColor(Qt::white));
    const QRect nameRect = comment->userLabel()->geometry().translated(comment->mapTo(&window, QPoint(0, 0)));
    int darkPixels = 0;
    for (int x = nameRect.left(); x < nameRect.left() + 20; ++x)
        for (int y = nameRect.top(); y <= nameRect.bottom(); ++y)
            darkPixels += shot.pixelColor(x, y).lightness() < 120 ? 1 : 0;
    EXPECT_GT(darkPixels, 5);
}

// The avatar and the name open that person's profile (by id, without a
// title), never the post; elsewhere on the row opens the post by its id.
// An item without a usable id opens no profile.
TEST_F(CommunityNewsScreenTest, NameAndAvatarOpenTheProfileAndTheRowOpensThePost)
{
    signIn();
    auto *news = openNews();
    ASSERT_TRUE(news);
    auto *like = newsCell(news, 1);
    ASSERT_TRUE(like);

    ASSERT_TRUE(tapText(like->userLabel(), QStringLiteral("Ann")));
    settle();
    ASSERT_EQ(profiles.size(), 1);
    EXPECT_EQ(topScreen(), profiles.last().get());
    EXPECT_EQ(profiles.last()->userId, kNewsAnn);
    EXPECT_TRUE(profiles.last()->navigationTitle.isEmpty());
    EXPECT_TRUE(profiles.last()->hidesBottomBarWhenPushed());
    goBack();

    tap(newsCell(news, 0)->userImageView());
    settle();
    ASSERT_EQ(profiles.size(), 2);
    EXPECT_EQ(topScreen(), profiles.last().get());
    EXPECT_EQ(profiles.last()->userId, kNewsBo);
    goBack();
    ASSERT_EQ(topScreen(), news);

    // The sentence's own words and the empty part of the row open the post.
    auto *row = newsCell(news, 1);
    tap(row, QPoint(row->width() - 10, row->height() - 5));
    settle();
    auto *detail = qobject_cast<KovaPostDetailViewController *>(topScreen());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->postId(), QVariant(likedPost));
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
    EXPECT_TRUE(settleUntil([&] { return detail->feedPostData() != nullptr; }));
    EXPECT_EQ(profiles.size(), 2);
    EXPECT_FALSE(news->tableView()->indexPathForSelectedRow());
    goBack();

    // A member the service names without an id (0) has no profile to open.
    community.addHighFive(commentedPost, 0);
    news->loadNews();
    ASSERT_TRUE(settleUntil([&] { return news->newsList().size() == 3 && WaitView::waitCount() == 0; }));
    settle();
    tap(newsCell(news, 0)->userImageView());
    settle();
    EXPECT_EQ(profiles.size(), 2);
    EXPECT_EQ(topScreen(), news);
}

// Deleting the post in its detail brings the user back to a list fetched
// again, without the items on that post.
TEST_F(CommunityNewsScreenTest, DeletingThePostFetchesTheListAgain)
{
    signIn();
    auto *news = openNews();
    ASSERT_TRUE(news);
    ASSERT_EQ(news->newsList().size(), 2);

    auto *row = newsCell(news, 0);
    tap(row, QPoint(row->width() - 10, row->height() - 5));
    settle();
    auto *detail = qobject_cast<KovaPostDetailViewController *>(topScreen());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(settleUntil([&] { return detail->navigationItem().rightBarButtonItem() != nullptr; }));
    detail->navigationItem().rightBarButtonItem()->trigger();
    ASSERT_EQ(platform::ui::AlertController::visibleControllers().size(), 1);
    platform::ui::AlertController::visibleControllers().first()->pressActionWithTitle(QStringLiteral("Delete"));
    ASSERT_TRUE(settleUntil([&] { return topScreen() == news && newsRequests().size() == 2 && WaitView::waitCount() == 0; }));
    settle();

    EXPECT_FALSE(community.hasPost(commentedPost));
    EXPECT_EQ(shownLines(news), (QStringList{QStringLiteral("Ann liked your post.")}));
}

// Offline nothing is asked and the news alert shows; a refusal shows the
// failure alert and keeps the rows; an empty answer empties the list
// without a message.
TEST_F(CommunityNewsScreenTest, FailuresKeepTheListAndAnEmptyAnswerShowsNoMessage)
{
    signIn();
    platform::Reachability::setOverride(platform::Reachability::NotReachable);
    tap(navigation->navigationBar()->rightButton());
    settle();
    auto *news = qobject_cast<KovaCommunityNewsListViewController *>(topScreen());
    ASSERT_TRUE(news);
    const auto offline = alertsTitled(KovaCommunityNewsListViewController::kOfflineTitle);
    ASSERT_EQ(offline.size(), 1);
    EXPECT_EQ(offline.first()->message(), KovaCommunityNewsListViewController::kOfflineMessage);
    EXPECT_TRUE(newsRequests().isEmpty());
    EXPECT_EQ(news->tableView()->numberOfRowsInSection(0), 0);
    dismissAlerts();

    platform::Reachability::setOverride(platform::Reachability::ReachableViaWiFi);
    news->loadNews();
    ASSERT_TRUE(settleUntil([&] { return news->newsList().size() == 2 && WaitView::waitCount() == 0; }));

    community.scriptFault(CommunityNetworkHelper::kRecentActivityPath, CommunityEndpoints::Fault::Refuse, 1,
                          QStringLiteral("Busy"));
    news->loadNews();
    ASSERT_TRUE(settleUntil([&] { return !alertsTitled(QStringLiteral("Service Problem")).isEmpty(); }));
    settle();
    EXPECT_EQ(WaitView::waitCount(), 0);
    EXPECT_EQ(news->tableView()->numberOfRowsInSection(0), 2);
    dismissAlerts();

    community.scriptFault(CommunityNetworkHelper::kRecentActivityPath, CommunityEndpoints::Fault::ServerError);
    news->loadNews();
    ASSERT_TRUE(settleUntil([&] { return !alertsTitled(QStringLiteral("Network Problem")).isEmpty(); }));
    EXPECT_EQ(news->tableView()->numberOfRowsInSection(0), 2);
    dismissAlerts();

    // With both posts gone the service has no news left.
    bool deleted = false;
    news->communityAPIManager()->deletePostsWithPostIds(
        {likedPost, commentedPost}, [&](bool, KovaCommunityAPIManager::Error error, const QString &) {
            EXPECT_FALSE(error);
            deleted = true;
        });
    ASSERT_TRUE(settleUntil([&] { return deleted; }));
    news->loadNews();
    ASSERT_TRUE(settleUntil([&] { return news->newsList().isEmpty() && WaitView::waitCount() == 0; }));
    settle();
    EXPECT_EQ(news->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty());
}
