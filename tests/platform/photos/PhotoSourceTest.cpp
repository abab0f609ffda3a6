// The photo source: pictures read under size limits checked before decoding,
// and the desktop picker's library and camera picks, reported once to a
// delegate that may be gone.

#include "platform/dispatch/ManualClock.h"
#include "platform/photos/DesktopImagePickerController.h"
#include "platform/photos/ImageFileReader.h"
#include "platform/photos/PhotoSourceViewController.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QTreeView>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace platform::photos;

namespace {

// The CRC-32 that PNG puts at the end of each chunk: it starts from all ones, takes each byte
// lowest bit first, and is inverted at the end. It must be right, or a decoder could reject the
// header for its checksum before its size was ever considered.
quint32 pngCrc(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        // char may be signed, and without the cast a byte of 0x80 or more would be sign-extended
        // and disturb the upper 24 bits too.
        crc ^= quint8(byte);
        // The subtraction gives all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

// Frames one chunk as length, type and data, then checksum. The argument must begin with the
// four-letter type, since four is taken off its size and a shorter one would wrap round to a huge
// length.
QByteArray pngChunk(const QByteArray &typeAndData)
{
    char number[4];
    // The length counts the data alone: IHDR comes in as 17 bytes and is written as 13, and IEND
    // as 4 and is written as 0.
    qToBigEndian(quint32(typeAndData.size() - 4), number);
    QByteArray chunk(number, 4);
    chunk.append(typeAndData);
    // The checksum covers type and data but not the length. The buffer can be used again because
    // the chunk already holds its own copy of the length.
    qToBigEndian(pngCrc(typeAndData), number);
    chunk.append(number, 4);
    return chunk;
}

// A PNG whose valid header claims width × height, followed by a few bytes of
// junk picture data: a decoder that trusted the header would try to
// allocate the whole picture.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    // The chunk grows to 4 + 4 + 4 + 5 = 17 bytes: type, width, height and five format bytes. The
    // sizes are passed explicitly because the numbers and format bytes contain zeros, where a C
    // string would end.
    QByteArray chunk("IHDR");
    char number[4];
    qToBigEndian(width, number);
    chunk.append(number, 4);
    qToBigEndian(height, number);
    chunk.append(number, 4);
    chunk.append("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, no interlace
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.append(pngChunk(chunk));
    // Seven bytes are the type and three of data: the start of a zlib stream that breaks off at
    // once, so decoding fails for a picture of whatever size.
    png.append(pngChunk(QByteArray("IDAT\x78\x9c\x01", 7)));
    png.append(pngChunk(QByteArray("IEND")));
    return png;
}

// Writes test files into a temporary directory that is deleted with this object, so a path it
// returns is good only while the object lives. Failures are noted with EXPECT because ASSERT
// cannot be used in a function that returns a value.
class PhotoFiles
{
public:
    QTemporaryDir dir;
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when it goes out of scope on return, so the bytes are written out
        // before a caller opens the path.
        file.write(bytes);
        return path;
    }
    QString writeImage(const QString &name, const QImage &image)
    {
        const QString path = dir.filePath(name);
        // The format is named explicitly because QImage would otherwise choose it from the suffix;
        // this way a file called .jpg can hold PNG data.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
};

// Red on the left and blue from width / 2 on, over the full height. The top corners then differ,
// which shows that a read picture is neither blank nor mirrored, even after scaling.
QImage quarteredPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            image.setPixelColor(x, y, Qt::blue);
    return image;
}

// One file, the limits it is read under and what must come of it.
struct ReadCase
{
    const char *name;
    // A function and not a path, because the cases are built before any fixture exists; the file
    // is written only when the test runs, into that test's own directory.
    std::function<QString(PhotoFiles &)> file;
    ImageReadLimits limits;
    std::optional<int> errorCode; // nullopt: read
    // Compared only when the read should succeed; the refused cases leave it empty.
    QSize size;
};

class ImageReadTest : public ::testing::TestWithParam<ReadCase>
{
protected:
    PhotoFiles files;
};

TEST_P(ImageReadTest, ReadsOrRefusesBeforeDecoding)
{
    const ReadCase &c = GetParam();
    // The file is made here, inside the call, just before it is read.
    const ImageReadResult read = readImageFile(c.file(files), c.limits);
    // A refusal must carry the reader's own domain and code and leave the image null, so that a
    // caller who overlooks the error has no half-read picture to show.
    if (c.errorCode) {
        ASSERT_TRUE(read.error);
        EXPECT_EQ(read.error->domain, kImageReadErrorDomain);
        EXPECT_EQ(read.error->code, *c.errorCode) << qPrintable(read.error->description);
        EXPECT_TRUE(read.image.isNull());
    } else {
        // A fatal check, so the size and pixel checks below do not run on a picture that was never
        // read.
        ASSERT_FALSE(read.error) << qPrintable(read.error->description);
        EXPECT_EQ(read.image.size(), c.size);
        EXPECT_EQ(read.image.pixelColor(0, 0), QColor(Qt::red));
        EXPECT_EQ(read.image.pixelColor(read.image.width() - 1, 0), QColor(Qt::blue));
    }
}

// Starts from the default limits and lets the caller change one, so a case shows only the limit it
// is about.
ImageReadLimits limitsWith(std::function<void(ImageReadLimits &)> change)
{
    ImageReadLimits limits;
    change(limits);
    return limits;
}

// The header-only files share one builder and differ only in the claimed size. At 8 × 8 the
// missing data makes the file unreadable, while 30000 × 30000 and 12000 × 12000 (144 million
// pixels) must be called too large, which can only come from a check made before decoding. Scaling
// keeps the shape: 200 × 100 with a longest side of 64 gives 64 × 32. A limit of 16 bytes refuses
// even a small PNG, whose signature and header alone take 33.
INSTANTIATE_TEST_SUITE_P(
    Pictures, ImageReadTest,
    ::testing::Values(
        ReadCase{"APngReadsWhole", [](PhotoFiles &f) { return f.writeImage("a.png", quarteredPicture(40, 30)); }, {},
                 std::nullopt, QSize(40, 30)},
        ReadCase{"TheFormatComesFromTheContentNotTheName",
                 [](PhotoFiles &f) { return f.writeImage("really-a-png.jpg", quarteredPicture(8, 8)); }, {},
                 std::nullopt, QSize(8, 8)},
        ReadCase{"ALargePictureIsDecodedScaledToFit",
                 [](PhotoFiles &f) { return f.writeImage("wide.png", quarteredPicture(200, 100)); },
                 limitsWith([](auto &l) { l.maxDecodedSide = 64; }), std::nullopt, QSize(64, 32)},
        ReadCase{"AHeaderClaimingHugeDimensionsIsRefusedUndecoded",
                 [](PhotoFiles &f) { return f.write("huge.png", pngHeaderOnly(30000, 30000)); }, {}, ImageTooLarge,
                 {}},
        ReadCase{"TooManyPixelsWithinTheSideLimit",
                 [](PhotoFiles &f) { return f.write("many.png", pngHeaderOnly(12000, 12000)); }, {}, ImageTooLarge,
                 {}},
        ReadCase{"AFileOverTheByteLimit", [](PhotoFiles &f) { return f.writeImage("b.png", quarteredPicture(40, 30)); },
                 limitsWith([](auto &l) { l.maxFileBytes = 16; }), ImageTooLarge, {}},
        ReadCase{"TextNamedLikeAPicture", [](PhotoFiles &f) { return f.write("note.png", "not a picture"); }, {},
                 ImageUnreadable, {}},
        ReadCase{"AHeaderWithoutPictureData", [](PhotoFiles &f) { return f.write("empty.png", pngHeaderOnly(8, 8)); },
                 {}, ImageUnreadable, {}},
        ReadCase{"AMissingFile", [](PhotoFiles &f) { return f.dir.filePath("gone.png"); }, {}, ImageUnreadable, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// What the delegate heard.
class RecordingPickerDelegate : public ImagePickerControllerDelegate
{
public:
    QList<QImage> images;
    int cancels = 0;
    QList<platform::Error> failures;
    // Adds up the three kinds of answer, so a check for exactly one also catches a cancel or
    // failure reported on top of a picture.
    int calls() const { return int(images.size()) + cancels + int(failures.size()); }

    void imagePickerController(ImagePickerController *, const QImage &image) override { images << image; }
    void imagePickerControllerDidCancel(ImagePickerController *) override { ++cancels; }
    void imagePickerControllerDidFail(ImagePickerController *, const platform::Error &error) override
    {
        failures << error;
    }
};

class ImagePickerTest : public ::testing::Test
{
protected:
    // First, so that it outlives the window, controllers and picker below, which are destroyed in
    // reverse order.
    platform::ScopedManualClock clock;
    PhotoFiles files;
    platform::ui::Window window;
    std::shared_ptr<platform::ui::ViewController> root = std::make_shared<platform::ui::ViewController>();
    std::shared_ptr<RecordingPickerDelegate> delegate = std::make_shared<RecordingPickerDelegate>();
    std::shared_ptr<DesktopImagePickerController> picker = std::make_shared<DesktopImagePickerController>();

    void SetUp() override
    {
        window.setRootViewController(root);
        window.show();
    }
    void TearDown() override
    {
        // Both overrides are static and would otherwise carry over into the next test, which may
        // need the real dialog or the machine's own camera state.
        DesktopImagePickerController::setChoiceForTesting(nullptr);
        DesktopImagePickerController::setCameraAvailableForTesting(std::nullopt);
        settle();
    }
    // Advances the manual clock and runs Qt's events in turn, four times, because an answer may
    // pass through both timers and queued calls before it reaches the delegate.
    void settle()
    {
        for (int round = 0; round < 4; ++round) {
            clock.clock.advance(0.5);
            QCoreApplication::processEvents();
        }
    }
    // Scripts the picker's answer, the same for both source types. The lambda keeps its own copy,
    // so callers can pass a temporary. It must be called before pick(), which already lets the
    // answer arrive.
    static void choose(DesktopImagePickerController::Choice choice)
    {
        DesktopImagePickerController::setChoiceForTesting([choice](ImagePickerControllerSourceType) { return choice; });
    }
    // Presents and then settles, so a scripted answer has been delivered on return. Tests that
    // look at the moment in between call presentFromViewController themselves.
    void pick(ImagePickerControllerSourceType type)
    {
        picker->presentFromViewController(root.get(), type, delegate);
        settle();
    }
};

TEST_F(ImagePickerTest, AChosenFileIsReportedOnceAndThePickerClosesOnRequest)
{
    // A choice is its kind, a file path and a camera picture; here the path is filled and the
    // picture left empty.
    choose({DesktopImagePickerController::Choice::File, files.writeImage("me.png", quarteredPicture(30, 20)), {}});
    pick(ImagePickerControllerSourceType::PhotoLibrary);

    ASSERT_EQ(delegate->calls(), 1);
    ASSERT_EQ(delegate->images.size(), 1);
    EXPECT_EQ(delegate->images.first().size(), QSize(30, 20));
    ASSERT_NE(picker->screen(), nullptr);
    EXPECT_EQ(root->presentedViewController(), picker->screen()) << "answering does not close the picker";

    bool closed = false;
    // The callback writes to a local, so settle() has to run it before this test returns.
    picker->dismissAnimated(true, [&closed] { closed = true; });
    settle();
    EXPECT_TRUE(closed);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// The library is the desktop's file dialog in a window of its own, opened
// on the user's Pictures folder and listing pictures only; the phone window
// behind it keeps its size.
TEST_F(ImagePickerTest, TheLibraryIsADesktopFileDialogOnThePicturesFolder)
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    ASSERT_TRUE(QDir().mkpath(pictures));
    const auto cleanup = qScopeGuard([pictures] { QDir(pictures).removeRecursively(); });
    const QString path = pictures + QStringLiteral("/dialog.png");
    ASSERT_TRUE(quarteredPicture(12, 10).save(path, "PNG"));
    QFile note(pictures + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("not a picture");
    note.close();
    // Taken before the dialog opens, to show afterwards that opening it did not resize the phone
    // window.
    const QSize phone = window.size();

    // No choice is scripted here, so the picker opens its actual dialog and waits for the keys
    // sent below.
    pick(ImagePickerControllerSourceType::PhotoLibrary);
    ASSERT_NE(picker->screen(), nullptr);
    QFileDialog *dialog = picker->screen()->fileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_TRUE(dialog->isWindow()) << "a window of its own, not a part of the phone window";
    EXPECT_NE(dialog->window(), &window);
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontUseNativeDialog)) << "the desktop's chooser where one runs";
    EXPECT_GE(dialog->width(), 640);
    EXPECT_GE(dialog->height(), 400);
    EXPECT_EQ(window.size(), phone);
    // Canonical paths are compared because a symbolic link on the way would make two spellings of
    // the same folder differ.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(pictures).canonicalPath());

    // Only the picture is listed, not the note beside it.
    auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("treeView"));
    // This is the name Qt gives the list inside its own dialog; a chooser drawn by the desktop has
    // no such child, and the test ends here instead of using a null pointer.
    ASSERT_NE(list, nullptr);
    // Qt reads the folder in the background, so the rows arrive later and in real time; moving the
    // manual clock would not bring them.
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->model()->rowCount(list->rootIndex()) > 0; }));
    QStringList listed;
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
        listed << list->model()->index(row, 0, list->rootIndex()).data().toString();
    EXPECT_EQ(listed, QStringList{QStringLiteral("dialog.png")});
    // The name typed into the dialog's name box, as a user would.
    auto *nameBox = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameBox, nullptr);
    nameBox->setText(QStringLiteral("dialog.png"));
    // The dialog turns the typed name into a full path in its current folder. Waiting for exactly
    // that path makes sure Return accepts this file and no earlier selection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->selectedFiles() == QStringList{path}; }));

    const QString shots = QStringLiteral(KOVA_SETTINGS_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(shots));
    ASSERT_TRUE(dialog->grab().toImage().save(shots + QStringLiteral("/photo-library.png")));

    QTest::keyClick(nameBox, Qt::Key_Return); // as the dialog's Open button does
    settle();
    ASSERT_EQ(delegate->images.size(), 1);
    EXPECT_EQ(delegate->images.first().size(), QSize(12, 10));

    // A second answer from the same screen is not passed on.
    dialog->reject();
    EXPECT_EQ(delegate->calls(), 1);
}

