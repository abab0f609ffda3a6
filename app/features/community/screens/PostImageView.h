#pragma once

#include "app/screenkit/widgets/TapLinkLabel.h"
#include "platform/views/ImageView.h"

#include <QSizeF>

// The picture of a post. Its content size is the picture's, narrowed to
// 300 points wide at most with the height scaled alike; a picture still
// taller than kMaximumHeight after that is scaled down to that height, so
// an extreme picture cannot make a row thousands of points high. No
// picture, or one without area, gives a zero size.
class PostImageView : public platform::ui::ImageView
{
    Q_OBJECT
public:
    static constexpr double kMaximumWidth = 300;
    static constexpr double kMaximumHeight = 600;

    using platform::ui::ImageView::ImageView;
    QSizeF intrinsicContentSize() const;
    static QSizeF intrinsicSizeForImageSize(const QSizeF &size);
};

// A tap-link label that takes no room while hidden.
class PostTapLinkLabel : public TapLinkLabel
{
    Q_OBJECT
public:
    using TapLinkLabel::TapLinkLabel;
    QSizeF intrinsicContentSize() const;
    // The height the text takes at `width`; 0 while hidden.
    double heightForWidthF(double width) const;
};
