/*
 * Shows one of two images, normal or highlighted, and fills the normal one from the network on
 * request. A request counter ties each load to the image set at its start, so a late result is
 * recognised and dropped. Painting and the size hint both go through displayedImage(), so they
 * agree on which image counts.
 */
#include "platform/views/ImageView.h"

#include "platform/views/RemoteImageLoader.h"

#include <QPointer>

#include <QPainter>

namespace platform::ui {

ImageView::ImageView(QWidget *parent)
    : View(parent)
{
}

ImageView::ImageView(const Image &image, QWidget *parent)
    : View(parent)
    , m_image(image)
{
    // Like the phone's initWithImage:, the view takes the image's size.
    if (!image.isNull())
        resize(image.size().toSize());
}

void ImageView::setImage(const Image &image)
{
    // Outdates every load still under way: their callbacks hold an older number.
    ++m_imageRequest;
    m_imageURL = QUrl();
    m_image = image;
    update();
}

void ImageView::setImageWithURL(const QUrl &url, const Image &placeholder, RemoteImageCompletion completion)
{
    RemoteImageLoader &loader = RemoteImageLoader::shared();
    const Image cached = loader.cachedImage(url);
    setImage(cached.isNull() ? placeholder : cached);
    // Must follow setImage(), which clears the address and advances the counter that the next line
    // captures.
    m_imageURL = url;
    const quint64 request = m_imageRequest;
    QPointer<ImageView> self(this);
    loader.load(url, [self, request, completion = std::move(completion)](const Image &image,
                                                                          const std::optional<Error> &error) {
        if (!self)
            return;
        if (self->m_imageRequest != request) {
            if (completion)
                completion(Image(), Error::make(RemoteImageLoader::kErrorDomain, RemoteImageLoader::Superseded,
                                                QStringLiteral("The view shows another picture.")));
            return;
        }
        if (!error) {
            // Assigned directly because setImage() would clear the address and advance the
            // counter, though this load is still the current one.
            self->m_image = image;
            self->update();
        }
        // Runs last, as the callback may change or delete the view; nothing here touches it
        // afterwards.
        if (completion)
            completion(error ? Image() : image, error);
    });
}

void ImageView::setHighlightedImage(const Image &image)
{
    m_highlightedImage = image;
    update();
}

void ImageView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    update();
}

void ImageView::setTintColor(const QColor &color)
{
    m_tint = color;
    update();
}

const Image &ImageView::displayedImage() const
{
    // Highlighting without a highlighted image falls back to the normal one.
    return m_highlighted && !m_highlightedImage.isNull() ? m_highlightedImage : m_image;
}

QRectF ImageView::imageRect() const
{
    const Image &image = displayedImage();
    // Stretchable images always fill the bounds, whatever the mode.
    if (image.isResizable())
        return rect();
    return contentRect(m_contentMode, image.size(), rect());
}

QSize ImageView::sizeHint() const
{
    const Image &image = displayedImage();
    // An invalid size tells Qt's layouts there is no preferred size; otherwise fractional points
    // are rounded, 15.5 giving 16.
    return image.isNull() ? QSize(-1, -1) : image.size().toSize();
}

void ImageView::drawContent(QPainter &painter)
{
    drawImage(painter, imageRect(), displayedImage(), m_tint);
}

} // namespace platform::ui
