/*
 * Shows an event as a date column beside a name and a place. Setting an event turns it into texts,
 * hands them to the labels and then lays them out, because the name's height depends on its
 * wrapped text; a resize repeats the layout alone. The date is a styled text with mixed font
 * sizes, so it is painted from a text document by a small widget of its own, while name and place
 * use ordinary labels.
 */
#include "app/features/events/signup/KovaEventNameView.h"

#include "app/base/foundation/DateHelper.h"
#include "app/screenkit/widgets/ScreenLabel.h"
#include "platform/text/AttributedTextRendering.h"
#include "platform/text/TextAttributes.h"
#include "platform/views/FontMetrics.h"

#include <QLabel>
#include <QPainter>
#include <QTextDocument>

namespace {

// A 375 wide view gets a 68 wide date column, and a 320 wide one gets 58 after rounding.
constexpr double kDateColumnShare = 68.0 / 375.0;
constexpr int kDateToNameGap = 12;

// Draws an attributed text, centred in its frame as a block of lines.
class AttributedLabel : public QWidget
{
public:
    explicit AttributedLabel(QWidget *parent) : QWidget(parent) {}

    void setText(const platform::ui::AttributedString &text)
    {
        platform::ui::setDocumentText(m_document, text);
        // A text document has a margin by default, which would narrow the column and shift the
        // centred block.
        m_document.setDocumentMargin(0);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Must come before the height is read: the width decides where lines wrap and gives
        // centred paragraphs something to centre in.
        m_document.setTextWidth(width());
        QPainter painter(this);
        const double top = (height() - m_document.size().height()) / 2;
        // A text taller than the frame starts at the top, so its first line stays in view.
        painter.translate(0, qMax(0.0, top));
        m_document.drawContents(&painter);
    }

private:
    QTextDocument m_document;
};

} // namespace

KovaEventNameView::KovaEventNameView(QWidget *parent) : QWidget(parent)
{
    m_contentView = new QWidget(this);
    m_dateLabel = new AttributedLabel(m_contentView);
    m_nameLabel =
        ScreenLabel::make(m_contentView, {.font = platform::ui::BundledFont::boldSystemFont(18), .wordWrap = true});
    // No cap on the height, since layoutContent() gives the name as many lines as it needs and the
    // view has room for.
    m_nameLabel->setMaximumHeight(QWIDGETSIZE_MAX);
    m_locationLabel =
        ScreenLabel::make(m_contentView, {.font = platform::ui::BundledFont::systemFont(14), .wordWrap = true});
}

// A null event empties all three texts, so nothing of the previous event remains.
void KovaEventNameView::setEvent(const MovaraEventPtr &event)
{
    m_event = event;
    m_nameLabel->setText(event ? event->eventName : QString());
    m_locationLabel->setText(event ? locationFromEvent(*event) : QString());
    m_dateText = event ? dateFromEvent(*event) : platform::ui::AttributedString();
    // The cast holds because the constructor creates this widget as an AttributedLabel; the header
    // can't name that type, which is local to this source.
    static_cast<AttributedLabel *>(m_dateLabel)->setText(m_dateText);
    layoutContent();
}

platform::ui::AttributedString KovaEventNameView::dateFromEvent(const MovaraEvent &event)
{
    if (!event.eventDate.isValid())
        return platform::ui::AttributedString();
    // Month, day and year, as the race's row in the event list dates it: a
    // weekday in the month's place left the reader without the month.
    const QStringList parts =
        DateHelper::dateStringWithFormatString(event.eventDate, QStringLiteral("MMM d yyyy")).split(QLatin1Char(' '));
    // A date such as "Jan 5 2024" splits into three parts. Any other count gives an empty text,
    // which also keeps the at() calls below in range.
    if (parts.size() != 3)
        return platform::ui::AttributedString();

    using namespace platform::ui;
    ParagraphStyle centred;
    centred.alignment = TextAlignment::Center;
    const auto attributes = [&](double size) {
        return TextAttributes{{TextAttribute::Font, BundledFont::systemFont(size)},
                              {TextAttribute::ForegroundColor, QColor(Qt::white)},
                              {TextAttribute::ParagraphStyle, QVariant::fromValue(centred)}};
    };
    MutableAttributedString text(AttributedString(parts.at(0) + QLatin1Char('\n'), attributes(16)));
    text.append(AttributedString(parts.at(1), attributes(32)));
    text.append(AttributedString(QLatin1Char('\n') + parts.at(2), attributes(16)));
    return text;
}

QString KovaEventNameView::locationFromEvent(const MovaraEvent &event)
{
    QStringList parts;
    // "Boise" and "ID" give "Boise, ID"; an empty city gives "ID" without a comma, and two empty
    // fields give an empty string.
    for (const QString &part : {event.eventCity, event.eventState}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(", "));
}

int KovaEventNameView::dateLabelWidth() const
{
    return qRound(width() * kDateColumnShare);
}

void KovaEventNameView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void KovaEventNameView::layoutContent()
{
    // The content is as wide as the view and centred on it.
    const int width = this->width();
    const int height = this->height();
    m_contentView->setGeometry(0, 0, width, height);
    const int dateWidth = dateLabelWidth();
    m_dateLabel->setGeometry(0, 0, dateWidth, height);
    const int textLeft = dateWidth + kDateToNameGap;
    const int textWidth = qMax(0, width - textLeft);
    // 24 stands in when the label reports no usable height for this width.
    const int nameHeight = m_nameLabel->heightForWidth(textWidth) > 0 ? m_nameLabel->heightForWidth(textWidth) : 24;
    const int locationHeight = 20;
    // Name, a gap of 4 and the place are centred as one block: in a height of 100 a name of 44
    // makes a block of 68 that starts at 16.
    const int block = qMin(height, nameHeight + 4 + locationHeight);
    const int top = (height - block) / 2;
    // A long name is cut so that the place still fits. With a height of 60 and a name of 66, the
    // name gets 36 and the place takes the last 20.
    m_nameLabel->setGeometry(textLeft, top, textWidth, qMin(nameHeight, height - locationHeight - 4));
    // QRect::bottom() is the last row inside the rectangle, so adding 5 leaves a gap of 4: a name
    // from 16 with height 44 ends at 59, and the place starts at 64.
    m_locationLabel->setGeometry(textLeft, m_nameLabel->geometry().bottom() + 5, textWidth, locationHeight);
}
