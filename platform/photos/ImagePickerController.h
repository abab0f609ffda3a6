#pragma once

#include "platform/foundation/Error.h"

#include <QImage>

#include <functional>
#include <memory>

namespace platform::ui {
class ViewController;
}

namespace platform::photos {

class ImagePickerController;

enum class ImagePickerControllerSourceType { PhotoLibrary = 0, Camera = 1 };

// Told how one presentation of a picker ended: exactly one call per
// presentation, on the main thread, after presentFromViewController has
// returned. The picker stays on screen; the delegate closes it with
// dismissAnimated (typically before presenting what comes next).
class ImagePickerControllerDelegate
{
public:
    virtual ~ImagePickerControllerDelegate() = default;
    // A picture was chosen (or taken) and decoded within the reader's limits.
    virtual void imagePickerController(ImagePickerController *picker, const QImage &image) {}
    virtual void imagePickerControllerDidCancel(ImagePickerController *picker) {}
    // The chosen picture could not be read, was too large, or the camera
    // failed; error.description says which in a sentence a user can read.
    virtual void imagePickerControllerDidFail(ImagePickerController *picker, const platform::Error &error) {}
};

// Where the user takes a photo from: the picture library or the camera. The
// form screen holds one and is its delegate. create() makes the desktop
// picker (a file dialog, the camera through Qt Multimedia); tests of screens
// install a factory of their own.
class ImagePickerController
{
public:
    virtual ~ImagePickerController() = default;

    // The library is always there; the camera unless the system is known to
    // list no video input (the desktop picker looks when its camera screen
    // opens, never here: a look can take seconds).
    virtual bool isSourceTypeAvailable(ImagePickerControllerSourceType type) const = 0;
    // Opens the source as a screen presented from `presenter`. A delegate
    // that is gone by the time the picker answers hears nothing.
    virtual void presentFromViewController(platform::ui::ViewController *presenter,
                                           ImagePickerControllerSourceType type,
                                           std::weak_ptr<ImagePickerControllerDelegate> delegate) = 0;
    // Closes the picker's screen; `completion` runs once it is gone (at once
    // when nothing is shown).
    virtual void dismissAnimated(bool animated, std::function<void()> completion = {}) = 0;

    static std::shared_ptr<ImagePickerController> create();
    using Factory = std::function<std::shared_ptr<ImagePickerController>()>;
    // An empty factory puts the desktop picker back.
    static void setFactory(Factory factory);
};

} // namespace platform::photos
