/*
 * Draws one race as a white rounded card with a tinted date tile, a wrapped title and a place
 * line. The constructor builds the widgets once; setEvent fills them and ends in layoutSubviews,
 * because the height of the title decides where the place line goes. Whether registration is open
 * picks the colours of the title, the date and its tile. The tile's colour is worked out from the
 * stored event, so m_event has to be set before applyDateBackground runs.
 */
#include "app/features/events/screens/MovaraSearchResultTableViewCell.h"
#include "app/screenkit/widgets/ScreenLabel.h"

#include "app/base/foundation/DateHelper.h"
#include "app/base/foundation/ReadableColor.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/View.h"

#include <QFontMetrics>

using platform::ui::BundledFont;

namespace {
constexpr qint32 kMonthDayYearFormat = 8; // "MMM dd yyyy"

// Changes a copy of the label's own palette, so that its other roles, such as the fill behind the
// text, stay as they were.
void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
} // namespace

// The widgets made here with new belong to their Qt parents and go with the cell; the QPointer
// members only watch them.
MovaraSearchResultTableViewCell::MovaraSearchResultTableViewCell(Style style, const QString &reuseIdentifier,
                                                                 QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    QWidget *content = contentView();
    m_bgView = new platform::ui::View(content);
    m_bgView->setBackgroundColor(Qt::white);
    m_bgView->setCornerRadius(4);
    m_bgView->setClipsToBounds(true);
    m_dateLabel = new QLabel(m_bgView);
    m_dateLabel->setAlignment(Qt::AlignCenter);
    // applyDateBackground sets no more than a palette colour; without this fill the label would
    // not paint it.
    m_dateLabel->setAutoFillBackground(true);
    // The title's colour follows the race's state (configure).
    m_titleLabel = ScreenLabel::make(m_bgView, {.font = BundledFont::systemFont(15),
                                                .alignment = Qt::AlignLeft | Qt::AlignTop,
                                                .wordWrap = true});
    m_locationImageView = new platform::ui::ImageView(platform::ui::Image::named(QStringLiteral("icLocationGray")), m_bgView);
    // The place line keeps the grey for open and closed races alike, so setEvent does not recolour
    // it.
    m_locationLabel = ScreenLabel::make(m_bgView, {.font = BundledFont::systemFont(12), .colour = textColor(false)});
}

QColor MovaraSearchResultTableViewCell::textColor(bool open)
{
    // The design's blue and grey, darkened (hue kept) until their small
    // type reads on the white row.
    const QColor design = open ? QColor::fromRgbF(0.1176f, 0.5020f, 0.9022f) : QColor::fromRgbF(0.5412f, 0.5412f, 0.6133f);
    // 5.0 is the contrast asked for against white. The way through rgb() leaves an opaque colour
    // with 8-bit channels.
    return QColor(ReadableColor::darkenedToRead(design, Qt::white, 5.0).rgb());
}

QColor MovaraSearchResultTableViewCell::dateBackgroundColor(bool open)
{
    // The design's blue component 1.0756 is beyond 1; a colour saturates there.
    return open ? QColor::fromRgbF(0.6941f, 0.9961f, 0.0f) : QColor::fromRgbF(0.9490f, 0.9490f, 1.0f);
}

