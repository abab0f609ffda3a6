/*
 * Hands a tapped post picture to an optional block.
 */
#include "app/features/community/screens/BadgePostCell.h"

BadgePostCell::BadgePostCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : PicturePostCell(style, reuseIdentifier, parent)
{
}

void BadgePostCell::prepareForReuse()
{
    PicturePostCell::prepareForReuse();
    // Otherwise a reused cell would run the block of the post it showed before.
    m_clickImageBlock = nullptr;
}

void BadgePostCell::didTapGesture()
{
    if (m_clickImageBlock)
        m_clickImageBlock(postImageView()->image());
}
