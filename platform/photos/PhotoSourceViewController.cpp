#include "platform/photos/PhotoSourceViewController.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/photos/FileChooserFit.h"

#include <QCamera>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVideoFrame>
#include <QVideoWidget>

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

PhotoSourceViewController::~PhotoSourceViewController()
{
    if (m_camera)
        m_camera->stop();
}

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
    if (!m_testChooser || m_reported)
        return;
    const auto choice = m_testChooser(m_type);
    QPointer<PhotoSourceViewController> self(this);
    platform::Dispatch::runOnMainThread([self, choice] {
        if (self)
            self->report(choice);
    });
}

void PhotoSourceViewController::viewDidLayoutSubviews()
{
    const QRect bounds = view()->rect();
    if (m_viewfinder)
        m_viewfinder->setGeometry(0, 0, bounds.width(), bounds.height() - kButtonBarHeight);
    const int buttonY = bounds.height() - kButtonBarHeight + 12;
    if (m_cancel)
        m_cancel->setGeometry(12, buttonY, 100, kButtonBarHeight - 24);
    if (m_takePhoto)
        m_takePhoto->setGeometry(bounds.width() - 112, buttonY, 100, kButtonBarHeight - 24);
}

void PhotoSourceViewController::report(const DesktopImagePickerController::Choice &choice)
{
    if (m_reported)
        return;
    m_reported = true;
    if (m_camera)
        m_camera->stop();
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
    m_fileDialog->setDirectory(!pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath());
    QSize size = kLibraryDialogSize;
    if (const QScreen *screen = view()->screen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    m_fileDialog->resize(size);
    connect(m_fileDialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        report({DesktopImagePickerController::Choice::File, path, {}});
    });
    connect(m_fileDialog, &QFileDialog::rejected, this, [this] { report({}); });
    m_fileDialog->show();
    fitFileChooserColumns(m_fileDialog);
}

void PhotoSourceViewController::buildCamera()
{
    auto *viewfinder = new QVideoWidget(view());
    m_viewfinder = viewfinder;
    m_cancel = new QPushButton(QStringLiteral("Cancel"), view());
    m_takePhoto = new QPushButton(QStringLiteral("Take Photo"), view());
    connect(m_cancel, &QPushButton::clicked, this, [this] { report({}); });

    m_camera = new QCamera(QMediaDevices::defaultVideoInput(), this);
    m_session = new QMediaCaptureSession(this);
    m_capture = new QImageCapture(this);
    m_session->setCamera(m_camera);
    m_session->setImageCapture(m_capture);
    m_session->setVideoOutput(viewfinder);

    const auto cameraFailed = [this] { report({DesktopImagePickerController::Choice::CameraError, {}, {}}); };
    connect(m_camera, &QCamera::errorOccurred, this, cameraFailed);
    connect(m_capture, &QImageCapture::errorOccurred, this, cameraFailed);
    // The full frame, not the preview of imageCaptured.
    connect(m_capture, &QImageCapture::imageAvailable, this, [this](int, const QVideoFrame &frame) {
        report({DesktopImagePickerController::Choice::CameraPicture, {}, frame.toImage()});
    });
    connect(m_capture, &QImageCapture::readyForCaptureChanged, m_takePhoto, &QPushButton::setEnabled);
    m_takePhoto->setEnabled(false);
    connect(m_takePhoto, &QPushButton::clicked, this, [this] {
        if (m_capture->isReadyForCapture())
            m_capture->capture();
    });
    m_camera->start();
}

} // namespace platform::photos
