/*
 * Builds a tile of an icon, a title and a date text on a white content view, with a line along the
 * bottom. The constructor makes the children once, each setter stores its value and passes it
 * straight to the matching child, and resizeEvent() alone positions them. The setters can
 * therefore run in any order, before or after the tile has its size.
 */
#include "app/features/events/detail/KovaEventDateView.h"
#include "app/screenkit/widgets/ScreenLabel.h"

#include "app/features/events/detail/EventDetailStyle.h"

#include "platform/views/FontMetrics.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"

#include <QLabel>

namespace {

constexpr int kIconSide = 24;
// Leaves a gap of 12 after the icon, which is 24 wide and starts at 0.
constexpr int kTextLeft = 36;

} // namespace

KovaEventDateView::KovaEventDateView(QWidget *parent) : platform::ui::View(parent)
{
    m_contentView = new platform::ui::View(this);
    m_contentView->setBackgroundColor(EventDetailStyle::white());
    m_imageView = new platform::ui::ImageView(m_contentView);
    m_imageView->setContentMode(platform::ui::ContentMode::Center);
    m_titleLabel = ScreenLabel::make(
        m_contentView, {.font = platform::ui::BundledFont::systemFont(12), .colour = EventDetailStyle::aboutTitleGrey()});
    // The date's text view has no inset: the text starts at its frame.
    m_textView = ScreenLabel::make(m_contentView, {.font = platform::ui::BundledFont::systemFont(15), .colour = Qt::black});
    m_textView->setContentsMargins(0, 0, 0, 0);
    m_lineView = new platform::ui::View(m_contentView);
    m_lineView->setBackgroundColor(EventDetailStyle::lineGrey());
}

void KovaEventDateView::setTitle(const QString &title)
{
    m_title = title;
    m_titleLabel->setText(title);
}

void KovaEventDateView::setImageName(const QString &imageName)
{
    m_imageName = imageName;
    m_imageView->setImage(platform::ui::Image::named(imageName));
}

void KovaEventDateView::setDate(const QString &date)
{
    m_date = date;
    m_textView->setText(date);
}

void KovaEventDateView::resizeEvent(QResizeEvent *event)
{
    platform::ui::View::resizeEvent(event);
    const int w = width();
    // The content view fills the tile, so its children's coordinates match the tile's own. Icon
    // and texts sit at fixed distances from the top and only the line follows the height: in a
    // tile 62 high the title spans 12 to 26, the date 29 to 49, and the line lies at 61.
    m_contentView->setGeometry(0, 0, w, height());
    m_imageView->setGeometry(0, 15, kIconSide, kIconSide);
    m_titleLabel->setGeometry(kTextLeft, 12, w - kTextLeft, 14);
    m_textView->setGeometry(kTextLeft, 29, w - kTextLeft, 20);
    m_lineView->setGeometry(0, height() - 1, w, 1);
}
