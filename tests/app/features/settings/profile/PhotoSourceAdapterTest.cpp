// The app's photo source behind a form screen's image row: the desktop
// picker's choice reaches our square crop screen, and the crop's Done hands
// the square to the form's upload; no camera means the form's warning, at
// once when it is known, else once the camera's screen has looked.
#include "tests/app/features/settings/forms/FormScreenTestSupport.h"

#include "app/features/settings/forms/FieldNavigationBar.h"
#include "app/features/settings/forms/FormViewController.h"
#include "app/features/settings/profile/ImagePickerPhotoSource.h"

#include "platform/network/Reachability.h"
#include "platform/photos/CameraDriver.h"
#include "platform/photos/DesktopImagePickerController.h"
#include "platform/photos/ImageCropViewController.h"
#include "platform/photos/PhotoSourceViewController.h"
#include "platform/tables/TableView.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/AlertView.h"

#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

using platform::photos::CameraDriver;
using platform::photos::DesktopImagePickerController;
using platform::photos::ImageCropViewController;
using platform::photos::ImagePickerControllerSourceType;

// A form screen with a photo row, in a navigation controller, over the real
// photo source; offline, so an upload stops before the network.
class PhotoSourceAdapter : public kova::test::FormWindowTest
{
protected:
    // The members below are initialised before this body runs, so `source` and `screen` already
    // exist. The overrides are process-wide and are set before the form is built, so nothing in a
    // test sees the machine's real network or camera state.
    PhotoSourceAdapter()
    {
        platform::Reachability::setOverride(platform::Reachability::NotReachable);
        DesktopImagePickerController::setCameraAvailableForTesting(false);
        FormPhotoSource::setShared(source);
        auto form = std::make_shared<Form>();
        auto section = form->addSectionWithName(QStringLiteral("only"));
        // The header takes row 0, which puts the photo row at index 1, where choose() looks for
        // it.
        form->addFieldWithID(QStringLiteral("header"), QString(), FormFieldTypeHeader, QString(), section);
        form->addImageFieldWithID(QStringLiteral("photo"), QStringLiteral("Photo"),
                                  {QString(), QStringLiteral("img_avatar")}, section);
        screen->setForm(form);
        // The navigation controller is the window's root, and the tests look on it for whatever
        // the photo source presents.
        navigation = std::make_shared<platform::ui::NavigationController>(screen);
        window.setRootViewController(navigation);
        settle();
    }
    // Open alerts and sheets go first, then the window gets its former root back, since the window
    // belongs to the base class and outlives this class's members. Queued work runs while those
    // members still exist.
    ~PhotoSourceAdapter() override
    {
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        for (auto *sheet : window.findChildren<platform::ui::ActionSheet *>())
            sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
        window.setRootViewController(root);
        runQueued();
        // These settings are static and would reach into later tests; an empty choice or nullopt
        // means that nothing is forced any more.
        FormPhotoSource::setShared(nullptr);
        DesktopImagePickerController::setChoiceForTesting({});
        DesktopImagePickerController::setCameraAvailableForTesting(std::nullopt);
        platform::Reachability::setOverride(std::nullopt);
    }

