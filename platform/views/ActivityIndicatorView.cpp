/*
 * Draws a busy spinner as a ring of rounded spokes and turns it by moving the brightest position,
 * not by rotating the widget. While animating, a repeating Clock timer calls step(), which
 * advances that position and asks for a repaint; paintEvent() then works out each spoke's alpha
 * from how far it lies behind. The style gives the size and a starting colour, so setStyle()
 * replaces a colour set earlier.
 */
#include "platform/views/ActivityIndicatorView.h"

#include "platform/dispatch/Clock.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace platform::ui {

namespace {

constexpr int kSpokeCount = 12;
constexpr double kStepInterval = 1.0 / kSpokeCount; // one turn a second
constexpr double kDimmestAlpha = 0.2;

int sideForStyle(ActivityIndicatorView::Style style)
{
    return style == ActivityIndicatorView::Style::WhiteLarge ? 37 : 20;
}

QColor colorForStyle(ActivityIndicatorView::Style style)
{
    return style == ActivityIndicatorView::Style::Gray ? QColor(128, 128, 128) : QColor(Qt::white);
}

} // namespace

ActivityIndicatorView::ActivityIndicatorView(Style style, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_color(colorForStyle(style))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(sideForStyle(style), sideForStyle(style));
    setVisible(false);
}

ActivityIndicatorView::~ActivityIndicatorView()
{
    // The timer's callback holds a bare this, so it must not fire once the view is gone.
    if (m_timer)
        m_timer->invalidate();
}

void ActivityIndicatorView::setStyle(Style style)
{
    m_style = style;
    m_color = colorForStyle(style);
    resize(sideForStyle(style), sideForStyle(style));
    update();
}

void ActivityIndicatorView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // While animating only the flag is stored; stopAnimating() applies it later.
    if (!m_animating)
        setVisible(!hides);
}

void ActivityIndicatorView::startAnimating()
{
    show();
    // A second start would otherwise overwrite m_timer without invalidating the timer already
    // running.
    if (m_animating)
        return;
    m_animating = true;
    m_timer = platform::Clock::current().scheduleTimer(kStepInterval, true, [this] { step(); });
}

void ActivityIndicatorView::stopAnimating()
{
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    m_animating = false;
    if (m_hidesWhenStopped)
        hide();
}

void ActivityIndicatorView::step()
{
    m_leadingSpoke = (m_leadingSpoke + 1) % kSpokeCount;
    update();
}

QSize ActivityIndicatorView::sizeHint() const
{
    const int side = sideForStyle(m_style);
    return {side, side};
}

void ActivityIndicatorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double radius = std::min(width(), height()) / 2.0;
    // A 20-point view has radius 10 and spokes 1.8 wide; the 1.5 floor takes over below a radius
    // of about 8.3.
    const double spokeWidth = std::max(1.5, radius * 0.18);
    // One spoke pointing up, from 45% of the radius to the rim.
    QPainterPath spoke;
    spoke.addRoundedRect(QRectF(-spokeWidth / 2, -radius, spokeWidth, radius * 0.55), spokeWidth / 2,
                         spokeWidth / 2);
    painter.translate(width() / 2.0, height() / 2.0);
    for (int index = 0; index < kSpokeCount; ++index) {
        // Spokes behind the leading one fade towards the dimmest alpha.
        const int behind = (m_leadingSpoke - index + kSpokeCount) % kSpokeCount;
        QColor color = m_color;
        // The leading spoke keeps the colour's full alpha and the one 11 behind gets a fifth of
        // it. With spoke 3 leading, spoke 5 is (3 - 5 + 12) % 12 = 10 behind, a factor of about
        // 0.27.
        color.setAlphaF(m_color.alphaF() * (1.0 - (1.0 - kDimmestAlpha) * behind / (kSpokeCount - 1)));
        painter.fillPath(spoke, color);
        painter.rotate(360.0 / kSpokeCount);
    }
}

} // namespace platform::ui
