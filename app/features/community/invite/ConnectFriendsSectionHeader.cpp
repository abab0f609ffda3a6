#include "app/features/community/invite/ConnectFriendsSectionHeader.h"

#include "app/base/foundation/ReadableColor.h"

#include "platform/views/FontMetrics.h"

#include <QLabel>

#include <algorithm>

namespace {

const QColor kSectionHeaderTitleColor = QColor::fromRgbF(0.2f, 0.2f, 0.22667f);
// The design's lavender grey, darkened (hue kept) until its small type reads
// on the white strip with room for its thin strokes.
const QColor kSectionHeaderSubtitleColor =
    ReadableColor::darkenedToRead(QColor::fromRgbF(0.6f, 0.6f, 0.68f), Qt::white, ReadableColor::kSmallTextContrast);
// A light lavender whose blue channel saturates (the design asks for more
// than full blue).
const QColor kSectionHeaderBackground = QColor::fromRgbF(0.9333f, 0.9333f, 1.0f);

QString sectionHeaderSpan(const QString &text, const QFont &font, const QColor &color)
{
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<span style=\"font-size:%1pt; font-weight:%2; color:%3\">%4</span>")
        .arg(font.pointSizeF())
        .arg(font.weight() >= QFont::DemiBold ? 600 : 400)
        .arg(color.name(), escaped);
}

} // namespace

ConnectFriendsSectionHeader::ConnectFriendsSectionHeader(int stripTop, const QString &title, const QString &subtitle,
                                                         QWidget *parent)
    : platform::ui::View(parent)
    , m_stripTop(stripTop)
{
    setBackgroundColor(kSectionHeaderBackground);
    m_strip = new platform::ui::View(this);
    m_strip->setBackgroundColor(Qt::white);

    m_label = new QLabel(m_strip);
    m_label->setObjectName(QStringLiteral("sectionHeaderLabel"));
    m_label->setWordWrap(true);
    // Titles are the app's own texts; escaping keeps them literal.
    m_label->setTextFormat(Qt::RichText);
    m_label->setText(
        sectionHeaderSpan(title, platform::ui::BundledFont::systemFont(18, QFont::DemiBold), kSectionHeaderTitleColor)
        + sectionHeaderSpan(subtitle, platform::ui::BundledFont::systemFont(12), kSectionHeaderSubtitleColor));
    m_label->setAccessibleName(title + subtitle);
    layoutStrip();
}

void ConnectFriendsSectionHeader::resizeEvent(QResizeEvent *event)
{
    platform::ui::View::resizeEvent(event);
    layoutStrip();
}

void ConnectFriendsSectionHeader::layoutStrip()
{
    m_strip->setGeometry(0, m_stripTop, width(), kStripHeight);
    m_label->setGeometry(15, 0, std::max(0, width() - 30), kStripHeight);
}
