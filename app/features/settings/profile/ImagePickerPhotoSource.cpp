#include "app/features/settings/profile/ImagePickerPhotoSource.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/photos/ImageCropViewController.h"
#include "platform/photos/ImagePickerController.h"

#include <QDebug>

using platform::photos::ImageCropViewController;
using platform::photos::ImagePickerController;
using platform::photos::ImagePickerControllerSourceType;

// Hears how one pick ended and hands it to the source; held by the source
// for as long as the pick lasts (the picker keeps only a weak reference).
class ImagePickerPhotoSource::PickerAnswer : public platform::photos::ImagePickerControllerDelegate
{
public:
    PickerAnswer(std::weak_ptr<ImagePickerPhotoSource> source, Picked picked)
        : picked(std::move(picked))
        , m_source(std::move(source))
    {
    }

    void imagePickerController(ImagePickerController *, const QImage &image) override { end(image); }
    void imagePickerControllerDidCancel(ImagePickerController *) override { end(std::nullopt); }
    void imagePickerControllerDidFail(ImagePickerController *, const platform::Error &error) override
    {
        // The form tells the user the picture cannot be used.
        qInfo() << "ImagePickerPhotoSource: the picture could not be taken:" << error.description;
        end(QImage());
    }

    Picked picked;

private:
    void end(std::optional<QImage> picture)
    {
        if (auto source = m_source.lock())
            source->pickEnded(this, std::move(picture));
    }

    std::weak_ptr<ImagePickerPhotoSource> m_source;
};

// Hears the crop screen's Done (each time) and Cancel.
class ImagePickerPhotoSource::CropAnswer : public platform::photos::ImageCropViewControllerDelegate
{
public:
    CropAnswer(std::weak_ptr<ImagePickerPhotoSource> source, Cropped cropped)
        : m_source(std::move(source))
        , m_cropped(std::move(cropped))
    {
    }

    void cropViewController(ImageCropViewController *, const QImage &image, const QRect &, int) override
    {
        if (m_cropped)
            m_cropped(image);
    }
    void cropViewControllerDidCancel(ImageCropViewController *screen) override
    {
        if (auto source = m_source.lock())
            source->cropCancelled(screen);
    }

private:
    std::weak_ptr<ImagePickerPhotoSource> m_source;
    Cropped m_cropped;
};

ImagePickerPhotoSource::ImagePickerPhotoSource() = default;

ImagePickerPhotoSource::~ImagePickerPhotoSource() = default;

void ImagePickerPhotoSource::install()
{
    FormPhotoSource::setShared(std::make_shared<ImagePickerPhotoSource>());
}

bool ImagePickerPhotoSource::isCameraAvailable() const
{
    return ImagePickerController::create()->isSourceTypeAvailable(ImagePickerControllerSourceType::Camera);
}

void ImagePickerPhotoSource::pickPhoto(Source source, platform::ui::ViewController *from, Picked picked)
{
    // A pick still open is abandoned: its answer is no longer heard.
    m_picker = ImagePickerController::create();
    m_pickerAnswer = std::make_shared<PickerAnswer>(weak_from_this(), std::move(picked));
    m_picker->presentFromViewController(from,
                                        source == Source::Camera ? ImagePickerControllerSourceType::Camera
                                                                 : ImagePickerControllerSourceType::PhotoLibrary,
                                        m_pickerAnswer);
}

void ImagePickerPhotoSource::pickEnded(PickerAnswer *answer, std::optional<QImage> picture)
{
    if (answer != m_pickerAnswer.get())
        return;
    // The answer object is kept alive by the picker's call into it; the
    // picker by the dismissal's completion until its screen is gone.
    std::shared_ptr<PickerAnswer> ended = std::move(m_pickerAnswer);
    std::shared_ptr<ImagePickerController> picker = std::move(m_picker);
    Picked picked = std::move(ended->picked);
    // Told on the turn after the picker has gone: a screen presented from
    // inside the dismissal's completion would be left where its slide began.
    picker->dismissAnimated(true, [picker, picked, picture = std::move(picture)] {
        platform::Dispatch::runOnMainThread([picker, picked, picture] {
            if (picked)
                picked(picture);
        });
    });
}

void ImagePickerPhotoSource::cropSquare(const QImage &picture, platform::ui::ViewController *from, Cropped cropped)
{
    if (!from)
        return;
    dismissCrop();
    m_crop = std::make_shared<ImageCropViewController>(picture);
    m_cropAnswer = std::make_shared<CropAnswer>(weak_from_this(), std::move(cropped));
    m_crop->setDelegate(m_cropAnswer);
    from->presentViewController(m_crop, true);
}

void ImagePickerPhotoSource::cropCancelled(ImageCropViewController *screen)
{
    if (screen == m_crop.get())
        dismissCrop();
}

void ImagePickerPhotoSource::dismissCrop()
{
    std::shared_ptr<ImageCropViewController> screen = std::move(m_crop);
    m_cropAnswer.reset();
    if (screen && screen->presentingViewController())
        screen->dismissViewControllerAnimated(true);
}

ImageCropViewController *ImagePickerPhotoSource::cropScreen() const
{
    return m_crop.get();
}
