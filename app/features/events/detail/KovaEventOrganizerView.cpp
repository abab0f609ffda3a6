/*
 * Shows a race organiser's name with the web address under it, below a thin grey line. The setters
 * keep the raw text, hand it to the label or the text view and then let calculateToShow check
 * whether anything is left to show. A tap on the address goes through the link handler set in the
 * constructor.
 */
#include "app/features/events/detail/KovaEventOrganizerView.h"
#include "app/screenkit/widgets/ScreenLabel.h"

#include "app/base/foundation/ReadableColor.h"
#include "app/features/events/detail/EventDetailStyle.h"
#include "app/features/events/detail/EventWebLink.h"

#include "platform/tables/AttributedTextView.h"
#include "platform/text/TextAttributes.h"
#include "platform/text/WebAddressDetector.h"
#include "platform/views/FontMetrics.h"

#include <QLabel>
#include <QUrl>

KovaEventOrganizerView::KovaEventOrganizerView(QWidget *parent) : platform::ui::View(parent)
{
    m_lineView = new platform::ui::View(this);
    m_lineView->setBackgroundColor(EventDetailStyle::lineGrey());
    m_organizerLabel = ScreenLabel::make(this, {.font = platform::ui::BundledFont::systemFont(15), .colour = Qt::black});
    m_textView = new platform::ui::AttributedTextView(this);
    // No inset, so that the address starts at the same left edge as the name.
    m_textView->setTextContainerInset({});
    // The phone's link blue, darkened (hue kept) until its small type reads
    // on the white page.
    m_textView->setLinkColor(
        ReadableColor::darkenedToRead(QColor(0, 122, 255), Qt::white, ReadableColor::kSmallTextContrast));
    m_textView->setLinkHandler([](const QUrl &url, platform::ui::TextRange) { EventWebLink::open(url); });
}

void KovaEventOrganizerView::setOrganizer(const QString &organizer)
{
    m_organizer = organizer;
    m_organizerLabel->setText(organizer);
    calculateToShow();
}

void KovaEventOrganizerView::setLink(const QString &link)
{
    m_link = link;
    platform::ui::TextAttributes attributes{{platform::ui::TextAttribute::Font, platform::ui::BundledFont::systemFont(14)},
                                            {platform::ui::TextAttribute::ForegroundColor, QColor(Qt::black)}};
    // Only the address used for opening is trimmed; the text on screen stays as given. Text that
    // fails the check gets no Link attribute, so there is nothing to tap.
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (url.isValid() && platform::ui::isOpenableWebAddress(url))
        attributes.insert(platform::ui::TextAttribute::Link, url);
    m_textView->setAttributedText(platform::ui::AttributedString(link, attributes));
    calculateToShow();
}

// Only ever hides the block. Showing it again is the caller's part, as setupUI does with resize
// and show before it fills the block.
void KovaEventOrganizerView::calculateToShow()
{
    if (m_organizer.isEmpty() && m_link.isEmpty()) {
        resize(width(), 0);
        hide();
    }
}

void KovaEventOrganizerView::resizeEvent(QResizeEvent *event)
{
    platform::ui::View::resizeEvent(event);
    const int w = width();
    m_lineView->setGeometry(0, 0, w, 1);
    // The name ends at 15 + 20 = 35 and the address at 41 + 22 = 63, which leaves 15 free in a
    // block 78 high.
    m_organizerLabel->setGeometry(0, 15, w, 20);
    m_textView->setGeometry(0, 41, w, 22);
}