void MovaraSearchResultTableViewCell::setEvent(const MovaraEventPtr &event)
{
    // The pointers are compared, so an event changed in place is not redrawn by passing it again.
    if (event == m_event)
        return;
    m_event = event;
    if (!event)
        return;
    const bool open = event->registerButtonEnabled();
    const QColor color = textColor(open);
    // The date takes the text colour's tone that reads on its tile; its
    // small figures are thin and blend into the tile at their edges, so the
    // tone is taken darker than ordinary text needs.
    constexpr double kSmallTextContrast = 7.0;
    const QColor dateColor = ReadableColor::darkenedToRead(color, dateBackgroundColor(open), kSmallTextContrast);

    // A date such as 5 June 2024 becomes "Jun 05 2024" and splits into month, day and year. An
    // invalid date gives an empty list and so takes the branch that clears the tile.
    const QStringList parts = event->eventDate.isValid()
                                  ? DateHelper::dateStringWithFormat(event->eventDate, kMonthDayYearFormat)
                                        .split(QLatin1Char(' '))
                                  : QStringList();
    if (parts.size() >= 3) {
        // Our own date text (month names and digits), drawn in three sizes.
        m_dateLabel->setTextFormat(Qt::RichText);
        // All four values go into one arg() call, which fills the places in a single pass, so a
        // percent sign inside a value is not taken for a place.
        m_dateLabel->setText(QStringLiteral("<div style=\"color:%1\"><span style=\"font-size:10px\">%2</span><br/>"
                                            "<span style=\"font-size:14px;font-weight:bold\">%3</span><br/>"
                                            "<span style=\"font-size:10px\">%4</span></div>")
                                 .arg(dateColor.name(), parts.at(0).toHtmlEscaped(), parts.at(1).toHtmlEscaped(),
                                      parts.at(2).toHtmlEscaped()));
        // Read out as a date is said, not as the tile's three lines.
        m_dateLabel->setAccessibleName(DateHelper::dateStringWithFormatString(event->eventDate, QStringLiteral("d MMMM yyyy")));
    } else {
        // A reused cell may still hold the last race's date, both drawn and spoken, so both are
        // emptied.
        m_dateLabel->clear();
        m_dateLabel->setAccessibleName(QString());
    }
    applyDateBackground();

    m_titleLabel->setText(event->eventName);
    setTextColor(m_titleLabel, color);
    // The comma appears only between two filled parts: "Austin" and "TX" give "Austin, TX", while
    // a state alone gives "TX".
    QStringList place;
    if (!event->eventCity.isEmpty())
        place << event->eventCity;
    if (!event->eventState.isEmpty())
        place << event->eventState;
    m_locationLabel->setText(place.join(QStringLiteral(", ")));
    layoutSubviews();
}

void MovaraSearchResultTableViewCell::setHighlighted(bool highlighted, bool animated)
{
    TableViewCell::setHighlighted(highlighted, animated);
    applyDateBackground(); // the default highlight would clear it
}

// A cell without an event counts as closed and gets the pale tile.
void MovaraSearchResultTableViewCell::applyDateBackground()
{
    QPalette palette = m_dateLabel->palette();
    palette.setColor(QPalette::Window, dateBackgroundColor(m_event && m_event->registerButtonEnabled()));
    m_dateLabel->setPalette(palette);
}

void MovaraSearchResultTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRect bounds = contentView()->rect();
    m_bgView->setGeometry(bounds.adjusted(8, 4, -8, -4));
    m_dateLabel->setGeometry(10, 12, 56, 66);
    const int titleLeft = 78;
    // A content view 320 wide gives a card of 304 and a title width of 304 - 78 - 10 = 216. A very
    // narrow cell stops at 0 instead of going negative.
    const int titleWidth = qMax(0, m_bgView->width() - titleLeft - 10);
    // The height of 10000 leaves the wrapped text room to be measured in full; the cap is applied
    // afterwards.
    const QRect measured = QFontMetrics(m_titleLabel->font())
                               .boundingRect(QRect(0, 0, titleWidth, 10000), Qt::TextWordWrap, m_titleLabel->text());
    const int titleHeight = qMin(measured.height(), kTitleMaxHeight);
    m_titleLabel->setGeometry(titleLeft, 14, titleWidth, titleHeight);
    // QRect::bottom() is the last row inside the rectangle, hence the 1; the 5 is the gap. A title
    // at the full 43 ends at row 56, so the place line starts at 62 and ends within the 90 high
    // card of a 98 high row.
    const int locationTop = m_titleLabel->geometry().bottom() + 1 + 5;
    m_locationLabel->setGeometry(titleLeft + 16, locationTop, titleWidth - 16, 16);
    m_locationImageView->setGeometry(titleLeft, locationTop + 1, 11, 14);
}
