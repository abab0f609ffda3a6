/*
 * Runs one image pick, from a file dialog, a live camera or a test chooser, and hands exactly one
 * outcome to the picker. Loading the view builds either the dialog or the camera page, unless a
 * test chooser was given, in which case appearing asks that chooser instead. The endings, whether
 * a file, a picture, a cancel or a camera failure, meet in report(), which lets the first one
 * through and drops the rest. The picker is held weakly, so an outcome that arrives after it has
 * gone is discarded.
 */
#include "platform/photos/PhotoSourceViewController.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/photos/CameraSession.h"
#include "platform/photos/CameraViewfinder.h"
#include "platform/photos/FileChooserFit.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>

namespace platform::photos {

namespace {

constexpr int kButtonBarHeight = 60;
constexpr QSize kLibraryDialogSize(800, 560);

} // namespace

PhotoSourceViewController::PhotoSourceViewController(std::weak_ptr<DesktopImagePickerController> picker,
                                                     ImagePickerControllerSourceType type,
                                                     DesktopImagePickerController::Chooser testChooser)
    : m_picker(std::move(picker))
    , m_type(type)
    , m_testChooser(std::move(testChooser))
{
}

PhotoSourceViewController::~PhotoSourceViewController() = default;

void PhotoSourceViewController::viewDidLoad()
{
    view()->setAutoFillBackground(true);
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, m_type == ImagePickerControllerSourceType::Camera ? Qt::black : Qt::white);
    view()->setPalette(palette);
    // With a chosen outcome nothing is opened: no dialog, no camera.
    if (m_testChooser)
        return;
    if (m_type == ImagePickerControllerSourceType::Camera)
        buildCamera();
    else
        buildLibrary();
}

void PhotoSourceViewController::viewDidAppear(bool)
{
    // The view can appear more than once; after a report the chooser is not asked again.
    if (!m_testChooser || m_reported)
        return;
    const auto choice = m_testChooser(m_type);
    // The outcome travels through the main thread's dispatcher, and the controller may be
    // destroyed before it is delivered. The QPointer then reads as null and the report is skipped.
    QPointer<PhotoSourceViewController> self(this);
    platform::Dispatch::runOnMainThread([self, choice] {
        if (self)
            self->report(choice);
    });
}

void PhotoSourceViewController::viewDidLayoutSubviews()
{
    // Layout can run when only some of the widgets exist, or none with a library pick or a test
    // chooser, so each one is checked. In a view 400 wide and 700 high the viewfinder gets 640
    // rows, and the buttons start at y 652 and are 36 high, which leaves 12 above and below them.
    const QRect bounds = view()->rect();
    if (m_viewfinder)
        m_viewfinder->setGeometry(0, 0, bounds.width(), bounds.height() - kButtonBarHeight);
    const int buttonY = bounds.height() - kButtonBarHeight + 12;
    if (m_cancel)
        m_cancel->setGeometry(12, buttonY, 100, kButtonBarHeight - 24);
    // 112 is the button's width of 100 plus the same margin of 12 that "Cancel" has on the left.
    if (m_takePhoto)
        m_takePhoto->setGeometry(bounds.width() - 112, buttonY, 100, kButtonBarHeight - 24);
}

void PhotoSourceViewController::report(const DesktopImagePickerController::Choice &choice)
{
    // Several signals can end the same pick, such as a camera error after a cancel. Only the first
    // counts.
    if (m_reported)
        return;
    // Set before the picker is called, so that anything finish() sets off which leads back here
    // returns at once.
    m_reported = true;
    // The camera stops as its session goes.
    if (m_camera)
        m_camera->deleteLater();
    // report() can be running inside a signal of this very session, hence the deferred delete
    // above. Clearing the pointer now keeps a later click on "Take Photo" from reaching a session
    // that is about to go.
    m_camera = nullptr;
    if (auto picker = m_picker.lock())
        picker->finish(choice);
}

void PhotoSourceViewController::buildLibrary()
{
    // The desktop's own file chooser (through the portal on a sandboxed
    // desktop) in a window of its own over the phone window, at a size a
    // desktop dialog has; the phone window keeps its size behind it.
    m_fileDialog = new QFileDialog(view());
    m_fileDialog->setWindowModality(Qt::WindowModal);
    m_fileDialog->setFileMode(QFileDialog::ExistingFile);
    m_fileDialog->setAcceptMode(QFileDialog::AcceptOpen);
    m_fileDialog->setNameFilter(QStringLiteral("Pictures (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"));
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The pictures location may be unset or name a folder that does not exist; the home folder is
    // used then.
    m_fileDialog->setDirectory(!pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath());
    QSize size = kLibraryDialogSize;
    // Keeps the dialog within nine tenths of the usable screen in each direction. On 1920 by 1080
    // it stays 800 by 560; on 800 by 600 it becomes 720 by 540.
    if (const QScreen *screen = view()->screen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    m_fileDialog->resize(size);
    connect(m_fileDialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        report({DesktopImagePickerController::Choice::File, path, {}});
    });
    // A default Choice stands for a cancelled pick, here as for the camera page's "Cancel".
    connect(m_fileDialog, &QFileDialog::rejected, this, [this] { report({}); });
    m_fileDialog->show();
    fitFileChooserColumns(m_fileDialog);
}

void PhotoSourceViewController::buildCamera()
{
    m_viewfinder = new CameraViewfinder(view());
    m_viewfinder->showMessage(QStringLiteral("Starting the camera..."));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), view());
    m_takePhoto = new QPushButton(QStringLiteral("Take Photo"), view());
    // Stays disabled until the session signals that it is ready, since a click leads straight to
    // capture().
    m_takePhoto->setEnabled(false);
    connect(m_cancel, &QPushButton::clicked, this, [this] { report({}); });

    m_camera = new CameraSession(this);
    connect(m_camera, &CameraSession::frame, m_viewfinder, &CameraViewfinder::showPicture);
    connect(m_camera, &CameraSession::readyForCaptureChanged, m_takePhoto, &QPushButton::setEnabled);
    connect(m_camera, &CameraSession::noCamera, this,
            [this] { report({DesktopImagePickerController::Choice::NoCamera, {}, {}}); });
    connect(m_camera, &CameraSession::failed, this,
            [this] { report({DesktopImagePickerController::Choice::CameraError, {}, {}}); });
    connect(m_camera, &CameraSession::captured, this,
            [this](const QImage &picture) { report({DesktopImagePickerController::Choice::CameraPicture, {}, picture}); });
    connect(m_takePhoto, &QPushButton::clicked, this, [this] {
        if (m_camera)
            m_camera->capture();
    });
    // Opened last, when every signal is connected, so an outcome reported during open() still
    // reaches report().
    m_camera->open();
}

} // namespace platform::photos
