#include "app/features/history/badgescreens/KovaBadgeView.h"

#include "app/base/foundation/ReadableColor.h"
#include "app/screenkit/widgets/TapTargetAccessible.h"

#include "platform/views/ImageView.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/ViewLayer.h"

#include <QLabel>

#include <algorithm>

namespace {
const QColor kNameColor(49, 55, 74);
const QColor kNumberColor(235, 64, 52);
// The name's slate at 40 % on white, darkened until its small type reads
// there.
const QColor kNotEarnedNameColor = ReadableColor::darkenedToRead(
    QColor(kNameColor.red() * 2 / 5 + 153, kNameColor.green() * 2 / 5 + 153, kNameColor.blue() * 2 / 5 + 153), Qt::white,
    ReadableColor::kSmallTextContrast);
constexpr int kNumberHeight = 18;
constexpr int kNumberMinWidth = 24;

} // namespace

KovaBadgeView::KovaBadgeView(QWidget *parent) : platform::ui::View(parent)
{
    m_contentView = new platform::ui::View(this);
    m_contentView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageView = new platform::ui::ImageView(m_contentView);
    m_imageView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    m_nameLabel = new QLabel(m_contentView);
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_nameLabel->setWordWrap(true);
    QFont nameFont = m_nameLabel->font();
    nameFont.setPixelSize(12);
    nameFont.setWeight(QFont::Medium);
    m_nameLabel->setFont(nameFont);
    QPalette palette = m_nameLabel->palette();
    palette.setColor(QPalette::WindowText, kNameColor);
    m_nameLabel->setPalette(palette);

    m_numberLabel = new QLabel(m_contentView);
    m_numberLabel->setTextFormat(Qt::PlainText);
    m_numberLabel->setAlignment(Qt::AlignCenter);
    QFont numberFont = m_numberLabel->font();
    numberFont.setPixelSize(11);
    numberFont.setWeight(QFont::DemiBold);
    m_numberLabel->setFont(numberFont);
    m_numberLabel->setStyleSheet(QStringLiteral("color: white; background: %1;").arg(kNumberColor.name()));
    m_numberLabel->hide();

    platform::ui::addGestureRecognizer(this, new platform::ui::TapGestureRecognizer([this](auto &) {
        if (m_selectBlock)
            m_selectBlock(m_badge);
    }));
    // A tap opens the badge: a screen reader reads the tile as a button
    // named by the badge, which it can press.
    TapTargetAccessible::readAs(this, QAccessible::Button, [this] {
        if (m_selectBlock)
            m_selectBlock(m_badge);
    });
    TapTargetAccessible::pressByKeys(this);
}

QString KovaBadgeView::numberText(quint64 count)
{
    if (count <= 1)
        return QString();
    if (count >= 100)
        return QStringLiteral("99+");
    return QString::number(count);
}

void KovaBadgeView::setBadge(const BadgePtr &badge)
{
    if (badge == m_badge)
        return;
    m_badge = badge;
    m_nameLabel->setText(badge ? badge->name() : QString());
    setAccessibleName(badge ? badge->name() : QString());
    m_imageView->setImage(badge ? badge->badgeImage() : platform::ui::Image());
    // A badge not earned shows a faded medal; its name is paler too, yet
    // reads on the white list.
    const bool earned = badge && badge->isEarn();
    // What the faded medal and the count tell the eye, told to a reader.
    setAccessibleDescription(!badge    ? QString()
                             : !earned ? QStringLiteral("Not earned yet")
                             : m_count > 1 ? QStringLiteral("Earned %1 times").arg(m_count)
                                           : QStringLiteral("Earned"));
    platform::ui::ViewLayer::setAlpha(m_imageView, earned ? 1.0 : kNotEarnedAlpha);
    platform::ui::ViewLayer::setAlpha(m_numberLabel, earned ? 1.0 : kNotEarnedAlpha);
    QPalette palette = m_nameLabel->palette();
    palette.setColor(QPalette::WindowText, earned ? kNameColor : kNotEarnedNameColor);
    m_nameLabel->setPalette(palette);
    const QString number = numberText(m_count);
    m_numberLabel->setText(number);
    m_numberLabel->setHidden(number.isEmpty());
    layoutTile();
}

void KovaBadgeView::resizeEvent(QResizeEvent *event)
{
    platform::ui::View::resizeEvent(event);
    layoutTile();
}

// The medal is a square across the tile's width less a margin; the name
// runs below it; the count sits on the medal's top right corner, a pill
// whose corners are half its height.
void KovaBadgeView::layoutTile()
{
    const int w = width();
    const int h = height();
    m_contentView->setGeometry(0, 0, w, h);
    const int side = std::max(0, w - 20);
    m_imageView->setGeometry(10, 6, side, side);
    m_nameLabel->setGeometry(2, 6 + side + 4, std::max(0, w - 4), std::max(0, h - side - 10));
    const int numberWidth =
        std::max(kNumberMinWidth, m_numberLabel->fontMetrics().horizontalAdvance(m_numberLabel->text()) + 10);
    m_numberLabel->setGeometry(10 + side - numberWidth + 4, 6, numberWidth, kNumberHeight);
    const int radius = m_numberLabel->height() / 2;
    m_numberLabel->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: %2px;")
                                     .arg(kNumberColor.name())
                                     .arg(radius));
    m_numberLabel->raise();
}