    // The photo row's sheet, then one of its buttons.
    void choose(const QString &button)
    {
        auto *table = screen->formTableView();
        // The row's rectangle is in content coordinates. Subtracting the scroll offset turns it
        // into a point on the table widget, which is what the click needs.
        const QRectF row = table->rectForRowAtIndexPath({0, 1}).translated(-table->contentOffset());
        QTest::mouseClick(table, Qt::LeftButton, {}, QPoint(int(row.x()) + 40, int(row.center().y())));
        settle();
        const auto sheets = window.findChildren<platform::ui::ActionSheet *>();
        ASSERT_EQ(sheets.size(), 1);
        // Goes through the sheet's first three titles and presses the match; with no match the
        // loop ends and the test fails by name instead of clicking something else.
        for (int index = 0; index < 3; ++index) {
            if (sheets.first()->buttonTitleAtIndex(index) == button) {
                QTest::mouseClick(sheets.first()->buttonAtIndex(index), Qt::LeftButton);
                // The picker slides in, answers, slides out; the crop slides in.
                for (int step = 0; step < 4; ++step)
                    settle();
                return;
            }
        }
        FAIL() << "no button " << button.toStdString();
    }
    // The file the picker's library hands over.
    void pickFile(const QString &path)
    {
        // The callback stands in for the picker's dialog and also records the source type it was
        // asked for. It captures the fixture, which is why the destructor clears it.
        DesktopImagePickerController::setChoiceForTesting([this, path](ImagePickerControllerSourceType type) {
            asked << type;
            return DesktopImagePickerController::Choice{DesktopImagePickerController::Choice::File, path, {}};
        });
    }
    // Null both when nothing is presented and when the presented screen is something other than
    // the crop.
    ImageCropViewController *presentedCrop() const
    {
        return dynamic_cast<ImageCropViewController *>(navigation->presentedViewController());
    }
    // Title and message are joined into one string per alert, so a single comparison checks the
    // wording and also that no further alert is open.
    static QStringList alertTitles()
    {
        QStringList titles;
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            titles << alert->title() + QStringLiteral(" / ") + alert->message();
        return titles;
    }

    std::shared_ptr<ImagePickerPhotoSource> source = std::make_shared<ImagePickerPhotoSource>();
    std::shared_ptr<FormViewController> screen = std::make_shared<FormViewController>();
    std::shared_ptr<platform::ui::NavigationController> navigation;
    // Filled by pickFile()'s callback; it stays empty when the picker was never asked for a
    // picture.
    QList<ImagePickerControllerSourceType> asked;
    QTemporaryDir files;
};

// The centred square of a 400 x 300 picture runs from x = 50 to 350, clear of the 40 pixel strip.
// Scaled from 300 to 200, avatar pixel 1 comes from about x = 51, so it is green; a crop starting
// at x = 0 would make it red.
TEST_F(PhotoSourceAdapter, AChosenPictureIsCroppedSquareAndReachesTheUpload)
{
    // 400 x 300: a red strip down the left edge, green elsewhere. The crop
    // starts on the centred square, which leaves the strip out.
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(30, 170, 60));
    // The temporary painter is destroyed at the end of this statement, so painting has finished
    // before the picture is saved. PNG is lossless, which lets the later checks compare exact
    // colours.
    QPainter(&picture).fillRect(0, 0, 40, 300, Qt::red);
    const QString path = files.filePath(QStringLiteral("holiday.png"));
    ASSERT_TRUE(picture.save(path));
    pickFile(path);

    choose(QStringLiteral("Choose from Photos"));
    EXPECT_EQ(asked, QList<ImagePickerControllerSourceType>{ImagePickerControllerSourceType::PhotoLibrary});
    ImageCropViewController *crop = presentedCrop();
    ASSERT_NE(crop, nullptr) << "the picker has gone and the crop screen is up";
    // The source keeps hold of the crop screen it has up, and it must be the very one presented.
    EXPECT_EQ(crop, source->cropScreen());
    EXPECT_EQ(crop->view()->geometry(), QRect(0, 0, 320, 568)) << "the crop screen has slid all the way in";
    EXPECT_EQ(crop->image().size(), QSize(400, 300));
    EXPECT_EQ(crop->image().pixelColor(200, 150), QColor(30, 170, 60));

    // Done starts the upload, which the forced offline state turns into the connection alert. The
    // form already holds the scaled square by then, so the picture can be checked without a
    // network.
    QTest::mouseClick(crop->doneButton(), Qt::LeftButton);
    settle();
    const QImage avatar = screen->imageView();
    ASSERT_EQ(avatar.size(), QSize(200, 200)) << "the square, scaled for the upload";
    EXPECT_EQ(avatar.pixelColor(1, 100), QColor(30, 170, 60)) << "the strip was cropped away";
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral(
                                 "Connection Problem / Cannot load profile. Please check your internet connection "
                                 "and try again.")});
    EXPECT_EQ(presentedCrop(), crop) << "a failed upload leaves the crop up for another try";

    // The alert is closed before Cancel is clicked, so the click meets the crop screen with
    // nothing above it.
    platform::ui::AlertView::visibleAlerts().first()->dismissWithClickedButtonIndex(0, false);
    QTest::mouseClick(crop->cancelButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(navigation->presentedViewController(), nullptr) << "Cancel takes the crop away";
    // The source must let go of the screen as well, not just have it dismissed.
    EXPECT_EQ(source->cropScreen(), nullptr);
}

