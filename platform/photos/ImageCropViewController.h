#pragma once

#include "platform/photos/CropGeometry.h"
#include "platform/ui/ViewController.h"

#include <QImage>

#include <memory>

class QPushButton;

namespace platform::photos {

class ImageCropViewController;
class CropCanvas;

// Told how the crop screen ended. The screen stays presented; the delegate
// dismisses it when it is done with it (so an upload that fails can leave
// it up for another try).
class ImageCropViewControllerDelegate
{
public:
    virtual ~ImageCropViewControllerDelegate() = default;
    // `image` holds the pixels of `rect` (picture pixels, a square);
    // `angle` is always 0: the screen does not rotate.
    virtual void cropViewController(ImageCropViewController *controller, const QImage &image, const QRect &rect,
                                    int angle)
    {
    }
    virtual void cropViewControllerDidCancel(ImageCropViewController *controller) {}
};

// Our own square crop screen: the picture under a fixed square, moved by
// dragging and zoomed by the wheel about the pointer, always covering the
// square; "Cancel" and "Done" in the bar at the bottom. Plain black around
// the picture, the parts outside the square dimmed.
class ImageCropViewController : public platform::ui::ViewController
{
    Q_OBJECT
public:
    static constexpr int kBarHeight = 50;
    static constexpr int kSquareMargin = 20;

    explicit ImageCropViewController(const QImage &image);
    ~ImageCropViewController() override;

    void setDelegate(std::weak_ptr<ImageCropViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    QImage image() const { return m_image; }
    const CropGeometry &geometry() const { return m_geometry; }

    // The area that takes drags and wheel turns, and the bar's buttons.
    QWidget *canvas() const;
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *doneButton() const { return m_done; }

    // What Done does: reports the picture under the square.
    void done();
    void cancel();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    friend class CropCanvas;

    QImage m_image;
    CropGeometry m_geometry;
    std::weak_ptr<ImageCropViewControllerDelegate> m_delegate;
    CropCanvas *m_canvas = nullptr;
    QWidget *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_done = nullptr;
};

} // namespace platform::photos
