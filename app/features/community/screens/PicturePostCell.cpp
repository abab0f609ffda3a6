/*
 * Adds a picture to a post cell: the view is made on first need, loaded from the post's image
 * address, and scaled down to fit the cell. Setting a post lays the cell out at once with the
 * placeholder or no picture, then again when the image arrives. The height and layout methods use
 * the same scale, so the frame keeps the picture's proportions.
 */
#include "app/features/community/screens/PicturePostCell.h"
#include "app/screenkit/widgets/TapTargetAccessible.h"

#include "app/screenkit/shell/ViewGlobal.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace platform::ui;

void PicturePostCell::makePictureView()
{
    // Both setFeedPost() and postImageView() call this, so a repeat call must not add a second
    // view and tap action.
    if (m_postImageView)
        return;
    m_postImageView = new PostImageView(postView());
    m_postImageView->setContentMode(ContentMode::ScaleAspectFit);
    // The callbacks hold a QPointer, so one that runs after the cell is destroyed does nothing.
    QPointer<PicturePostCell> self(this);
    ViewGlobal::addTapAction(m_postImageView, [self](GestureRecognizer &) {
        if (self)
            self->didTapGesture();
    });
    TapTargetAccessible::readAs(m_postImageView, QAccessible::Button, [self] {
        if (self)
            self->didTapGesture();
    });
    m_postImageView->setAccessibleName(QStringLiteral("Picture"));
}

PostImageView *PicturePostCell::postImageView()
{
    makePictureView();
    return m_postImageView;
}

void PicturePostCell::setFeedPost(const std::shared_ptr<FeedPostData> &post)
{
    PostCell::setFeedPost(post);
    makePictureView();
    const QString address = post && post->imageAndLink ? post->imageAndLink->imageUrl : QString();
    // A post without a picture shows no frame at all: the view collapses.
    // One with a picture shows the placeholder until the picture comes.
    const bool hasPicture = !address.trimmed().isEmpty();
    m_postImageView->setHidden(!hasPicture);
    QPointer<PicturePostCell> self(this);
    // A cell can be given another post while a picture is still loading. The weak pointer lets the
    // callback spot that without keeping the old post alive.
    const std::weak_ptr<FeedPostData> shown = post;
    m_postImageView->setImageWithURL(
        QUrl(address), hasPicture ? Image::named(QStringLiteral("postImagePlaceholder")) : Image(),
        [self, shown](const Image &image, const std::optional<platform::Error> &error) {
            // Only this cell, still showing this post, grows for the picture.
            if (error || image.isNull() || !self)
                return;
            const auto post = shown.lock();
            if (!post || self->feedPost() != post)
                return;
            self->layoutSubviews();
            self->refreshTableViewInController();
        });
    layoutSubviews();
}

double PicturePostCell::postViewHeight(double width) const
{
    // isHidden() reads the view's own flag. Testing isVisible() instead would also give 0 while
    // only a parent is not shown yet.
    if (!m_postImageView || m_postImageView->isHidden())
        return 0;
    const QSizeF size = m_postImageView->intrinsicContentSize();
    if (size.width() <= 0 || size.height() <= 0)
        return 0;
    // Pictures shrink but never grow: at width 400, an 800 x 600 picture gets height 300, while a
    // 200 x 100 one stays at 100.
    const double scale = std::min(1.0, width / size.width());
    return std::ceil(size.height() * scale);
}

void PicturePostCell::layoutPostView(const QSize &size)
{
    if (!m_postImageView)
        return;
    const QSizeF natural = m_postImageView->intrinsicContentSize();
    // With no natural width the scale is 0, which avoids dividing by zero and gives an empty
    // frame. A 200-wide picture in a 400-wide area keeps its width and starts at x 100.
    const double scale = natural.width() > 0 ? std::min(1.0, size.width() / natural.width()) : 0.0;
    const int width = int(std::round(natural.width() * scale));
    m_postImageView->setGeometry((size.width() - width) / 2, 0, width, size.height());
}
