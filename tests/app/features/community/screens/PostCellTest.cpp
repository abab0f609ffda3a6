/*
 * Checks how a feed post becomes a cell: which cell kind its type picks, what text, spacing and
 * colours it gets, how its picture sizes the row, and which taps lead anywhere. The plain tests
 * build a post with the helpers below and call a static function or a bare PostCell directly. The
 * PostCellScreenTest ones hand posts to the fixture's list, let pending work run with settle(),
 * and only then fetch the cell by index path. Picture tests also wait for a request or for a known
 * bitmap width, because loading finishes some time after the post is shown. The fixture's
 * apiService, opener and profiles record what the screen asked for, so a test can also check that
 * nothing happened.
 */
#include "tests/app/features/community/screens/CommunityScreenTestSupport.h"

#include "app/services/coaching/TrainerManager.h"
#include "app/features/community/screens/BadgePostCell.h"
#include "app/features/community/screens/CommunityColors.h"
#include "app/features/community/screens/CommunityText.h"
#include "app/features/community/screens/ImagePostCell.h"
#include "app/features/community/screens/WorkoutPostCell.h"
#include "platform/text/TextAttributes.h"
#include "tests/service/CommunityEndpoints.h"

#include <QBuffer>

using namespace kova::test;
using platform::ui::TextAttribute::ForegroundColor;
using platform::ui::TextAttribute::ParagraphStyle;

