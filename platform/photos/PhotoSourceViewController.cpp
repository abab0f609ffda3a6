#include "platform/photos/PhotoSourceViewController.h"

#include "platform/dispatch/Dispatch.h"

#include <QCamera>
#include <QAbstractButton>
#include <QFileDialog>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QPushButton>
#include <QStandardPaths>
#include <QVideoFrame>
#include <QVideoWidget>

namespace platform::photos {

namespace {

constexpr int kButtonBarHeight = 60;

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
    if (m_fileDialog)
        m_fileDialog->setGeometry(bounds);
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
    m_fileDialog = new QFileDialog(view());
    // A dialog is made a window of its own; this one lives inside the screen.
    m_fileDialog->setWindowFlags(Qt::Widget);
    m_fileDialog->setOption(QFileDialog::DontUseNativeDialog);
    m_fileDialog->setSizeGripEnabled(false);
    // The places list does not fit beside the files on a narrow screen.
    if (auto *places = m_fileDialog->findChild<QWidget *>(QStringLiteral("sidebar")))
        places->hide();
    // The phone's picker, not a desktop dialog: a white page with flat blue
    // buttons, rounded fields, no focus frames and no folder making.
    m_fileDialog->setStyleSheet(QStringLiteral(
        "QFileDialog { background: white; }"
        "QPushButton { background: transparent; border: none; color: rgb(0, 122, 255); font-size: 17px; "
        "min-height: 44px; padding: 0 12px; }"
        "QPushButton:disabled { color: rgb(180, 180, 185); }"
        "QPushButton:pressed { background: rgb(229, 229, 234); }"
        "QListView, QTreeView { border: none; font-size: 16px; }"
        "QLineEdit, QComboBox { border: 1px solid rgb(210, 210, 210); border-radius: 8px; padding: 4px 8px; "
        "min-height: 28px; }"));
    for (const char *name : {"newFolderButton", "listModeButton", "detailModeButton"}) {
        if (auto *tool = m_fileDialog->findChild<QWidget *>(QString::fromLatin1(name)))
            tool->hide();
    }
    // Tab reaches the dialog's buttons; a click leaves no focus frame.
    for (QAbstractButton *button : m_fileDialog->findChildren<QAbstractButton *>())
        button->setFocusPolicy(Qt::TabFocus);
    m_fileDialog->setFileMode(QFileDialog::ExistingFile);
    m_fileDialog->setAcceptMode(QFileDialog::AcceptOpen);
    m_fileDialog->setNameFilter(QStringLiteral("Pictures (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"));
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty())
        m_fileDialog->setDirectory(pictures);
    connect(m_fileDialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        report({DesktopImagePickerController::Choice::File, path, {}});
    });
    connect(m_fileDialog, &QFileDialog::rejected, this, [this] { report({}); });
    m_fileDialog->show();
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