// At the chooser's own size every column of the list shows its heading and
// the picture's name, size, type and date whole, and the side panel its
// places' names, with no text cut short ("104…tes").
TEST_F(ImagePickerTest, TheLibraryShowsItsColumnsAndPlacesWhole)
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    ASSERT_TRUE(QDir().mkpath(pictures));
    const auto cleanup = qScopeGuard([pictures] { QDir(pictures).removeRecursively(); });
    ASSERT_TRUE(quarteredPicture(12, 10).save(pictures + QStringLiteral("/dialog.png"), "PNG"));

    pick(ImagePickerControllerSourceType::PhotoLibrary);
    ASSERT_NE(picker->screen(), nullptr);
    QFileDialog *dialog = picker->screen()->fileDialog();
    ASSERT_NE(dialog, nullptr);
    auto *list = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *places = dialog->findChild<QListView *>(QStringLiteral("sidebar"));
    ASSERT_TRUE(list && places) << "the chooser drawn by Qt, as on a desktop without a chooser of its own";
    // The size, type and date come a moment after the name.
    const auto row = [list](int column) { return list->model()->index(0, column, list->rootIndex()); };
    // One row shows that the folder has been read, and a filled size column that the file's
    // details have arrived. Measuring sooner would compare the widths of empty cells, which fit
    // anywhere.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == 1
                                             && !row(1).data().toString().isEmpty(); }));
    settle();

    QHeaderView *header = list->header();
    const QFontMetrics headerFont(header->font());
    for (int column = 0; column < 4; ++column) {
        // A hidden column has width 0 and would fail both width checks, though nothing of it is
        // seen.
        if (header->isSectionHidden(column))
            continue;
        const QString heading = list->model()->headerData(column, Qt::Horizontal).toString();
        const int width = header->sectionSize(column);
        // The heading's text, its margins and the room for the sort mark.
        EXPECT_LE(headerFont.horizontalAdvance(heading) + 24, width) << qPrintable(heading);
        // The size hint is the width the cell needs to draw its text in full; with less than that,
        // the view shortens the text with an ellipsis.
        EXPECT_LE(list->sizeHintForIndex(row(column)).width(), width) << qPrintable(row(column).data().toString());
    }
    // Position plus width is the last column's right edge, so columns that are each wide enough
    // must also fit side by side without scrolling.
    EXPECT_LE(header->sectionPosition(3) + header->sectionSize(3), list->viewport()->width())
        << "the date column lies inside the list";
    // With no places the loop below would check nothing and the test would pass.
    ASSERT_GT(places->model()->rowCount(), 0);
    for (int place = 0; place < places->model()->rowCount(); ++place) {
        const QModelIndex index = places->model()->index(place, 0);
        EXPECT_LE(places->sizeHintForIndex(index).width(), places->viewport()->width())
            << qPrintable(index.data().toString());
    }
}

