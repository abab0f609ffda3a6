#include "platform/photos/DesktopImagePickerController.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/photos/CameraSession.h"
#include "platform/photos/PhotoSourceViewController.h"

namespace platform::photos {

namespace {

DesktopImagePickerController::Chooser &testChooser()
{
    static DesktopImagePickerController::Chooser chooser;
    return chooser;
}

std::optional<bool> &testCameraAvailable()
{
    static std::optional<bool> available;
    return available;
}

ImagePickerController::Factory &factory()
{
    static ImagePickerController::Factory made;
    return made;
}

} // namespace

std::shared_ptr<ImagePickerController> ImagePickerController::create()
{
    if (factory())
        return factory()();
    return std::make_shared<DesktopImagePickerController>();
}

void ImagePickerController::setFactory(Factory made)
{
    factory() = std::move(made);
}

DesktopImagePickerController::DesktopImagePickerController(const ImageReadLimits &limits)
    : m_limits(limits)
{
}

DesktopImagePickerController::~DesktopImagePickerController() = default;

void DesktopImagePickerController::setChoiceForTesting(Chooser chooser)
{
    testChooser() = std::move(chooser);
}

void DesktopImagePickerController::setCameraAvailableForTesting(std::optional<bool> available)
{
    testCameraAvailable() = available;
}

bool DesktopImagePickerController::isSourceTypeAvailable(ImagePickerControllerSourceType type) const
{
    if (type == ImagePickerControllerSourceType::PhotoLibrary)
        return true;
    if (testCameraAvailable())
        return *testCameraAvailable();
    // Listing the video inputs can take seconds, so it is never done here:
    // the answer is the last look's, and a look that found none is made
    // again for the next question (a camera may have been plugged in).
    const std::optional<bool> found = CameraSession::lastListing();
    if (found && !*found)
        CameraSession::listAgain();
    return found.value_or(true);
}

void DesktopImagePickerController::presentFromViewController(platform::ui::ViewController *presenter,
                                                             ImagePickerControllerSourceType type,
                                                             std::weak_ptr<ImagePickerControllerDelegate> delegate)
{
    m_delegate = std::move(delegate);
    m_answered = false;
    if (!presenter) {
        // Nowhere to show it: the pick ends as if the user had cancelled.
        std::weak_ptr<DesktopImagePickerController> weak = weak_from_this();
        platform::Dispatch::runOnMainThread([weak] {
            if (auto self = weak.lock())
                self->finish({});
        });
        return;
    }
    if (!isSourceTypeAvailable(type)) {
        // Nothing to open: told like any other outcome, on the next turn.
        std::weak_ptr<DesktopImagePickerController> weak = weak_from_this();
        platform::Dispatch::runOnMainThread([weak] {
            if (auto self = weak.lock())
                self->failWith(CameraUnavailable);
        });
        return;
    }
    m_screen = std::make_shared<PhotoSourceViewController>(weak_from_this(), type, testChooser());
    presenter->presentViewController(m_screen, true);
}

void DesktopImagePickerController::dismissAnimated(bool animated, std::function<void()> completion)
{
    auto screen = std::move(m_screen);
    if (!screen || !screen->presentingViewController()) {
        if (completion)
            completion();
        return;
    }
    screen->dismissViewControllerAnimated(animated, std::move(completion));
}

void DesktopImagePickerController::finish(const Choice &choice)
{
    if (m_answered)
        return;
    m_answered = true;
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    switch (choice.kind) {
    case Choice::Cancel:
        delegate->imagePickerControllerDidCancel(this);
        return;
    case Choice::File: {
        const ImageReadResult read = readImageFile(choice.filePath, m_limits);
        if (read.error)
            delegate->imagePickerControllerDidFail(this, *read.error);
        else
            delegate->imagePickerController(this, read.image);
        return;
    }
    case Choice::CameraPicture: {
        QImage picture = choice.picture;
        if (picture.isNull()) {
            delegate->imagePickerControllerDidFail(this, cameraError(CameraFailed));
            return;
        }
        if (qMax(picture.width(), picture.height()) > m_limits.maxDecodedSide)
            picture = picture.scaled(m_limits.maxDecodedSide, m_limits.maxDecodedSide, Qt::KeepAspectRatio,
                                     Qt::SmoothTransformation);
        delegate->imagePickerController(this, picture);
        return;
    }
    case Choice::CameraError:
        delegate->imagePickerControllerDidFail(this, cameraError(CameraFailed));
        return;
    case Choice::NoCamera:
        delegate->imagePickerControllerDidFail(this, cameraError(CameraUnavailable));
        return;
    }
}

platform::Error DesktopImagePickerController::cameraError(ErrorCode code)
{
    return platform::Error::make(kErrorDomain, code,
                                 code == CameraUnavailable ? QStringLiteral("Your device doesn't have a camera.")
                                                           : QStringLiteral("The camera could not take a picture."));
}

void DesktopImagePickerController::failWith(ErrorCode code)
{
    if (m_answered)
        return;
    m_answered = true;
    if (auto delegate = m_delegate.lock())
        delegate->imagePickerControllerDidFail(this, cameraError(code));
}

} // namespace platform::photos
