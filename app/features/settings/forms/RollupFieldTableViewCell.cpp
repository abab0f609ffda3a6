/*
 * Adds one view to the standard form row: a wrapping text label in the value column, or a round
 * picture at the right edge. Each row creates its view once in the constructor and places it in
 * layoutFieldViews, after the base class has laid out its own parts. The text and the picture are
 * set from outside through the accessors.
 */
#include "app/features/settings/forms/RollupFieldTableViewCell.h"

#include "app/features/settings/forms/FormColors.h"

#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"

RollupFieldTableViewCell::RollupFieldTableViewCell(Style style, const QString &reuseIdentifier)
    : FieldTableViewCell(style, reuseIdentifier)
{
    m_rollupLabel = new QLabel(contentView());
    // Keeps QLabel from guessing the format, so a value containing "<b>" is shown as written.
    m_rollupLabel->setTextFormat(Qt::PlainText);
    m_rollupLabel->setFont(platform::ui::BundledFont::systemFont(14));
    m_rollupLabel->setWordWrap(true);
    QPalette palette = m_rollupLabel->palette();
    palette.setColor(QPalette::WindowText, FormColors::valueColor());
    m_rollupLabel->setPalette(palette);
}

void RollupFieldTableViewCell::layoutFieldViews()
{
    FieldTableViewCell::layoutFieldViews();
    // In the value column, up to the chevron.
    const int left = valueFrame().x();
    // Leaves 8 free on the right; the lower bound of 0 keeps a narrow row from asking for a
    // negative width.
    m_rollupLabel->setGeometry(left, 0, std::max(0, contentView()->width() - left - 8), height());
}

ImageFieldTableViewCell::ImageFieldTableViewCell(Style style, const QString &reuseIdentifier)
    : FieldTableViewCell(style, reuseIdentifier)
{
    m_imageView = new platform::ui::ImageView(contentView());
    m_imageView->resize(kPictureSize, kPictureSize);
    // A circle: corners of half the height, clipped.
    m_imageView->setCornerRadius(kPictureSize / 2.0);
    m_imageView->setClipsToBounds(true);
}

void ImageFieldTableViewCell::layoutFieldViews()
{
    FieldTableViewCell::layoutFieldViews();
    // Only the position changes here, as the size is fixed in the constructor. In content 320 wide
    // and a row 60 high, the picture lands at 265, 10.
    m_imageView->move(contentView()->width() - 15 - kPictureSize, (height() - kPictureSize) / 2);
}