// Closing the dialog by hand also shows that a real dialog's rejection reaches the delegate as one
// cancel, where the outcome cases below use a scripted one.
TEST_F(ImagePickerTest, WithoutAPicturesFolderTheLibraryOpensInTheHomeFolder)
{
    ASSERT_TRUE(QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).removeRecursively());
    pick(ImagePickerControllerSourceType::PhotoLibrary);
    ASSERT_NE(picker->screen(), nullptr);
    QFileDialog *dialog = picker->screen()->fileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir::home().canonicalPath()) << qPrintable(dialog->directory().path());
    dialog->reject();
    settle();
    EXPECT_EQ(delegate->cancels, 1);
}

// A scripted answer and what the delegate must hear of it: the number of cancels, and a failure
// code or nullopt for no particular failure. The choice is a function because it may write a file
// into the fixture's directory.
struct PickCase
{
    const char *name;
    ImagePickerControllerSourceType type;
    std::function<DesktopImagePickerController::Choice(PhotoFiles &)> choice;
    int cancels;
    std::optional<int> errorCode;
};

// The base fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ImagePickerOutcomeTest : public ImagePickerTest, public ::testing::WithParamInterface<PickCase>
{
};

TEST_P(ImagePickerOutcomeTest, TheDelegateHearsOneOutcome)
{
    const PickCase &c = GetParam();
    // Forces a camera to be present, so the camera case gives the same result on a machine without
    // one.
    DesktopImagePickerController::setCameraAvailableForTesting(true);
    choose(c.choice(files));
    pick(c.type);
    // One call in all, together with the exact cancel count and the single failure below, leaves
    // no room for a picture in these cases.
    EXPECT_EQ(delegate->calls(), 1);
    EXPECT_EQ(delegate->cancels, c.cancels);
    if (c.errorCode) {
        ASSERT_EQ(delegate->failures.size(), 1);
        EXPECT_EQ(delegate->failures.first().code, *c.errorCode);
        EXPECT_FALSE(delegate->failures.first().description.isEmpty());
    }
}

