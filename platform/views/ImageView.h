#pragma once

#include "platform/views/ContentMode.h"
#include "platform/views/Image.h"
#include "platform/views/View.h"

namespace platform::ui {

// Shows an image placed by its content mode (scale-to-fill by default),
// clipped to the bounds when clipsToBounds is set. Like the phone's image
// view it takes no touches of its own: mouse events go to its parent unless
// a gesture recogniser is attached. Hit-area insets (HitArea) apply whenever
// it is visible, whatever its enabled state.
class ImageView : public View
{
    Q_OBJECT
public:
    explicit ImageView(QWidget *parent = nullptr);
    explicit ImageView(const Image &image, QWidget *parent = nullptr);

    Image image() const { return m_image; }
    void setImage(const Image &image);
    // Shown instead of the image while highlighted, when it is set.
    Image highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(const Image &image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    // Colours template images (Image::RenderingMode::AlwaysTemplate).
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor &color);

    // The image's rectangle in the view's coordinates.
    QRectF imageRect() const;
    // The image's size in points; (-1, -1) without image.
    QSize sizeHint() const override;

protected:
    void drawContent(QPainter &painter) override;

private:
    const Image &displayedImage() const;

    Image m_image;
    Image m_highlightedImage;
    bool m_highlighted = false;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    QColor m_tint;
};

} // namespace platform::ui
