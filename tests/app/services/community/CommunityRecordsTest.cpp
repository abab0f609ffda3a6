/*
 * Checks how community posts, comments, news items, user summaries and workout summaries are read
 * from dictionaries, and what they show as text or keep in an archive. The post cases start from
 * one complete dictionary and change a single entry, so a failed read can be traced to that entry.
 * Tables of cases drive the reading and formatting tests, and the case names become the test
 * names. The last test needs a login session, because a high five is added in the name of the
 * signed-in user.
 */
#include "app/services/community/Buddy.h"
#include "app/services/community/FeedPostData.h"
#include "app/services/account/UserSummary.h"
#include "app/base/preferences/UserDefaultsExtension.h"

#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/codec/Json.h"
#include "tests/app/services/account/LoginManagerTestSupport.h"

#include <gtest/gtest.h>

namespace kova::test {
namespace {

// The id sits under "mobilePersonId", the key a post's author is read from, although it ends up in
// the field userId. Comments and high fives in the same post carry theirs under "userId".
QVariantMap author(qint64 id = 7, const QString &type = QStringLiteral("MEMBER"))
{
    return {{"displayName", "Bo"}, {"pictureUrl", "https://p/bo.png"}, {"mobilePersonId", id}, {"userType", type}};
}

// Returns a new map on each call, so a test can change its copy without touching another test. The
// numbers differ from each other (author 7, high five 9, workout 3, post 501), so a value read
// into the wrong field shows.
QVariantMap fullPost()
{
    return {
        {"postId", 501},
        {"author", author()},
        {"message", "Ran"},
        {"postType", "ENDURANCEWORKOUT"},
        {"createdDate", "2026-12-01T10:00:00Z"},
        {"commentTotal", 2},
        {"highFiveTotal", 1},
        {"highFives", QVariantList{QVariantMap{{"userId", 9}, {"displayName", "Cy"}}}},
        {"canIHighFive", true},
        {"comments", QVariantList{QVariantMap{{"userId", 9}, {"message", "Nice"}}}},
        {"workoutSummary", QVariantMap{{"distance", 5000}, {"duration", 1800000}, {"pace", 0.36}, {"workoutId", 3}}},
        {"imageAndLink", QVariantMap{{"imageUrl", "https://p/i.png"}}},
    };
}

// A post with one entry changed (an invalid value removes the key; JSON null
// stays as null).
struct PostCase
{
    // Becomes the suffix of the test name, so it has to be unique within the table and hold only
    // letters, digits and underscores.
    const char *name;
    // Either a key of the post or a path of two keys joined by a dot: "author.mobilePersonId"
    // means the entry mobilePersonId in the map under author. A deeper path is not followed, as
    // only the first two parts are used.
    QString key;
    QVariant value;
    // Whether fromDictionary is expected to return a post at all; the field's resulting value is
    // not compared in these cases.
    bool reads;
};

// Needs no setup, since each case builds its own post from fullPost().
class PostReadingTest : public ::testing::TestWithParam<PostCase>
{
};

// Applies the one change of the case, then expects either a post or a null pointer with an error
// from the JSON model domain. A nested failure counts as well: a bad author, summary or high five
// makes the whole post unreadable.
TEST_P(PostReadingTest, RequiredFieldsDecideWhetherThePostReads)
{
    const PostCase &c = GetParam();
    QVariantMap post = fullPost();
    if (c.key.contains(u'.')) {
        const QStringList path = c.key.split(u'.');
        // toMap() gives a copy, so the change to the inner map has no effect on the post until it
        // is inserted again under the same key.
        QVariantMap inner = post.value(path[0]).toMap();
        if (c.value.isValid())
            inner.insert(path[1], c.value);
        else
            inner.remove(path[1]);
        post.insert(path[0], inner);
    } else if (c.value.isValid()) {
        // JSON null also takes this branch: a QVariant holding nullptr is null but still valid, so
        // the key stays in the map with a null value.
        post.insert(c.key, c.value);
    } else {
        post.remove(c.key);
    }
    platform::Error error;
    const auto read = FeedPostData::fromDictionary(post, &error);
    EXPECT_EQ(read != nullptr, c.reads);
    if (!c.reads) {
        // The domain is looked at only for a failed read, as a successful one has no error to
        // report.
        EXPECT_EQ(error.domain, QStringLiteral("JSONModelErrorDomain"));
    }
}

// Stands for a JSON null, as opposed to the default QVariant {}, which is invalid and makes the
// test remove the key. The two can end differently: an absent key and a null are separate inputs
// to the reader.
const QVariant kNull = QVariant::fromValue(nullptr);

// Three rules show in these rows. canIHighFive and the two totals are required, while message,
// postType, postId, author and workoutSummary may be absent or null. Number text is converted ("4"
// reads), but a word is not. A value that is present must fit its type: 4294967298 is 2^32 + 2,
// which would pass for 2 if cut to 32 bits, and -0.5 would pass for 0 if its fraction were dropped
// first, yet both are refused.
INSTANTIATE_TEST_SUITE_P(
    Posts, PostReadingTest,
    ::testing::Values(PostCase{"Complete", "postId", 501, true},
                      PostCase{"WithoutCanIHighFive", "canIHighFive", {}, false},
                      PostCase{"WithoutCommentTotal", "commentTotal", {}, false},
                      PostCase{"WithoutHighFiveTotal", "highFiveTotal", {}, false},
                      PostCase{"WithANullTotal", "highFiveTotal", kNull, false},
                      PostCase{"WithATextTotal", "commentTotal", "4", true},
                      PostCase{"WithAWordForATotal", "commentTotal", "many", false},
                      PostCase{"WithoutMessage", "message", {}, true},
                      PostCase{"WithoutPostType", "postType", {}, true},
                      PostCase{"WithoutWorkoutSummary", "workoutSummary", {}, true},
                      PostCase{"WithoutPostId", "postId", {}, true},
                      PostCase{"WithANullAuthor", "author", kNull, true},
                      PostCase{"AuthorWithoutMobilePersonId", "author.mobilePersonId", {}, false},
                      PostCase{"AuthorWithUserIdInsteadOfMobilePersonId", "author",
                               QVariantMap{{"userId", 7}, {"displayName", "Bo"}}, false},
                      PostCase{"SummaryWithoutPace", "workoutSummary.pace", {}, false},
                      // A count or a length of time below zero is no value
                      // of its unsigned field, as a word is none.
                      PostCase{"SummaryWithATextDuration", "workoutSummary.duration", "1800000", true},
                      PostCase{"SummaryWithANegativeDuration", "workoutSummary.duration", -1000, false},
                      PostCase{"SummaryWithANegativeTextDuration", "workoutSummary.duration", "-1000", false},
                      PostCase{"SummaryWithANegativeFractionalDuration", "workoutSummary.duration", -0.5, false},
                      PostCase{"ATotalBeyond32Bits", "commentTotal", qint64(4294967298LL), false},
                      PostCase{"HighFiveWithoutUserId", "highFives", QVariantList{QVariantMap{{"displayName", "Cy"}}},
                               false},
                      PostCase{"CommentsNotAnArray", "comments", "none", false},
                      PostCase{"AuthorNotADictionary", "author", 7, false}),
    [](const auto &info) { return std::string(info.param.name); });

// Follows each nested record of the full post into its object, and then checks the house account
// test and the log text on the same data.
TEST(FeedPostDataTest, AFullPostReadsEveryFieldWithTheRemappedAuthorId)
{
    const auto post = FeedPostData::fromDictionary(fullPost());
    ASSERT_TRUE(post);
    EXPECT_EQ(post->postId.toLongLong(), 501);
    // Stops the test here if the author is missing, since the next lines read through the pointer.
    ASSERT_TRUE(post->author);
    EXPECT_EQ(post->author->userId, 7);
    EXPECT_EQ(post->author->pictureUrl, QStringLiteral("https://p/bo.png"));
    EXPECT_EQ(post->highFives.size(), 1);
    EXPECT_EQ(post->highFives[0]->displayName, QStringLiteral("Cy"));
    EXPECT_EQ(post->comments.size(), 1);
    EXPECT_EQ(post->comments[0]->message, QStringLiteral("Nice"));
    EXPECT_EQ(post->workoutSummary->workoutId, 3);
    EXPECT_EQ(post->imageAndLink->imageUrl, QStringLiteral("https://p/i.png"));
    // The dictionary has an image but no target address; the absent key leaves a null string and
    // does not fail the read.
    EXPECT_TRUE(post->imageAndLink->targetUrl.isNull());
    EXPECT_TRUE(post->canIHighFive);
    EXPECT_FALSE(post->isUserTypeGlobal());

    QVariantMap house = fullPost();
    // Only the author is replaced, so the changed answer of isUserTypeGlobal() comes from the
    // author's type and not from the post itself.
    house.insert("author", author(1, "global"));
    EXPECT_TRUE(FeedPostData::fromDictionary(house)->isUserTypeGlobal());
    // Fixes the order and labels of the first four lines. The userId line shows 7, the value that
    // came in as mobilePersonId.
    EXPECT_TRUE(post->description().startsWith(QStringLiteral("[postId: 501\npostType: ENDURANCEWORKOUT\nauthorName: Bo\nuserId: 7\n")));
}

// Covers the smaller records: a userId alone is enough to read one, and without it the result is
// null, whatever else is there.
TEST(CommunityRecordsTest, NewsItemsAndCommentsNeedOnlyTheirUserId)
{
    EXPECT_TRUE(KovaNew::fromDictionary(QVariantMap{{"userId", 4}, {"postId", 88}}));
    // The number 88 is read into a text field and becomes "88", so the service may send the id as
    // a number.
    EXPECT_EQ(KovaNew::fromDictionary(QVariantMap{{"userId", 4}, {"postId", 88}})->postId, QStringLiteral("88"));
    EXPECT_FALSE(KovaNew::fromDictionary(QVariantMap{{"type", "comment"}}));
    EXPECT_FALSE(KovaComment::fromDictionary(QVariantMap{{"message", "x"}}));
    // Input that is not a dictionary gives null as well, here an empty list.
    EXPECT_FALSE(KovaNew::fromDictionary(QVariantList{}));
    // The logs show a signed id as it came, not as a huge unsigned number.
    EXPECT_TRUE(KovaComment::fromDictionary(QVariantMap{{"userId", -5}})->description().startsWith(
        QStringLiteral("[userId: -5\n")));
    EXPECT_TRUE(KovaHighFive::fromDictionary(QVariantMap{{"userId", -5}})->description().startsWith(
        QStringLiteral("[userId: -5\n")));

    // An author can also be made from a comment, which already holds the id under userId; no
    // dictionary and no mobilePersonId are involved.
    KovaComment comment;
    comment.userId = 5;
    comment.displayName = QStringLiteral("Di");
    comment.userType = QStringLiteral("GLOBAL");
    const auto fromComment = KovaAuthor::authorWithComment(comment);
    EXPECT_EQ(fromComment->userId, 5);
    EXPECT_EQ(fromComment->userType, QStringLiteral("GLOBAL"));
    EXPECT_EQ(fromComment->displayName, QStringLiteral("Di"));
}

// One dictionary and the three values expected from it, defaults included.
struct SummaryCase
{
    const char *name;
    QVariantMap dictionary;
    qint32 totalPosts;
    bool isPublic;
    QString displayName;
};

class UserSummaryReadingTest : public ::testing::TestWithParam<SummaryCase>
{
};

// Unlike a post, a user summary has no entry whose absence makes it fail: even an empty dictionary
// gives an object.
TEST_P(UserSummaryReadingTest, MissingEntriesTakeTheirDefaults)
{
    const SummaryCase &c = GetParam();
    const auto summary = UserSummary::userSummaryFromDictionary(c.dictionary);
    EXPECT_EQ(summary->totalPosts(), c.totalPosts);
    EXPECT_EQ(summary->isPublic(), c.isPublic);
    EXPECT_EQ(summary->displayName(), c.displayName);
    // Checked apart from the comparison above because QString treats a null string and an empty
    // one as equal. Without this line a null name would pass for "".
    EXPECT_FALSE(summary->displayName().isNull());
}

// The defaults are 0 posts, public, and an empty name. A null entry counts as absent, so a null
// "public" gives true, while an explicit false is kept. Text is converted for the count: "12"
// gives 12.
INSTANTIATE_TEST_SUITE_P(
    Summaries, UserSummaryReadingTest,
    ::testing::Values(SummaryCase{"Empty", {}, 0, true, ""},
                      SummaryCase{"PublicFalse", {{"public", false}, {"displayName", "Bo"}}, 0, false, "Bo"},
                      SummaryCase{"TotalPostsAsText", {{"totalPosts", "12"}}, 12, true, ""},
                      SummaryCase{"NullsTakeDefaults", {{"totalPosts", kNull}, {"public", kNull}, {"displayName", kNull}},
                                  0, true, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(UserSummaryTest, TheHouseAccountIsKnownByItsTypeInAnyCase)
{
    // The mixed spelling "Global" matters: together with "GLOBAL" or "global" elsewhere it must
    // name the same account type.
    EXPECT_TRUE(UserSummary(QVariantMap{{"userType", "Global"}}).isUserTypeGlobal());
    EXPECT_FALSE(UserSummary(QVariantMap{{"userType", "MEMBER"}}).isUserTypeGlobal());
}

// Inputs are in metres, milliseconds and seconds per metre, whatever units are shown. 5000 m gives
// "5.00" in kilometres or "3.11" in miles.
struct WorkoutTextCase
{
    const char *name;
    double distance;
    quint64 duration;
    double pace;
    bool metric;
    QString distanceText;
    QString durationText;
    QString paceText;
};

class WorkoutSummaryTextTest : public ::testing::TestWithParam<WorkoutTextCase>
{
protected:
    // The choice of units is stored app data, so it is reset before each case and cannot carry
    // over from the one before.
    void SetUp() override { resetAppData(); }
};

TEST_P(WorkoutSummaryTextTest, ShowsDistanceDurationAndPaceInTheChosenUnits)
{
    const WorkoutTextCase &c = GetParam();
    // Has to come before the texts are asked for: the show methods take no unit, so the stored
    // choice decides it.
    UserDefaultsExtension::saveIsUseMeters(c.metric);
    KovaWorkoutSummary summary;
    summary.distance = c.distance;
    summary.duration = c.duration;
    summary.pace = c.pace;
    EXPECT_EQ(summary.showDistance(), c.distanceText);
    EXPECT_EQ(summary.showDuration(), c.durationText);
    EXPECT_EQ(summary.showPace(), c.paceText);
}

// Times are cut to whole seconds, not rounded: 3599999 ms stays "59:59". A pace of 0.5 s/m is 500
// s per km, "08:20", or about 804.7 s per mile, "13:24". Zero, negative, and an hour or more per
// mile show as "--:--"; 3599 s per mile is still shown, and in metric it is about 2236 s per km,
// "37:16". Hours appear only once there is one: 7325 s gives "2:02:05".
INSTANTIATE_TEST_SUITE_P(
    Texts, WorkoutSummaryTextTest,
    ::testing::Values(WorkoutTextCase{"ImperialHalfSecondPace", 5000, 3599999, 0.5, false, "3.11", "59:59", "13:24"},
                      WorkoutTextCase{"MetricHalfSecondPace", 5000, 3600000, 0.5, true, "5.00", "1:00:00", "08:20"},
                      WorkoutTextCase{"UnderAMinute", 0, 59999, 0, false, "0.00", "00:59", "--:--"},
                      WorkoutTextCase{"NegativePace", 100, 0, -0.2, true, "0.10", "00:00", "--:--"},
                      WorkoutTextCase{"AnHourPerMileIsTooSlow", 100, 7325000, 3600 * 0.000621371204033494, false,
                                      "0.06", "2:02:05", "--:--"},
                      WorkoutTextCase{"JustUnderAnHourPerMile", 100, 0, 3599 * 0.000621371204033494, true, "0.10",
                                      "00:00", "37:16"}),
    [](const auto &info) { return std::string(info.param.name); });

// Sends a buddy through the keyed archive and back, so the keys used for writing and for reading
// must agree for each field set here.
TEST(BuddyTest, ArchivesAndRestoresItsFieldsUnderTheirKeys)
{
    auto buddy = std::make_shared<Buddy>();
    buddy->displayName = QStringLiteral("Bo");
    buddy->facebookId = QStringLiteral("fb-1");
    buddy->pictureURLStr = QStringLiteral("https://p/bo.png");
    buddy->friendSharing = true;
    const auto data = platform::KeyedArchiver::archivedData(QVariant::fromValue<platform::ArchivableObjectPtr>(buddy));
    ASSERT_TRUE(data);

    platform::KeyedUnarchiver coder(*data);
    // Tells the coder how to build a Buddy, before the object under "root" is asked for.
    Buddy::registerDecoder(coder);
    const auto restored = coder.decodeObjectOfClass<Buddy>(Buddy::kClassName, QStringLiteral("root"));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->displayName, QStringLiteral("Bo"));
    EXPECT_EQ(restored->facebookId, QStringLiteral("fb-1"));
    EXPECT_EQ(restored->pictureURLStr, QStringLiteral("https://p/bo.png"));
    EXPECT_TRUE(restored->friendSharing);
    // Never set on the original, so it must come back false; this also shows that the two sharing
    // flags are not mixed up.
    EXPECT_FALSE(restored->userSharing);
    // The two flags are written differently on purpose of the expected text: "YES" for a set one,
    // "no" for an unset one.
    EXPECT_EQ(restored->description(),
              QStringLiteral("displayName: Bo\nfacebookId: fb-1\npictURL: https://p/bo.png\nfriendShare: YES\nuserShare: no"));
}

// The high five the base screen records once the service took it.
class HighFiveFromCurrentUserTest : public LoginManagerTest
{
};

// The same call is made twice on one post, before and after sign-in, so the difference comes from
// the login state alone.
TEST_F(HighFiveFromCurrentUserTest, SignedOutNothingChangesSignedInOneIsAdded)
{
    // The post has a total of 4 but no highFives entry. The list then reads as empty, and the
    // total is kept as sent, not counted from the list.
    auto post = FeedPostData::fromDictionary(QVariantMap{{"commentTotal", 0}, {"highFiveTotal", 4}, {"canIHighFive", true}});
    ASSERT_TRUE(post);
    ASSERT_TRUE(post->highFives.isEmpty());
    post->addHighFiveFromCurrentUser();
    EXPECT_EQ(post->highFiveTotal, 4);
    EXPECT_TRUE(post->highFives.isEmpty());

    restoreSignedIn();
    // loadUser() answers with an error or nothing, so false means that it worked. The user must be
    // there before the next call, which otherwise changes nothing.
    ASSERT_FALSE(loadUser());
    ASSERT_TRUE(manager.loggedInUser());
    post->addHighFiveFromCurrentUser();
    // The total and the list move together: 4 becomes 5, and one entry with the user's own id and
    // name is added.
    EXPECT_EQ(post->highFiveTotal, 5);
    ASSERT_EQ(post->highFives.size(), 1);
    EXPECT_EQ(post->highFives[0]->userId, 12);
    EXPECT_EQ(post->highFives[0]->displayName, QStringLiteral("annlee"));
}

} // namespace
} // namespace kova::test
