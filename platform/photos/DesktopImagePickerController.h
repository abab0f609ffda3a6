#pragma once

#include "platform/photos/ImageFileReader.h"
#include "platform/photos/ImagePickerController.h"

#include <optional>

namespace platform::photos {

class PhotoSourceViewController;

// The desktop's picker. The library is the desktop's file dialog of
// pictures, a window of its own opened from a presented screen on the user's
// Pictures folder; the camera is a viewfinder with "Take Photo" over the
// system's default video input. Files are read by readImageFile under
// `limits`; a camera picture is scaled down to limits.maxDecodedSide. The
// camera is looked for when its screen opens, off the main thread; until a
// look has found none, the camera counts as available.
//
// Tests choose what the user would do (setChoiceForTesting) and whether a
// camera is listed (setCameraAvailableForTesting); the choice is then taken
// instead of opening the dialog or the camera, and goes through the same
// reading and reporting.
class DesktopImagePickerController : public ImagePickerController,
                                     public std::enable_shared_from_this<DesktopImagePickerController>
{
public:
    static inline const QString kErrorDomain = kImageReadErrorDomain;
    enum ErrorCode { CameraUnavailable = 3, CameraFailed = 4 };

    explicit DesktopImagePickerController(const ImageReadLimits &limits = {});
    ~DesktopImagePickerController() override;

    bool isSourceTypeAvailable(ImagePickerControllerSourceType type) const override;
    void presentFromViewController(platform::ui::ViewController *presenter, ImagePickerControllerSourceType type,
                                   std::weak_ptr<ImagePickerControllerDelegate> delegate) override;
    void dismissAnimated(bool animated, std::function<void()> completion = {}) override;

    // The screen shown while picking; null when none.
    PhotoSourceViewController *screen() const { return m_screen.get(); }

    struct Choice
    {
        enum Kind { Cancel, File, CameraPicture, CameraError, NoCamera } kind = Cancel;
        QString filePath;  // File
        QImage picture;    // CameraPicture
    };
    using Chooser = std::function<Choice(ImagePickerControllerSourceType type)>;
    // An empty chooser lets the user choose again.
    static void setChoiceForTesting(Chooser chooser);
    // nullopt goes back to what the last look for a camera found.
    static void setCameraAvailableForTesting(std::optional<bool> available);

    // What the screen reports; public for the screen only.
    void finish(const Choice &choice);

private:
    static platform::Error cameraError(ErrorCode code);
    void failWith(ErrorCode code);

    ImageReadLimits m_limits;
    std::shared_ptr<PhotoSourceViewController> m_screen;
    std::weak_ptr<ImagePickerControllerDelegate> m_delegate;
    bool m_answered = true;
};

} // namespace platform::photos
