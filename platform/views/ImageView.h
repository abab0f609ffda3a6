#pragma once

#include "platform/views/ContentMode.h"
#include "platform/views/Image.h"
#include "platform/views/View.h"

#include "platform/foundation/Error.h"

#include <QUrl>

#include <functional>
#include <optional>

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
    // Shows `image`; a picture still loading for the view will not replace it.
    void setImage(const Image &image);

    using RemoteImageCompletion = std::function<void(const Image &image, const std::optional<Error> &error)>;
    // Shows the picture at `url` (RemoteImageLoader::shared()): the cached
    // one at once, else `placeholder` until the picture has loaded. On a
    // failure the placeholder stays. Once the view is given another address
    // or image, the older picture never reaches it. `completion` runs once,
    // later on the main thread: with the picture, or with the error (code
    // Superseded when the view moved on meanwhile); not after the view is gone.
    void setImageWithURL(const QUrl &url, const Image &placeholder = Image(),
                         RemoteImageCompletion completion = nullptr);
    // The address last given to setImageWithURL(); empty after setImage().
    QUrl imageURL() const { return m_imageURL; }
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
    QUrl m_imageURL;
    quint64 m_imageRequest = 0;
};

} // namespace platform::ui