// A default-made choice counts as a cancel. The two file cases go through the reader, whose code
// must reach the delegate unchanged, while the failed camera has a code of the picker's own.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ImagePickerOutcomeTest,
    ::testing::Values(
        PickCase{"LibraryCancelled", ImagePickerControllerSourceType::PhotoLibrary, [](PhotoFiles &) {
                     return DesktopImagePickerController::Choice{};
                 }, 1, std::nullopt},
        PickCase{"OversizedFileIsNotHandedOn", ImagePickerControllerSourceType::PhotoLibrary,
                 [](PhotoFiles &f) {
                     return DesktopImagePickerController::Choice{DesktopImagePickerController::Choice::File,
                                                                 f.write("huge.png", pngHeaderOnly(30000, 30000)), {}};
                 },
                 0, ImageTooLarge},
        PickCase{"UnreadableFile", ImagePickerControllerSourceType::PhotoLibrary,
                 [](PhotoFiles &f) {
                     return DesktopImagePickerController::Choice{DesktopImagePickerController::Choice::File,
                                                                 f.write("bad.png", "junk"), {}};
                 },
                 0, ImageUnreadable},
        PickCase{"CameraFailed", ImagePickerControllerSourceType::Camera, [](PhotoFiles &) {
                     return DesktopImagePickerController::Choice{DesktopImagePickerController::Choice::CameraError, {}, {}};
                 }, 0, DesktopImagePickerController::CameraFailed}),
    [](const auto &info) { return std::string(info.param.name); });

