/*
 * Keeps the link target of the post on show and opens it when the picture is tapped.
 */
#include "app/features/community/screens/ImagePostCell.h"

#include "app/features/community/screens/CommunityText.h"

ImagePostCell::ImagePostCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : PicturePostCell(style, reuseIdentifier, parent)
{
}

void ImagePostCell::setFeedPost(const std::shared_ptr<FeedPostData> &post)
{
    // Set anew for each post, so a reused cell does not keep the link of an earlier one.
    m_imageTargetUrl = post && post->imageAndLink ? post->imageAndLink->targetUrl : QString();
    PicturePostCell::setFeedPost(post);
}

void ImagePostCell::didTapGesture()
{
    if (!m_imageTargetUrl.isEmpty())
        CommunityText::openWebLink(m_imageTargetUrl);
}
