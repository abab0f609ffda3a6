/*
 * Checks three ways a picture leaves the app: a widget rendered to an image, a share sheet with
 * copy, save and added activities, and a photo dialog that answers a delegate. Sheet tests show
 * the sheet, find it among the visible alert controllers, press an action by title and flush
 * deferred deletes before reading the result. Dialog tests have to run the event loop, because the
 * delegate hears nothing inside show(). The save folder, the clipboard, the installed social
 * activity and the dialog's test handler are shared by the whole process, so they are reset around
 * the tests that use them.
 */
#include "platform/dispatch/ManualClock.h"
#include "platform/ui/PhotoShareDialog.h"
#include "platform/ui/SystemShareSheet.h"
#include "platform/ui/ViewSnapshot.h"
#include "platform/views/AlertController.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

using namespace platform::ui;

namespace {

// Makes a plain widget that paints itself in one colour; without the auto-fill flag a child would
// not paint its palette's background. With a null parent the caller owns the result, otherwise the
// parent deletes it.
QWidget *coloured(QWidget *parent, const QRect &frame, const QColor &color)
{
    auto *view = new QWidget(parent);
    view->setGeometry(frame);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
    return view;
}

TEST(ViewSnapshotTest, APictureOfTheCutWithTheSubviewsShownNow)
{
    QWidget *page = coloured(nullptr, QRect(0, 0, 100, 60), Qt::red);
    coloured(page, QRect(50, 0, 50, 60), Qt::blue);
    QWidget *button = coloured(page, QRect(0, 0, 20, 20), Qt::green);
    button->hide(); // as a screen hides its buttons for the picture
    page->show();

    // The cut spans x 40 to 60 and blue starts at 50, so its left half is red and its right half
    // blue. At a pixel ratio of 1, column 2 is page x 42 and column 17 is page x 57.
    const QImage cut = ViewSnapshot::imageFromView(page, QRect(40, 0, 20, 60));
    ASSERT_EQ(cut.size(), QSize(20, 60) * page->devicePixelRatio());
    EXPECT_EQ(cut.pixelColor(2, 30), QColor(Qt::red));
    EXPECT_EQ(cut.pixelColor(17, 30), QColor(Qt::blue));

    const QImage whole = ViewSnapshot::imageFromView(page);
    EXPECT_EQ(whole.size(), QSize(100, 60) * page->devicePixelRatio());
    // This point lies where the hidden green button would be, so red proves the button was left
    // out.
    EXPECT_EQ(whole.pixelColor(5, 5), QColor(Qt::red)) << "a hidden view is not in the picture";
    // The cut asks for 90 to 140, and only 90 to 100 lies within the view. A cut wholly outside,
    // or no view at all, gives a null image.
    EXPECT_EQ(ViewSnapshot::imageFromView(page, QRect(90, 0, 50, 60)).width(), 10) << "kept within the view";
    EXPECT_TRUE(ViewSnapshot::imageFromView(page, QRect(200, 0, 10, 10)).isNull());
    EXPECT_TRUE(ViewSnapshot::imageFromView(nullptr).isNull());
    delete page;
}

struct SheetCase
{
    const char *name;
    QString press;
    // The activity type the result must carry; a cancelled sheet reports an empty one.
    QString activity;
    bool completed;
    bool savesFile;
    bool copies;
};

class ShareSheet : public ::testing::TestWithParam<SheetCase>
{
protected:
    void SetUp() override
    {
        // Files left by an earlier test would spoil the count of saved files, and an old clipboard
        // image would look like a copy.
        QDir(SystemShareSheet::saveFolder()).removeRecursively();
        QGuiApplication::clipboard()->clear();
    }
    platform::ScopedManualClock clock;
};

TEST_P(ShareSheet, ChosenActionIsCarriedOutAndReported)
{
    const SheetCase &c = GetParam();
    QImage picture(30, 20, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30));
    std::optional<ShareSheetResult> result;
    int reports = 0;
    SystemShareSheet::show(picture, QStringLiteral("My run"), [&](const ShareSheetResult &r) {
        result = r;
        ++reports;
    });
    const auto shown = AlertController::visibleControllers();
    ASSERT_EQ(shown.size(), 1);
    QStringList titles;
    for (const AlertAction &action : shown.first()->actions())
        titles << action.title;
    // A picture is what brings Save Image into the list; the text-only sheet in the next test has
    // none.
    EXPECT_EQ(titles, QStringList({QStringLiteral("Copy"), QStringLiteral("Save Image"), QStringLiteral("Cancel")}));
    ASSERT_TRUE(shown.first()->pressActionWithTitle(c.press));
    // Carries out pending deleteLater() calls now, as no event loop is running here to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(result.has_value());
    // Counted after the flush, so a second report made while the sheet is torn down would show up
    // too.
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(result->activityType, c.activity);
    EXPECT_EQ(result->completed, c.completed);