// A camera picture comes as an image and not a file, so the reader's scaling is not enough and the
// picker must apply the same limit: 400 × 300 with a longest side of 100 becomes 100 × 75.
TEST_F(ImagePickerTest, ACameraPictureIsScaledToTheDecodeLimit)
{
    DesktopImagePickerController::setCameraAvailableForTesting(true);
    ImageReadLimits limits;
    limits.maxDecodedSide = 100;
    // The limits are given at construction, so the fixture's picker is replaced before anything is
    // presented.
    picker = std::make_shared<DesktopImagePickerController>(limits);
    choose({DesktopImagePickerController::Choice::CameraPicture, {}, quarteredPicture(400, 300)});
    pick(ImagePickerControllerSourceType::Camera);
    ASSERT_EQ(delegate->images.size(), 1);
    EXPECT_EQ(delegate->images.first().size(), QSize(100, 75));
}

TEST_F(ImagePickerTest, WithoutACameraNothingOpensAndTheDelegateIsTold)
{
    DesktopImagePickerController::setCameraAvailableForTesting(false);
    EXPECT_FALSE(picker->isSourceTypeAvailable(ImagePickerControllerSourceType::Camera));
    EXPECT_TRUE(picker->isSourceTypeAvailable(ImagePickerControllerSourceType::PhotoLibrary));

    // Called directly because pick() would settle first and hide whether the failure came during
    // the call. Waiting until later spares the caller an answer while it is still in the middle of
    // presenting.
    picker->presentFromViewController(root.get(), ImagePickerControllerSourceType::Camera, delegate);
    EXPECT_EQ(delegate->calls(), 0) << "told later, not during the call";
    settle();
    ASSERT_EQ(delegate->failures.size(), 1);
    EXPECT_EQ(delegate->failures.first().code, DesktopImagePickerController::CameraUnavailable);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// The answer is still on its way when the last outside reference goes. The expired weak pointer
// shows that the picker does not keep the delegate alive, and the dismissal at the end that it
// still closes normally without one.
TEST_F(ImagePickerTest, ADelegateGoneBeforeTheAnswerHearsNothing)
{
    choose({DesktopImagePickerController::Choice::File, files.writeImage("late.png", quarteredPicture(4, 4)), {}});
    std::weak_ptr<RecordingPickerDelegate> weak = delegate;
    picker->presentFromViewController(root.get(), ImagePickerControllerSourceType::PhotoLibrary, delegate);
    // From here on the fixture's pointer is null, so the test can look only at the weak pointer
    // and the screen.
    delegate.reset();
    settle();
    EXPECT_TRUE(weak.expired());
    picker->dismissAnimated(false);
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ImagePickerTest, TheFactoryMakesTheDesktopPickerUntilATestInstallsAnother)
{
    EXPECT_TRUE(std::dynamic_pointer_cast<DesktopImagePickerController>(ImagePickerController::create()));
    // The factory captures this fixture and is not cleared in TearDown, so it has to be removed
    // before the test ends or a later create() would use a destroyed object. The check in between
    // is an EXPECT, which does not return early and skip that.
    ImagePickerController::setFactory([this] { return picker; });
    EXPECT_EQ(ImagePickerController::create(), picker);
    ImagePickerController::setFactory(nullptr);
}

} // namespace