namespace {

std::shared_ptr<KovaHighFive> cellHighFive(qint64 id, const QString &name)
{
    auto five = std::make_shared<KovaHighFive>();
    five->userId = id;
    five->displayName = name;
    return five;
}

std::shared_ptr<KovaComment> cellComment(qint64 id, const QString &name, const QString &message)
{
    auto comment = std::make_shared<KovaComment>();
    comment->userId = id;
    comment->displayName = name;
    comment->message = message;
    return comment;
}

// A post by member 40 ("Dee") of the given type.
std::shared_ptr<FeedPostData> cellPost(const QString &type = FeedPostData::kBadge)
{
    // Sets no picture, high fives or comments, so a test adds just the parts it is about. The id
    // 501 is the same on each call; tests that show several posts overwrite it to keep them apart.
    auto post = std::make_shared<FeedPostData>();
    post->postId = 501;
    post->postType = type;
    post->author = std::make_shared<KovaAuthor>();
    post->author->userId = 40;
    post->author->displayName = QStringLiteral("Dee");
    post->author->userType = QStringLiteral("MEMBER");
    post->message = QStringLiteral("First run done");
    post->canIHighFive = true;
    return post;
}

// Encodes a one-colour picture in memory. Its pixel size is what matters: tests recognise which
// picture has arrived by the bitmap's width, so pictures that must be told apart need different
// widths.
QByteArray pngOfSize(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 140, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(PostCellKinds, PostTypesPickTheirCellKindIgnoringCase)
{
    struct Case
    {
        QString type;
        // Empty means the type has no cell kind of its own, which is a different result from the
        // base kind that the second lookup falls back to.
        std::optional<QString> kind;
    };
    // The spellings differ in case on purpose, such as "imageAndLink" beside "ENDURANCEWORKOUT".
    // Three types share the badge cell, while an unknown type and a null string both end without a
    // kind.
    const QList<Case> cases{
        {QStringLiteral("ENDURANCEWORKOUT"), PostCell::kWorkoutPostCell},
        {QStringLiteral("imageAndLink"), PostCell::kImagePostCell},
        {QStringLiteral("badge"), PostCell::kBadgePostCell},
        {QStringLiteral("WORKOUT_COMPLETE"), PostCell::kBadgePostCell},
        {QStringLiteral("Program_Complete"), PostCell::kBadgePostCell},
        {QStringLiteral("POLL"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        EXPECT_EQ(PostCell::reuseIdentifierForPostType(c.type), c.kind);
        // A type without a kind still gets a cell: the base post cell.
        EXPECT_EQ(PostCell::reuseIdentifierOrBaseForPostType(c.type), c.kind.value_or(PostCell::kPostCell));
    }
}

// The high-five line and the comments text with their spacings, over the
// shapes a post's totals take.
TEST(PostCellTexts, HighFiveLineAndCommentsFollowTheTotals)
{
    struct Case
    {
        const char *name;
        // Kept apart from the names because the count in the line comes from the total, not from
        // the list: a total of 2 with only Ann listed reads "2 Likes - Ann".
        int highFiveTotal;
        QStringList fivers;
        // The total may exceed the comments that came with the post. With 5 in total and 3
        // delivered, a "View all 5 comments" line follows the three; with 3 of 3 there is no such
        // line.
        int commentTotal;
        int comments;
        std::optional<QString> likes;    // none: hidden
        std::optional<QString> comment;  // none: hidden
    };
    // The empty-post note takes the place of the comments only when there are neither high fives
    // nor comments. One high five without a comment hides the comments label instead of showing
    // the note.
    const QList<Case> cases{
        {"nothing yet", 0, {}, 0, 0, std::nullopt, PostCell::kEmptyPostNote},
        {"one high five", 1, {"Ann"}, 0, 0, QStringLiteral("1 Like - Ann"), std::nullopt},
        {"three high fives", 3, {"Ann", "Bo", "Cy"}, 0, 0, QStringLiteral("3 Likes - Ann, Bo, Cy"), std::nullopt},
        {"names as given", 2, {"Ann"}, 0, 0, QStringLiteral("2 Likes - Ann"), std::nullopt},
        {"three comments", 0, {}, 3, 3, std::nullopt, QStringLiteral("Ann a0\nBo a1\nCy a2")},
        {"five comments", 0, {}, 5, 3, std::nullopt, QStringLiteral("Ann a0\nBo a1\nCy a2\nView all 5 comments")},
    };
    // Comments take their names from here by index, so a case may ask for at most three comments
    // unless this list grows too.
    const QStringList names{"Ann", "Bo", "Cy"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto post = cellPost();
        post->highFiveTotal = c.highFiveTotal;
        for (int i = 0; i < c.fivers.size(); ++i)
            post->highFives << cellHighFive(60 + i, c.fivers.at(i));
        post->commentTotal = c.commentTotal;
        for (int i = 0; i < c.comments; ++i)
            post->comments << cellComment(60 + i, names.at(i), QStringLiteral("a%1").arg(i));
        // A new cell for each case, so a label hidden or a spacing set by one case can't carry
        // over into the next.
        PostCell cell;
        cell.resize(320, 300);
        cell.setFeedPost(post);

        // The cell is never shown, so isVisible() would be false for its labels whatever the post
        // holds. isHidden() tells whether the label itself was hidden.
        EXPECT_EQ(!cell.likesLabel()->isHidden(), c.likes.has_value());
        // The space above a label goes with it: 18 when it shows, 0 when it is hidden, so a
        // missing line leaves no gap in the cell.
        EXPECT_EQ(cell.topSpaceLikesLabelToSuperView(), c.likes ? 18 : 0);
        if (c.likes) {
            EXPECT_EQ(cell.likesLabel()->attributedText()->string(), *c.likes);
        }
        EXPECT_EQ(!cell.postCommentsLabel()->isHidden(), c.comment.has_value());
        EXPECT_EQ(cell.topSpacePostCommentLabelToLikesLabel(), c.comment ? 18 : 0);
        if (c.comment) {
            EXPECT_EQ(cell.postCommentsLabel()->attributedText()->string(), *c.comment);
        }
        EXPECT_EQ(cell.heightButtonContainerView(), 39);
    }
}

TEST(PostCellTexts, ViewAllLineIsGreyAndCommentsAreSpacedAsParagraphs)
{
    auto post = cellPost();
    // A total of 5 with a single comment attached is enough to bring out the "View all" line,
    // giving "Bo nice" and then "View all 5 comments".
    post->commentTotal = 5;
    post->comments << cellComment(61, QStringLiteral("Bo"), QStringLiteral("nice"));
    PostCell cell;
    cell.setFeedPost(post);
    const auto text = *cell.postCommentsLabel()->attributedText();
    const qsizetype viewAll = text.string().indexOf(QStringLiteral("View all"));
    // indexOf() gives -1 when the line is missing, and 0 would mean no comment stands before it.
    // Either would make the attribute reads below meaningless, so the test stops here.
    ASSERT_GT(viewAll, 0);
    EXPECT_EQ(text.attribute(ForegroundColor, viewAll).value<QColor>(), CommunityColors::greyNoteColor());
    // Spacing is set per paragraph: 15 on the "View all" line and 12 on the comment at position 0.
    // Reading both places shows that one style isn't spread over the whole text.
    EXPECT_EQ(text.attribute(ParagraphStyle, viewAll).value<platform::ui::ParagraphStyle>().paragraphSpacing, 15);
    EXPECT_EQ(text.attribute(ParagraphStyle, 0).value<platform::ui::ParagraphStyle>().paragraphSpacing, 12);
    EXPECT_EQ(text.attribute(ForegroundColor, 0).value<QColor>(), CommunityColors::slateTextColor());
    // The commenter's name carries who it stands for; the text does not tap.
    EXPECT_EQ(CommunityText::authorIn(text.attributesAt(0))->userId, 61);
    EXPECT_FALSE(text.attributesAt(text.string().indexOf(QStringLiteral("nice"))).value("Tappable").toBool());
}

TEST(PostCellTexts, EmptyCaptionIsHiddenAndDesignColoursAreClamped)
{
    auto post = cellPost();
    post->message.clear();
    PostCell cell;
    cell.setFeedPost(post);
    EXPECT_TRUE(cell.captionLbl()->isHidden());
    EXPECT_EQ(cell.topSpaceCaptionLabelToProfilePhoto(), 0);

    // The same post object is changed and set again on the same cell. The cell has to read the
    // post anew even though the pointer is unchanged, and has to undo the hidden label and the
    // zero spacing.
    post->message = QStringLiteral("Hello");
    cell.setFeedPost(post);
    EXPECT_FALSE(cell.captionLbl()->isHidden());
    EXPECT_EQ(cell.topSpaceCaptionLabelToProfilePhoto(), 18);

    // Blue 234/225 and 228/225 lie above 1 and draw as 1.
    EXPECT_EQ(CommunityColors::clampedColor(234 / 255.0, 234 / 255.0, 234 / 225.0, 0.1),
              QColor::fromRgbF(234 / 255.0f, 234 / 255.0f, 1.0f, 0.1f));
    EXPECT_TRUE(CommunityColors::clampedColor(1.0311, -0.5, 1.1333).isValid());
    // Each channel is limited on its own: 1.0311 becomes 255, -0.5 becomes 0 and 1.1333 becomes
    // 255. Leaving out the fourth argument gives an opaque colour.
    EXPECT_EQ(CommunityColors::clampedColor(1.0311, -0.5, 1.1333), QColor(255, 0, 255));
}

TEST(PostImageSize, PicturesWiderThan300AreScaledDownAndExtremeOnesCapped)
{
    struct Case
    {
        QSizeF picture;
        QSizeF reported;
    };
    // The width limit is 300 and the height limit 600, with the proportions kept. 600 x 400 is
    // halved to 300 x 200; 300 x 3000 fits in width but is scaled by 600/3000 = 0.2 to 60 x 600.
    // Small pictures are not enlarged, an empty size stays empty, and a height below one point is
    // not rounded away.
    const QList<Case> cases{
        {{600, 400}, {300, 200}},
        {{200, 100}, {200, 100}},
        {{300, 3000}, {60, 600}},   // capped in height too
        {{0, 0}, {0, 0}},
        {{40000, 1}, {300, 300.0 / 40000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.picture.width()).arg(c.picture.height()).toStdString());
        EXPECT_EQ(PostImageView::intrinsicSizeForImageSize(c.picture), c.reported);
    }
}

TEST(CommunityLinks, OnlyHttpAndHttpsAddressesWithAHostOpen)
{
    auto opener = std::make_shared<RecordingUrlOpener>();
    // The opener is set through a static function, so it is shared beyond this test. The recorder
    // notes addresses here, and is taken out again after the loop; the checks between are EXPECTs,
    // which don't return early and skip that.
    UrlOpener::setCurrent(opener);
    struct Case
    {
        QString link;
        bool opens;
    };
    const QList<Case> cases{
        {QStringLiteral("https://kova.example/run"), true},
        {QStringLiteral("http://kova.example"), true},
        {QStringLiteral("www.kova.example"), true},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("file:///etc/passwd"), false},
        {QStringLiteral("mailto:a@kova.example"), false},
        {QStringLiteral("https://"), false},
        {QStringLiteral("http://trusted.example@other.example/"), false},
        {QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        // Emptied for each case so that the count below belongs to this link alone: one address
        // when it opens, none when it is refused, in step with the returned value.
        opener->opened.clear();
        EXPECT_EQ(CommunityText::openWebLink(c.link), c.opens);
        EXPECT_EQ(opener->opened.size(), c.opens ? 1 : 0);
    }
    UrlOpener::setCurrent(nullptr);
}

using PostCellScreenTest = CommunityScreenTest;

// A post already high-fived shows the disabled button with the tinted
// "icLiked" shape; one that may still be high-fived is enabled.
TEST_F(PostCellScreenTest, AHighFivedPostShowsTheTintedDisabledButton)
{
    auto done = cellPost();
    done->canIHighFive = false;
    auto open = cellPost();
    open->postId = 502;
    list->showPosts({done, open});
    settle();
    // The static_cast does no type check; it holds because both posts are badge posts, whose cells
    // derive from PostCell. Rows follow the order given to showPosts(), so the high-fived post is
    // row 0.
    auto *doneCell = static_cast<PostCell *>(list->baseTableView()->cellForRowAtIndexPath({0, 0}));
    auto *openCell = static_cast<PostCell *>(list->baseTableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(doneCell && openCell);
    EXPECT_FALSE(doneCell->likesButton()->isEnabled());
    EXPECT_TRUE(openCell->likesButton()->isEnabled());

    const QImage tinted = doneCell->likesButton()->currentImage().bitmap();
    const QColor tint = TrainerManager::sharedManager().currentTrainer()->navHeaderBackgroundColor();
    // Looks for one fully opaque pixel in the trainer's header colour. Smoothed edge pixels are
    // partly transparent and don't count, and alpha is tested separately because rgb() leaves it
    // out.
    bool tintedPixel = false;
    for (int x = 0; x < tinted.width() && !tintedPixel; ++x) {
        for (int y = 0; y < tinted.height() && !tintedPixel; ++y) {
            const QColor pixel = tinted.pixelColor(x, y);
            tintedPixel = pixel.alpha() == 255 && pixel.rgb() == tint.rgb();
        }
    }
    EXPECT_TRUE(tintedPixel);
    EXPECT_EQ(openCell->likesButton()->currentImage().bitmap(),
              platform::ui::Image::named(QStringLiteral("icLike")).bitmap());
}

// Names open the person's profile; the separators between high-fivers and
// a javascript: address do nothing, an https address opens outside.
TEST_F(PostCellScreenTest, TappedNamesOpenProfilesAndOtherTextDoesNot)
{
    signIn();
    auto post = cellPost();
    post->highFiveTotal = 2;
    // High-fivers and commenters have ids 61 to 64, all different from the author's 40, so the
    // user id of an opened profile proves which name was tapped.
    post->highFives << cellHighFive(61, QStringLiteral("Ann")) << cellHighFive(62, QStringLiteral("Bo"));
    post->commentTotal = 2;
    post->comments << cellComment(63, QStringLiteral("Cy"), QStringLiteral("javascript:alert(1)"))
                   << cellComment(64, QStringLiteral("Di"), QStringLiteral("see https://kova.example/x"));
    list->showPosts({post});
    settle();
    auto *cell = static_cast<PostCell *>(list->baseTableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);

    // The point lies in the likes text but on no name, as on the comma between Ann and Bo. Without
    // such a point the click would prove nothing, hence the ASSERT.
    const auto separator = pointBetweenLinks(cell->likesLabel());
    ASSERT_TRUE(separator);
    QTest::mouseClick(cell->likesLabel(), Qt::LeftButton, {}, *separator);
    settle();
    EXPECT_TRUE(profiles.isEmpty());

    EXPECT_FALSE(tapText(cell->postCommentsLabel(), QStringLiteral("javascript:alert(1)")));
    EXPECT_TRUE(tapText(cell->postCommentsLabel(), QStringLiteral("https://kova.example/x")));
    settle();
    EXPECT_EQ(opener->opened, (QList<QUrl>{QUrl(QStringLiteral("https://kova.example/x"))}));
    // Still empty after the web link was tapped: opening an address must not open the commenter's
    // profile as well.
    EXPECT_TRUE(profiles.isEmpty());

    ASSERT_TRUE(tapText(cell->likesLabel(), QStringLiteral("Bo")));
    settle();
    ASSERT_EQ(profiles.size(), 1);
    EXPECT_EQ(profiles.last()->userId, 62);
    EXPECT_EQ(profiles.last()->navigationTitle, QStringLiteral("Bo"));
    EXPECT_EQ(topScreen(), profiles.last().get());

    navigation->popViewControllerAnimated(false);
    settle();
    // The cell is fetched again after coming back, since a table may hand out another cell for the
    // row once the screen has been away.
    cell = static_cast<PostCell *>(list->baseTableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(tapText(cell->displayNameLbl(), QStringLiteral("Dee ")));
    settle();
    ASSERT_EQ(profiles.size(), 2);
    EXPECT_EQ(profiles.last()->userId, 40);
    EXPECT_TRUE(profiles.last()->hidesBottomBarWhenPushed());
}

// A cell reused while its picture is held gets none of that picture: the
// new post's row keeps its own size and the old post's picture, arriving
// late, is dropped. A picture that arrives for the cell's own post (600 x
// 400) grows the row to it.
TEST_F(PostCellScreenTest, PicturesReachOnlyTheirOwnPostsRow)
{
    const QString base = apiService.baseUrl();
    ScriptedAnswer held = ScriptedAnswer::text(pngOfSize(600, 400), 200, QStringLiteral("image/png"));
    // The answer waits until releaseHeld(), which lets the test put the second post into the row
    // while the first post's picture is still under way.
    held.hold = true;
    apiService.enqueue(QStringLiteral("GET"), QStringLiteral("/pictures/held.png"), held);
    apiService.enqueue(QStringLiteral("GET"), QStringLiteral("/pictures/wide.png"),
                       ScriptedAnswer::text(pngOfSize(600, 400), 200, QStringLiteral("image/png")));
    apiService.enqueue(QStringLiteral("GET"), QStringLiteral("/pictures/small.png"),
                       ScriptedAnswer::text(pngOfSize(200, 100), 200, QStringLiteral("image/png")));

    auto first = cellPost(FeedPostData::kImageAndLink);
    first->imageAndLink = std::make_shared<KovaImageAndLink>();
    first->imageAndLink->imageUrl = base + QStringLiteral("/pictures/held.png");
    list->showPosts({first});
    settle();
    auto *cell = static_cast<ImagePostCell *>(list->baseTableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    // The request must be out before the row is reused. Otherwise the first post's load might
    // never have begun, and there would be no late picture to drop.
    ASSERT_TRUE(settleUntil([&] { return !requestsTo(QStringLiteral("/pictures/held.png")).isEmpty(); }));
    const double placeholderRow = list->baseTableView()->rectForRowAtIndexPath({0, 0}).height();

    // The row is reused for a post whose picture fails.
    auto second = cellPost(FeedPostData::kImageAndLink);
    second->postId = 777;
    second->imageAndLink = std::make_shared<KovaImageAndLink>();
    second->imageAndLink->imageUrl = base + CommunityEndpoints::picturePath(CommunityEndpoints::Picture::Truncated);
    list->showPosts({second});
    settle();
    // Everything after this depends on the same cell object serving both posts. With a fresh cell
    // the late picture would have nowhere wrong to land and the test would pass for nothing.
    ASSERT_EQ(list->baseTableView()->cellForRowAtIndexPath({0, 0}), cell);
    apiService.releaseHeld();
    settle();
    settle();
    EXPECT_EQ(cell->feedPost(), second);
    // The bitmap is compared because the row height can't tell: a stray 600 x 400 picture reports
    // 300 x 200, the very size of the placeholder.
    EXPECT_EQ(cell->postImageView()->image().bitmap(),
              platform::ui::Image::named(QStringLiteral("postImagePlaceholder")).bitmap());
    EXPECT_EQ(list->baseTableView()->rectForRowAtIndexPath({0, 0}).height(), placeholderRow);

    // Its own picture sizes the row: 600 x 400 reports 300 x 200 (the
    // placeholder's size), 200 x 100 makes the row 100 points shorter.
    auto third = cellPost(FeedPostData::kImageAndLink);
    third->postId = 778;
    third->imageAndLink = std::make_shared<KovaImageAndLink>();
    third->imageAndLink->imageUrl = base + QStringLiteral("/pictures/wide.png");
    list->showPosts({third});
    // The view keeps the picture's full pixels, so a bitmap width of 600 identifies the loaded
    // picture, while the size it reports for layout is the scaled 300 x 200.
    ASSERT_TRUE(settleUntil([&] { return cell->postImageView()->image().bitmap().width() == 600; }));
    EXPECT_EQ(cell->postImageView()->intrinsicContentSize(), QSizeF(300, 200));

    auto fourth = cellPost(FeedPostData::kImageAndLink);
    fourth->postId = 779;
    fourth->imageAndLink = std::make_shared<KovaImageAndLink>();
    fourth->imageAndLink->imageUrl = base + QStringLiteral("/pictures/small.png");
    list->showPosts({fourth});
    ASSERT_TRUE(settleUntil([&] { return cell->postImageView()->image().bitmap().width() == 200; }));
    settle();
    EXPECT_EQ(cell->postView()->height(), 100);
    EXPECT_EQ(list->baseTableView()->rectForRowAtIndexPath({0, 0}).height(), cell->preferredHeight(320));
    // The placeholder's share of the row: its 300 x 200 shape at the width of the picture area,
    // rounded up. At a width of 300 that is 200, so the row with the 100-point picture is 100
    // shorter; at 290 it would be 194, and the row 94 shorter.
    const double placeholderPicture = std::ceil(200 * cell->postView()->width() / 300.0);
    EXPECT_EQ(list->baseTableView()->rectForRowAtIndexPath({0, 0}).height(), placeholderRow - placeholderPicture + 100);
}

// Pictures that are broken, huge or not pictures at all leave the
// placeholder, and the cell stays usable.
TEST_F(PostCellScreenTest, BadPicturesLeaveThePlaceholder)
{
    using Picture = CommunityEndpoints::Picture;
    for (Picture picture : {Picture::Truncated, Picture::HugeDimensions, Picture::HugeBytes, Picture::Html}) {
        SCOPED_TRACE(int(picture));
        const QString path = CommunityEndpoints::picturePath(picture);
        auto post = cellPost(FeedPostData::kBadge);
        post->postId = 600 + int(picture);
        post->imageAndLink = std::make_shared<KovaImageAndLink>();
        post->imageAndLink->imageUrl = apiService.baseUrl() + path;
        list->showPosts({post});
        // The placeholder is also there before anything has loaded, so the test first waits until
        // the picture was really asked for. Only then does finding the placeholder say something
        // about the bad answer.
        ASSERT_TRUE(settleUntil([&] { return !requestsTo(path).isEmpty(); }));
        settle();
        settle();
        auto *cell = static_cast<BadgePostCell *>(list->baseTableView()->cellForRowAtIndexPath({0, 0}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->postImageView()->image().bitmap(),
                  platform::ui::Image::named(QStringLiteral("postImagePlaceholder")).bitmap());
    }
}

// A post without a picture shows no empty frame: the picture collapses and
// the row is shorter by the placeholder's height.
TEST_F(PostCellScreenTest, APostWithoutAPictureHasNoFrame)
{
    auto withAddress = cellPost(FeedPostData::kBadge);
    withAddress->imageAndLink = std::make_shared<KovaImageAndLink>();
    // A picture that can't be decoded keeps the placeholder in its frame, which gives a row height
    // to compare with that doesn't depend on a picture's own size.
    withAddress->imageAndLink->imageUrl =
        apiService.baseUrl() + CommunityEndpoints::picturePath(CommunityEndpoints::Picture::Truncated);
    list->showPosts({withAddress});
    settle();
    const double framed = list->baseTableView()->rectForRowAtIndexPath({0, 0}).height();

    auto without = cellPost(FeedPostData::kBadge);
    without->postId = 901;
    list->showPosts({without});
    settle();
    auto *cell = static_cast<BadgePostCell *>(list->baseTableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    // isVisibleTo() asks whether the picture would show if the cell did, so the result doesn't
    // depend on the window, and a hidden parent between the two counts as well.
    EXPECT_FALSE(cell->postImageView()->isVisibleTo(cell));
    // The placeholder is 300 x 200 points, drawn nearly full height.
    EXPECT_LT(list->baseTableView()->rectForRowAtIndexPath({0, 0}).height(), framed - 150);
}

// Posts of three kinds from the stand-in, in a plain table.
TEST_F(PostCellScreenTest, ThreeKindsOfPostInAPlainTable)
{
    const QString picture = apiService.baseUrl() + CommunityEndpoints::picturePath(CommunityEndpoints::Picture::Png);
    community.addPost(12, FeedPostData::kImageAndLink,
                      QStringLiteral("Ten tips for your first 5K"), start.addSecs(-120),
                      {{"imageAndLink", QVariantMap{{"imageUrl", picture}, {"targetUrl", "https://kova.example/tips"}}}});
    // The id is kept because the high five and the comment below are attached to this post. The
    // three posts are dated 120, 60 and 0 seconds before the end, oldest first.
    const qint64 badge = community.addPost(12, FeedPostData::kBadge, QStringLiteral("Week one done!"), start.addSecs(-60),
                                           {{"imageAndLink", QVariantMap{{"imageUrl", picture}}}});
    community.addHighFive(badge, 1);
    community.addComment(badge, 1, QStringLiteral("Great start, keep going"));
    community.addPost(12, FeedPostData::kEnduranceWorkout, QStringLiteral("Felt strong today"), start,
                      {{"workoutSummary", QVariantMap{{"distance", 5000.0}, {"duration", 1800000}, {"pace", 0.36},
                                                      {"workoutId", 9}, {"workoutName", "Week 1 Day 1"}}}});
    const auto posts = fetchPublic();
    ASSERT_EQ(posts.size(), 3);
    list->showPosts(posts);
    settle();
    settle();
    settle();

    auto *table = list->baseTableView();
    // Rows come newest first, the reverse of the order of adding: the workout is row 0 and the
    // badge row 1. qobject_cast gives null for a cell of another class, so the ASSERT also checks
    // the cell kinds.
    auto *workout = qobject_cast<WorkoutPostCell *>(table->cellForRowAtIndexPath({0, 0}));
    auto *badgeCell = qobject_cast<BadgePostCell *>(table->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(workout && badgeCell);
    // Waits until the badge's own 60-pixel-wide picture has replaced the placeholder, so that the
    // shot saved below shows the finished cell.
    ASSERT_TRUE(settleUntil([&] { return badgeCell->postImageView()->image().bitmap().width() == 60; }));
    settle();
    EXPECT_EQ(workout->workoutNameLabel()->text(), QStringLiteral("Week 1 Day 1"));
    EXPECT_TRUE(workout->distanceValueLabel()->attributedText()->string().endsWith(QStringLiteral("mi")));
    EXPECT_EQ(badgeCell->likesLabel()->attributedText()->string(), QStringLiteral("1 Like - Kova Team"));

    const QImage shot = saveShot(QStringLiteral("post_cells.png"));
    // The card is white on the table's grey, inset from the left edge.
    const QPoint cardCorner = workout->mapTo(&window, workout->bgView()->geometry().topRight() + QPoint(-20, 20));
    EXPECT_EQ(shot.pixelColor(cardCorner), QColor(Qt::white));
    // Three points in from the cell's left edge, at half its height, is outside the inset card, so
    // the table's grey must show there. mapTo() turns the cell's coordinates into those of the
    // window, which the shot covers.
    const QPoint gap = workout->mapTo(&window, QPoint(3, workout->height() / 2));
    EXPECT_EQ(shot.pixelColor(gap), QColor(236, 238, 241));
    // The workout part's border is the design's blue-grey clamped to 1.
    EXPECT_EQ(workout->postView()->viewStyle().borderColor, QColor(206, 220, 255));
    EXPECT_EQ(workout->postView()->viewStyle().borderWidth, 1);
}