TEST_F(PhotoSourceAdapter, NoCameraWarnsWithoutOpeningAPicker)
{
    EXPECT_FALSE(source->isCameraAvailable());
    // The path is never used: the call is here to install the recording callback, so that the
    // empty `asked` below proves no picker was opened.
    pickFile(QString());
    choose(QStringLiteral("Take Photo"));
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("Warning / Your device doesn't have a camera.")});
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(navigation->presentedViewController(), nullptr);

    DesktopImagePickerController::setCameraAvailableForTesting(true);
    EXPECT_TRUE(source->isCameraAvailable()) << "the picker's answer, asked each time";
}

TEST_F(PhotoSourceAdapter, AnUnreadablePictureIsNeitherCroppedNorSent)
{
    const QString path = files.filePath(QStringLiteral("broken.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file has a PNG name and the PNG signature but no valid data after it, so the failure
    // comes from decoding and not from a missing or empty file.
    file.write("\x89PNG\r\n\x1a\n not really");
    // Closing flushes the bytes to disk before the picture is read back by its path.
    file.close();
    pickFile(path);

    choose(QStringLiteral("Choose from Photos"));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(navigation->presentedViewController(), nullptr) << "the picker has gone, no crop came";
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("Warning / This picture cannot be read.")});
    // The form got no picture either, so the failure ended before the upload step.
    EXPECT_TRUE(screen->imageView().isNull());
}

} // namespace

namespace {

// A system that lists no video input.
class NoCameraDriver final : public CameraDriver
{
public:
    // This answer is what makes the camera's screen give up; the other overrides do nothing, and
    // no event is ever reported.
    bool hasVideoInput() override { return false; }
    void start(Events) override {}
    void capture() override {}
    void stop() override {}
};

// Before anything has looked for a camera the sheet's Take Photo opens the
// camera's screen; when that finds none, the screen goes and the same
// warning shows, and the next Take Photo warns at once.
TEST_F(PhotoSourceAdapter, NoCameraFoundByTheOpenScreenWarnsAsTheSheetWould)
{
    CameraDriver::setFactoryForTesting([] { return std::make_unique<NoCameraDriver>(); });
    // Runs on every way out of the test, including a failed ASSERT, which returns early. The
    // fixture's destructor does not reset this factory.
    const auto cleanup = qScopeGuard([] { CameraDriver::setFactoryForTesting(nullptr); });
    // Takes back the `false` forced by the constructor. With that still in place the sheet would
    // warn at once and the camera's screen would never open.
    DesktopImagePickerController::setCameraAvailableForTesting(std::nullopt);

    choose(QStringLiteral("Take Photo"));
    // The screen answers in its own time, so the test waits for the alert, up to five seconds,
    // instead of counting on a fixed number of settle() calls.
    ASSERT_TRUE(QTest::qWaitFor([] { return !platform::ui::AlertView::visibleAlerts().isEmpty(); }, 5000));
    settle();
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("Warning / Your device doesn't have a camera.")});
    EXPECT_EQ(navigation->presentedViewController(), nullptr) << "the camera's screen has gone";
    // Clears the first warning, so that the list checked after the second Take Photo can hold only
    // a new one.
    platform::ui::AlertView::visibleAlerts().first()->dismissWithClickedButtonIndex(0, false);
    settle();

    // Nothing is forced at this point, so the `false` comes from what the camera's screen found:
    // the result is remembered after the screen has gone.
    EXPECT_FALSE(source->isCameraAvailable());
    choose(QStringLiteral("Take Photo"));
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("Warning / Your device doesn't have a camera.")});
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

} // namespace
