/*
 * Measures post pictures and link labels, giving zero for those without content or hidden, so that
 * cells can work out their height.
 */
#include "app/features/community/screens/PostImageView.h"

QSizeF PostImageView::intrinsicSizeForImageSize(const QSizeF &size)
{
    // The negated comparisons also catch NaN, and they keep zero out of the divisions below.
    if (!(size.width() > 0) || !(size.height() > 0))
        return QSizeF(0, 0);
    QSizeF fitted = size;
    // The width limit comes first: 600 by 1500 becomes 300 by 750, and then the height limit makes
    // it 240 by 600.
    if (fitted.width() > kMaximumWidth)
        fitted = QSizeF(kMaximumWidth, fitted.height() / fitted.width() * kMaximumWidth);
    if (fitted.height() > kMaximumHeight)
        fitted = QSizeF(fitted.width() / fitted.height() * kMaximumHeight, kMaximumHeight);
    return fitted;
}

QSizeF PostImageView::intrinsicContentSize() const
{
    return image().isNull() ? QSizeF(0, 0) : intrinsicSizeForImageSize(image().size());
}

QSizeF PostTapLinkLabel::intrinsicContentSize() const
{
    return isHidden() ? QSizeF(0, 0) : TapLinkLabel::intrinsicContentSize();
}

double PostTapLinkLabel::heightForWidthF(double width) const
{
    if (isHidden() || width <= 0)
        return 0;
    return textRectForBounds(QRectF(0, 0, width, 100000), 0).height();
}
