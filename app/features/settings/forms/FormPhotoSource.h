#pragma once

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

namespace platform::ui {
class ViewController;
}

// Where the form screen takes an avatar picture from and how it crops it
// square: the photo library or the camera, then a square crop screen. The
// app registers its implementation; with none registered there is no camera
// and no library, so the form offers the sheet but picks nothing.
class FormPhotoSource
{
public:
    enum class Source { Library, Camera };
    // The picture, or nothing when the user cancelled. A picture that could
    // not be read arrives as a null image.
    using Picked = std::function<void(const std::optional<QImage> &picture)>;
    using Cropped = std::function<void(const QImage &square)>;

    virtual ~FormPhotoSource() = default;

    virtual bool isCameraAvailable() const = 0;
    // Shows the picker over `from` and takes it away again before `picked`
    // runs (once).
    virtual void pickPhoto(Source source, platform::ui::ViewController *from, Picked picked) = 0;
    // Shows the square crop screen over `from`; `cropped` runs each time the
    // user confirms a crop. The screen stays until dismissCrop().
    virtual void cropSquare(const QImage &picture, platform::ui::ViewController *from, Cropped cropped) = 0;
    virtual void dismissCrop() = 0;

    static std::shared_ptr<FormPhotoSource> shared();
    // The app's implementation; tests install fakes. Null removes it.
    static void setShared(std::shared_ptr<FormPhotoSource> source);
};
