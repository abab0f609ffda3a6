/*
 * Draws one app row: a picture or a tile of initials on the left, with the name and a wrapped
 * summary beside it. The summary has its own view around a text layout, which measures, draws and
 * reports the same text. The row's height and its layout both come from that measurement, so
 * preferredHeight and layoutSubviews must keep using the same margins and text width. A cell is
 * filled through its title label, setSummary and setAppImage, and needs all three again after
 * reuse.
 */
#include "app/features/settings/about/MovaraDotComAppCell.h"

#include "platform/text/SystemFont.h"
#include "platform/text/TextLayout.h"
#include "platform/views/ImageView.h"
#include "platform/views/PaintedText.h"

#include <QLabel>
#include <QPainter>

namespace {

constexpr int kMargin = 15;
// 15 + 80 + 12 = 107: the text column starts 12 points to the right of the picture.
constexpr int kTextLeft = kMargin + MovaraDotComAppCell::kImageSize + 12;
constexpr int kTitleHeight = 22;
constexpr int kTitleGap = 4;
constexpr double kSummaryLineSpacing = 3;
constexpr double kSummarySize = 12;
const QColor kTitleColor(49, 55, 65);
const QColor kPlaceholderFill(232, 236, 241);
constexpr double kPlaceholderLetterSize = 28;

} // namespace

// The summary, laid out and drawn by the text system.
class MovaraDotComAppCell::SummaryView : public QWidget, public platform::ui::PaintsOwnText
{
public:
    explicit SummaryView(QWidget *parent) : QWidget(parent) {}

    const platform::ui::AttributedString &text() const { return m_layout.text(); }
    void setText(const platform::ui::AttributedString &text)
    {
        m_layout.setText(text);
        update();
    }
    // Measures in a layout of its own, so asking about another width doesn't rewrap the text being
    // drawn. The container is made far taller than a summary needs so that height doesn't limit
    // the lines, and the result is rounded up so that the last line isn't cut.
    double heightForWidth(double width) const
    {
        platform::ui::TextLayout measure;
        measure.setText(m_layout.text());
        measure.setContainerSize(QSizeF(width, 100000));
        return std::ceil(measure.usedRect().height());
    }

    // Each drawn run is reported as its own piece of the text, with the box widened to whole
    // pixels.
    QList<platform::ui::PaintedText> paintedTexts() const override
    {
        QList<platform::ui::PaintedText> texts;
        for (const auto &run : m_layout.drawnRuns())
            texts.append({m_layout.text().string().mid(run.range.location, run.range.length),
                          run.box.toAlignedRect(), run.font});
        return texts;
    }

protected:
    // The drawing layout wraps to the size of the widget, so it has to follow each resize;
    // painting itself sets no size.
    void resizeEvent(QResizeEvent *) override { m_layout.setContainerSize(size()); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_layout.draw(painter, QPointF(0, 0));
    }

private:
    platform::ui::TextLayout m_layout;
};

MovaraDotComAppCell::MovaraDotComAppCell(const QString &reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier)
{
    m_image = new platform::ui::ImageView(contentView());
    m_image->setObjectName(QStringLiteral("image"));
    platform::ui::ViewStyle style = m_image->viewStyle();
    style.cornerRadius = kImageCornerRadius;
    style.clipsToBounds = true;
    m_image->setViewStyle(style);

    m_placeholder = new QLabel(contentView());
    m_placeholder->setObjectName(QStringLiteral("placeholder"));
    // QLabel guesses the format by default, and a name containing markup would be rendered as rich
    // text.
    m_placeholder->setTextFormat(Qt::PlainText);
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->setFont(platform::ui::systemFontOfSize(kPlaceholderLetterSize, QFont::DemiBold));
    // The selector matches the object name set above, so the two must change together. The radius
    // repeats the picture's, so the tile has the same outline.
    m_placeholder->setStyleSheet(QStringLiteral("QLabel#placeholder { background: %1; color: %2; border-radius: %3px; }")
                                     .arg(kPlaceholderFill.name(), kTitleColor.name())
                                     .arg(kImageCornerRadius));
    m_placeholder->hide();

    m_title = new QLabel(contentView());
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(platform::ui::systemFontOfSize(16, QFont::DemiBold));
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, kTitleColor);
    m_title->setPalette(palette);

    m_summary = new SummaryView(contentView());
    m_summary->setObjectName(QStringLiteral("summary"));
}

MovaraDotComAppCell::~MovaraDotComAppCell() = default;

const platform::ui::AttributedString &MovaraDotComAppCell::summaryText() const
{
    return m_summary->text();
}

// The colour is read from the title's palette, which ties the summary to the name's colour; the
// title must therefore exist before this is called.
void MovaraDotComAppCell::setSummary(const QString &summary)
{
    platform::ui::ParagraphStyle style;
    style.alignment = platform::ui::TextAlignment::Left;
    style.lineSpacing = kSummaryLineSpacing;
    m_summary->setText(platform::ui::AttributedString(
        summary, {{platform::ui::TextAttribute::Font, platform::ui::systemFontOfSize(kSummarySize)},
                  {platform::ui::TextAttribute::ForegroundColor, m_title->palette().color(QPalette::WindowText)},
                  {platform::ui::TextAttribute::ParagraphStyle, QVariant::fromValue(style)}}));
}

QString MovaraDotComAppCell::initialsOf(const QString &appName)
{
    QString initials;
    // Skipping empty parts keeps repeated or leading spaces from yielding an empty word, on which
    // front() would be invalid. "movara races daily" gives "MR", a single word gives one letter
    // and an empty name none.
    for (const QString &word : appName.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        initials += word.front().toUpper();
        if (initials.size() == 2)
            break;
    }
    return initials;
}

// Exactly one of picture and tile is shown. The initials are set even under a picture, so they
// match the current app whenever the tile appears.
void MovaraDotComAppCell::setAppImage(const platform::ui::Image &picture, const QString &appName)
{
    m_image->setImage(picture);
    m_image->setHidden(picture.isNull());
    m_placeholder->setText(initialsOf(appName));
    m_placeholder->setHidden(!picture.isNull());
}

// Clears the contents, but leaves the tile's letters and the visibility of both picture and tile
// to the next setAppImage.
void MovaraDotComAppCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    m_title->clear();
    setSummary(QString());
    m_image->setImage(platform::ui::Image());
}

double MovaraDotComAppCell::preferredHeight(double width) const
{
    const double textWidth = std::max(0.0, width - kTextLeft - kMargin);
    const double textBottom = kMargin + kTitleHeight + kTitleGap + m_summary->heightForWidth(textWidth);
    // The taller column decides. At width 320 the text is 320 - 107 - 15 = 198 wide and the
    // summary starts at 41; the picture ends at 95. A summary of up to 54 points keeps the row at
    // 110, while one of 60 ends at 101 and makes it 116.
    return std::max<double>(kMargin + kImageSize, textBottom) + kMargin;
}

void MovaraDotComAppCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const int width = contentView()->width();
    const int textWidth = std::max(0, width - kTextLeft - kMargin);
    m_image->setGeometry(kMargin, kMargin, kImageSize, kImageSize);
    m_placeholder->setGeometry(m_image->geometry());
    m_title->setGeometry(kTextLeft, kMargin, textWidth, kTitleHeight);
    const int summaryTop = kMargin + kTitleHeight + kTitleGap;
    // Measured at the very width it is given, so the wrapping matches what preferredHeight
    // counted.
    m_summary->setGeometry(kTextLeft, summaryTop, textWidth,
                           int(std::ceil(m_summary->heightForWidth(textWidth))));
}