    const QStringList saved = QDir(SystemShareSheet::saveFolder()).entryList(QDir::Files);
    EXPECT_EQ(saved.size(), c.savesFile ? 1 : 0);
    if (c.savesFile) {
        ASSERT_FALSE(result->savedPath.isEmpty());
        EXPECT_EQ(QFileInfo(result->savedPath).fileName(), saved.value(0));
        EXPECT_TRUE(result->savedPath.endsWith(QStringLiteral(".png")));
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(result->savedPath).constData(), &info), 0);
        // The mask drops the file-type bits of st_mode and keeps the nine permission bits; 0600 is
        // read and write for the owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << "readable by the owner only";
        // Read back from disk to show the file holds the picture itself. PNG is lossless, so the
        // colour must match exactly.
        const QImage back(result->savedPath);
        ASSERT_EQ(back.size(), picture.size());
        EXPECT_EQ(back.pixelColor(3, 3), QColor(10, 200, 30));
    }
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    // SetUp emptied the clipboard, so an image found here came from this press; saving and
    // cancelling must leave none.
    EXPECT_EQ(clip && clip->hasImage(), c.copies);
    if (c.copies) {
        EXPECT_EQ(clip->text(), QStringLiteral("My run"));
        EXPECT_EQ(qvariant_cast<QImage>(clip->imageData()).size(), picture.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Share, ShareSheet,
    ::testing::Values(SheetCase{"Copy", QStringLiteral("Copy"), SystemShareSheet::kActivityCopy, true, false, true},
                      SheetCase{"SaveImage", QStringLiteral("Save Image"), SystemShareSheet::kActivitySaveImage, true,
                                true, false},
                      SheetCase{"Cancel", QStringLiteral("Cancel"), QString(), false, false, false}),
    [](const ::testing::TestParamInfo<SheetCase> &info) { return std::string(info.param.name); });

// Nothing to share shows nothing; an added activity sits before Cancel and
// reports its own type once it is done.
TEST_F(ShareSheet, AddedActivitiesAndAnEmptyShare)
{
    // Uses the fixture only for its SetUp and clock; GetParam() must not be called in a TEST_F.
    // This counter belongs to the empty share alone and has to stay 0.
    int reports = 0;
    SystemShareSheet::show(QImage(), QString(), [&](const ShareSheetResult &) { ++reports; });
    EXPECT_TRUE(AlertController::visibleControllers().isEmpty());

    // Holds the activity's done callback, so the test decides when the activity ends and can look
    // at the state before that.
    std::function<void(bool)> finishActivity;
    QString handedText;
    SystemShareSheet::ShareActivity mail{QStringLiteral("Mail"), QStringLiteral("test.activity.Mail"),
                                         [&](const QImage &, const QString &text, std::function<void(bool)> done) {
                                             handedText = text;
                                             finishActivity = std::move(done);
                                         },
                                         nullptr};
    std::optional<ShareSheetResult> result;
    SystemShareSheet::show(QImage(), QStringLiteral("Hi"), [&](const ShareSheetResult &r) { result = r; }, {mail});
    const auto shown = AlertController::visibleControllers();
    ASSERT_EQ(shown.size(), 1);
    QStringList titles;
    for (const AlertAction &action : shown.first()->actions())
        titles << action.title;
    EXPECT_EQ(titles, QStringList({QStringLiteral("Copy"), QStringLiteral("Mail"), QStringLiteral("Cancel")}));
    ASSERT_TRUE(shown.first()->pressActionWithTitle(QStringLiteral("Mail")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(handedText, QStringLiteral("Hi"));
    EXPECT_FALSE(result.has_value()) << "reported when the activity ends";
    ASSERT_TRUE(finishActivity);
    // Ending the activity is what produces the sheet's result, and the value passed becomes its
    // completed flag.
    finishActivity(true);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->activityType, QStringLiteral("test.activity.Mail"));
    EXPECT_TRUE(result->completed);
    EXPECT_EQ(reports, 0);
}

// A provider that answers each activity with its own text and subject.
class PerActivityItems : public SystemShareSheet::ActivityItemProvider
{
public:
    // The sheet is shown only while this has text; the test clears it to check that.
    QString placeholder = QStringLiteral("placeholder");
    QString placeholderItem() const override { return placeholder; }
    QString itemForActivityType(const QString &type) const override { return QStringLiteral("text for ") + type; }
    QString subjectForActivityType(const QString &type) const override
    {
        return QStringLiteral("subject for ") + type;
    }
};

// An item provider's sheet asks it per chosen activity: Copy copies the
// copy activity's text, an added activity and the installed social post get
// their own subject and text; without a placeholder nothing shows.
TEST_F(ShareSheet, AnItemProviderGivesEachActivityItsSubjectAndText)
{
    auto items = std::make_shared<PerActivityItems>();
    QStringList handed;
    // Calls done at once, so each press has its result by the time the press returns.
    const auto recordMessage = [&](const QString &subject, const QString &text, std::function<void(bool)> done) {
        handed << subject + QStringLiteral(" | ") + text;
        done(true);
    };
    // Leaves out the picture handler and fills the last field instead, which takes a subject and a
    // text. The Mail activity above does the reverse.
    SystemShareSheet::ShareActivity added{QStringLiteral("Added"), QStringLiteral("test.Added"), nullptr, recordMessage};
    SystemShareSheet::ShareActivity social{QStringLiteral("Post"), SystemShareSheet::kActivityPostToSocialNetwork,
                                           nullptr, recordMessage};
    // Once installed, this activity joins later sheets without being passed to them, so it has to
    // be removed again below or other tests would find an extra action.
    SystemShareSheet::setSocialPostActivity(social);
    QList<ShareSheetResult> results;
    const auto record = [&](const ShareSheetResult &r) { results << r; };
    // Pressing an action closes the sheet, so each press needs a new one; the size check also
    // proves the previous sheet has gone.
    for (const QString &press : {QStringLiteral("Copy"), QStringLiteral("Added"), QStringLiteral("Post")}) {
        SystemShareSheet::showItems(items, record, {added});
        const auto shown = AlertController::visibleControllers();
        ASSERT_EQ(shown.size(), 1);
        QStringList titles;
        for (const AlertAction &action : shown.first()->actions())
            titles << action.title;
        EXPECT_EQ(titles, QStringList({QStringLiteral("Copy"), QStringLiteral("Added"), QStringLiteral("Post"),
                                       QStringLiteral("Cancel")}));
        ASSERT_TRUE(shown.first()->pressActionWithTitle(press));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    SystemShareSheet::setSocialPostActivity(std::nullopt);
    // Copy was pressed first, so this also shows that the two later activities left the clipboard
    // alone.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("text for ") + SystemShareSheet::kActivityCopy);
    EXPECT_EQ(handed, QStringList({QStringLiteral("subject for test.Added | text for test.Added"),
                                   QStringLiteral("subject for ") + SystemShareSheet::kActivityPostToSocialNetwork
                                       + QStringLiteral(" | text for ")
                                       + SystemShareSheet::kActivityPostToSocialNetwork}));
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[2].activityType, SystemShareSheet::kActivityPostToSocialNetwork);
    EXPECT_TRUE(results[2].completed);

    items->placeholder.clear();
    SystemShareSheet::showItems(items, record);
    // Neither an empty placeholder nor a missing provider opens a sheet, and neither calls back:
    // the results stay at the three from the loop.
    SystemShareSheet::showItems(nullptr, record);
    EXPECT_TRUE(AlertController::visibleControllers().isEmpty());
    EXPECT_EQ(results.size(), 3);
}

TEST(ShareSheetNames, ASecondSaveInTheSameSecondTakesANewName)
{
    // The clock is not advanced between the two saves, so both see the same time and the names
    // must differ by some other means.
    platform::ScopedManualClock clock;
    QDir(SystemShareSheet::saveFolder()).removeRecursively();
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    const QString first = SystemShareSheet::saveImage(picture);
    const QString second = SystemShareSheet::saveImage(picture);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    // A null image cannot be saved, and the empty path says so.
    EXPECT_TRUE(SystemShareSheet::saveImage(QImage()).isEmpty());
}

class RecordingShareDelegate : public PhotoShareDialogDelegate
{
public:
    QStringList heard;
    // Set only by a failure, so it is worth reading only after "fail" was heard.
    platform::Error error;
    void photoShareDidComplete() override { heard << QStringLiteral("complete"); }
    void photoShareDidFail(const platform::Error &e) override
    {
        heard << QStringLiteral("fail");
        error = e;
    }
    void photoShareDidCancel() override { heard << QStringLiteral("cancel"); }
};

struct PhotoCase
{
    const char *name;
    std::optional<PhotoShareOutcome> chosen; // none: the desktop's own answer
    QString heard;
    // 0 means no error is expected, and the domain and code are then not checked.
    int errorCode;
};

class PhotoShare : public ::testing::TestWithParam<PhotoCase>
{
protected:
    // The handler is static, so one left behind would answer for the case that wants the desktop's
    // own reply.
    void TearDown() override { PhotoShareDialog::setHandlerForTesting({}); }
};

TEST_P(PhotoShare, TheDelegateHearsTheOutcomeAfterShowReturns)
{
    const PhotoCase &c = GetParam();
    QImage photo(8, 8, QImage::Format_ARGB32);
    photo.fill(Qt::yellow);
    QImage seen;
    // With no chosen outcome the handler stays unset and the dialog answers for itself, which here
    // is a failure for want of a service.
    if (c.chosen) {
        PhotoShareDialog::setHandlerForTesting([&](const QImage &image, bool userGenerated) {
            seen = image;
            EXPECT_FALSE(userGenerated);
            return *c.chosen;
        });
    }
    auto delegate = std::make_shared<RecordingShareDelegate>();
    PhotoShareDialog::show(nullptr, photo, false, delegate);
    EXPECT_TRUE(delegate->heard.isEmpty()) << "never inside show()";
    // Runs the event loop until one answer has arrived, or gives up after 5000 ms of real time.
    QTRY_COMPARE_WITH_TIMEOUT(delegate->heard.size(), 1, 5000);
    EXPECT_EQ(delegate->heard.first(), c.heard);
    if (c.errorCode) {
        EXPECT_EQ(delegate->error.domain, PhotoShareDialog::kErrorDomain);
        EXPECT_EQ(delegate->error.code, c.errorCode);
    }
    // Only the handler fills in the seen image, so there is nothing to compare when the desktop
    // answers.
    if (c.chosen) {
        EXPECT_EQ(seen, photo);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Share, PhotoShare,
    ::testing::Values(PhotoCase{"DesktopHasNoService", std::nullopt, QStringLiteral("fail"),
                                PhotoShareDialog::kErrorNoService},
                      PhotoCase{"Completed", PhotoShareOutcome::Completed, QStringLiteral("complete"), 0},
                      PhotoCase{"Cancelled", PhotoShareOutcome::Cancelled, QStringLiteral("cancel"), 0},
                      PhotoCase{"Failed", PhotoShareOutcome::Failed, QStringLiteral("fail"),
                                PhotoShareDialog::kErrorShareFailed}),
    [](const ::testing::TestParamInfo<PhotoCase> &info) { return std::string(info.param.name); });

TEST(PhotoShareGone, ADelegateGoneBeforeTheAnswerHearsNothing)
{
    // Proves the dialog still went ahead and got its answer, so the silence is not just a request
    // that was dropped.
    bool asked = false;
    PhotoShareDialog::setHandlerForTesting([&](const QImage &, bool) {
        asked = true;
        return PhotoShareOutcome::Completed;
    });
    auto delegate = std::make_shared<RecordingShareDelegate>();
    // Watches the delegate without keeping it alive.
    std::weak_ptr<RecordingShareDelegate> watch = delegate;
    PhotoShareDialog::show(nullptr, QImage(2, 2, QImage::Format_ARGB32), true, delegate);
    // Lets go of the test's only strong reference before the event loop can deliver the answer.
    delegate.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(watch.expired());
    // There is no fixture here to do it, so the static handler is cleared by hand; it also refers
    // to a local variable of this test.
    PhotoShareDialog::setHandlerForTesting({});
}

} // namespace
