#pragma once

#include "app/features/settings/forms/FormPhotoSource.h"

#include <memory>

namespace platform::photos {
class ImageCropViewController;
class ImagePickerController;
}

// The app's photo source for the form screen's avatar: pictures from the
// platform's image picker (the library or the camera), cropped on our own
// square crop screen. One pick and one crop at a time; a new one replaces
// what the previous left behind.
class ImagePickerPhotoSource : public FormPhotoSource, public std::enable_shared_from_this<ImagePickerPhotoSource>
{
public:
    ImagePickerPhotoSource();
    ~ImagePickerPhotoSource() override;

    // Registers a new source as the form screen's (FormPhotoSource::shared).
    static void install();

    bool isCameraAvailable() const override;
    void pickPhoto(Source source, platform::ui::ViewController *from, Picked picked) override;
    void cropSquare(const QImage &picture, platform::ui::ViewController *from, Cropped cropped) override;
    void dismissCrop() override;

    // The crop screen on display, or null.
    platform::photos::ImageCropViewController *cropScreen() const;

private:
    class PickerAnswer;
    class CropAnswer;

    void pickEnded(PickerAnswer *answer, std::optional<QImage> picture);
    void cropCancelled(platform::photos::ImageCropViewController *screen);

    std::shared_ptr<platform::photos::ImagePickerController> m_picker;
    std::shared_ptr<PickerAnswer> m_pickerAnswer;
    std::shared_ptr<platform::photos::ImageCropViewController> m_crop;
    std::shared_ptr<CropAnswer> m_cropAnswer;
};
