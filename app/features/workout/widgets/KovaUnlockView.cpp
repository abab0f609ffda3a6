/*
 * Provides a slide-to-unlock control: a round handle between two indicators that runs
 * m_unlockBlock when it is released near either end. The view filters its button's events. Mouse
 * events go through touchDown, touchMove and touchUp, while holding Return, Enter or Space slides
 * the handle to the right end by animation. Both ways use setPressed for the pressed look and for
 * the return to the centre. m_heldKey and m_releaseEnds track a key hold and must be cleared
 * together when it ends.
 */
#include "app/features/workout/widgets/KovaUnlockView.h"

#include "app/services/coaching/TrainerManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/KeyRepeat.h"
#include "platform/views/View.h"
#include "platform/views/ViewAnimation.h"
#include "platform/views/ViewLayer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kIndicatorWidth = 38;
constexpr int kIndicatorHeight = 10;
constexpr int kIndicatorGap = 10;
constexpr double kIndicatorRestAlpha = 0.5;
constexpr double kPressedScale = 0.9;

} // namespace

KovaUnlockView::KovaUnlockView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    const int side = frame.height();
    const TrainerManager::TrainerPtr trainer = TrainerManager::sharedManager().currentTrainer();
    m_color = trainer ? trainer->highlightColor() : QColor(Qt::white);

    m_button = new platform::ui::Button(this);
    m_button->setGeometry((width() - side) / 2, 0, side, side);
    m_button->setBackgroundImage(platform::ui::Image(imageWithColor(m_color, side), 2.0));
    m_button->setImage(platform::ui::Image::named(QStringLiteral("icLockBlack")));
    m_button->installEventFilter(this);
    m_button->setAccessibleName(QStringLiteral("Slide to unlock"));
    m_button->setAccessibleDescription(kKeyHint);

    const int middle = (side - kIndicatorHeight) / 2;
    m_leftImageView = new platform::ui::ImageView(platform::ui::Image::named(QStringLiteral("icUnlockIndicatorLeft")), this);
    // In a frame of 300 by 60 the handle sits at x 120, the left indicator at 72 and the right one
    // at 190, both at y 25. QRect::right() is the last column inside the rectangle, hence the + 1
    // for the right one.
    m_leftImageView->setGeometry(m_button->x() - kIndicatorGap - kIndicatorWidth, middle, kIndicatorWidth,
                                 kIndicatorHeight);
    m_rightImageView = new platform::ui::ImageView(platform::ui::Image::named(QStringLiteral("icUnlockIndicatorRight")), this);
    m_rightImageView->setGeometry(m_button->geometry().right() + 1 + kIndicatorGap, middle, kIndicatorWidth,
                                  kIndicatorHeight);
    platform::ui::ViewLayer::setAlpha(m_leftImageView, kIndicatorRestAlpha);
    platform::ui::ViewLayer::setAlpha(m_rightImageView, kIndicatorRestAlpha);
    // Keeps the handle above the indicators when it is dragged across them.
    m_button->raise();
}

QImage KovaUnlockView::imageWithColor(const QColor &color, int side, double scale)
{
    QImage image(QSize(int(std::lround(side * scale)), int(std::lround(side * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here the drawing is in unscaled units. A side of 60 gives discs of radius 30, 25 and
    // 19, painted from the largest to the smallest so that the solid one ends on top. The colour's
    // own alpha is ignored.
    painter.scale(scale, scale);
    painter.setPen(Qt::NoPen);
    const QPointF centre(side / 2.0, side / 2.0);
    const struct
    {
        double radius;
        double alpha;
    } discs[] = {{side / 2.0, 0.15}, {(side - 10) / 2.0, 0.2}, {(side - 22) / 2.0, 1.0}};
    for (const auto &disc : discs) {
        QColor fill = QColor::fromRgb(color.red(), color.green(), color.blue());
        fill.setAlphaF(float(disc.alpha));
        painter.setBrush(fill);
        painter.drawEllipse(centre, disc.radius, disc.radius);
    }
    return image;
}

void KovaUnlockView::setColor(const QColor &color)
{
    m_color = color;
    if (m_button)
        m_button->setBackgroundImage(platform::ui::Image(imageWithColor(color, height()), 2.0));
}

void KovaUnlockView::touchDown(QPointF finger)
{
    setPressed(true);
    // Remembers how far from the handle's centre it was grabbed, so it does not jump to the
    // finger. Grabbed at 160 with the centre at 150, the offset is 10, and a finger at 200 puts
    // the centre at 190.
    m_originalX = finger.x() - (m_button->x() + m_button->width() / 2.0);
}

void KovaUnlockView::touchMove(QPointF finger)
{
    const double x = finger.x() - m_originalX;
    const double half = m_button->width() / 2.0;
    // A position that would push the handle past an edge is ignored, not clamped, so the handle
    // stays at the last accepted place. In a view 300 wide with a handle of 60, the centre must
    // lie strictly between 30 and 270.
    if (x > half && x < width() - half)
        m_button->move(int(std::lround(x - half)), m_button->y());
}

void KovaUnlockView::touchUp()
{
    // Taken before setPressed(false), which sends the handle back to the centre. Either end
    // unlocks.
    const QRect handle = m_button->geometry();
    const bool unlock = handle.x() < kUnlockMargin || handle.x() + handle.width() > width() - kUnlockMargin;
    if (unlock && m_unlockBlock)
        m_unlockBlock();
    setPressed(false);
}

void KovaUnlockView::setPressed(bool pressed)
{
    m_pressed = pressed;
    platform::ui::AnimationTargets handle;
    platform::ui::AnimationTargets indicators;
    if (pressed) {
        handle.transform = QTransform::fromScale(kPressedScale, kPressedScale);
        indicators.alpha = 1.0;
    } else {
        handle.transform = QTransform();
        // The frame is a target only on release; a press leaves the position alone, so it does not
        // compete with a drag or with the slide of a key hold.
        QRect centred = m_button->geometry();
        centred.moveLeft((width() - centred.width()) / 2);
        handle.frame = centred;
        indicators.alpha = kIndicatorRestAlpha;
    }
    platform::ui::ViewAnimation::animate(m_button, kPressAnimationDuration, handle);
    platform::ui::ViewAnimation::animate(m_leftImageView, kPressAnimationDuration, indicators);
    platform::ui::ViewAnimation::animate(m_rightImageView, kPressAnimationDuration, indicators);
}

// Returns true for the three unlock keys, so the button does not act on them itself; other keys go
// on to it.
bool KovaUnlockView::handleKey(QKeyEvent *event)
{
    const int key = event->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
        return false;
    // A held key's repeats, and the other unlock keys meanwhile, change
    // nothing: the hold runs from the first press to that key's release.
    if (event->isAutoRepeat())
        return true;
    if (event->type() == QEvent::KeyPress) {
        // A held key can arrive as pairs of release and press. A release therefore only starts a
        // timer of kRepeatGap, and a repeat press within that time cancels it.
        if (key == m_heldKey && m_releaseEnds && platform::ui::KeyRepeat::isRepeat(*event)) {
            // The release just before was a repeat's: the hold goes on.
            m_releaseEnds->invalidate();
            m_releaseEnds.reset();
        } else if (!m_heldKey && !platform::ui::KeyRepeat::isRepeat(*event)) {
            // A repeat cannot start a hold, so a key still down after an unlock does not begin
            // another slide.
            startKeyHold(key);
        }
    } else if (key == m_heldKey && !m_releaseEnds) {
        // The timer may fire after the view is gone, so it holds a guarded pointer and not the
        // bare object.
        const QPointer<KovaUnlockView> self(this);
        m_releaseEnds = platform::Clock::current().scheduleTimer(kRepeatGap, false, [self] {
            if (self)
                self->endKeyHold();
        });
    }
    return true;
}

void KovaUnlockView::startKeyHold(int key)
{
    m_heldKey = key;
    setPressed(true);
    platform::ui::AnimationTargets toTheEnd;
    // Moves the right edge flush with the view's: at width 300 a handle covering 120 to 179 shifts
    // by 300 - 179 - 1 = 120, to x 240.
    toTheEnd.frame = m_button->geometry().translated(width() - m_button->geometry().right() - 1, 0);
    platform::ui::AnimationOptions steadily;
    steadily.curve = platform::ui::AnimationCurve::Linear;
    const QPointer<KovaUnlockView> self(this);
    platform::ui::ViewAnimation::animate(m_button, kKeyHoldDuration, toTheEnd, steadily, [self, key](bool finished) {
        // Let go sooner, the handle was sent back.
        if (!self || !finished || self->m_heldKey != key)
            return;
        // (A release waiting for its repeat's press is moot now.)
        if (self->m_releaseEnds) {
            self->m_releaseEnds->invalidate();
            self->m_releaseEnds.reset();
        }
        // Cleared before the block runs: if the block hides the view or moves the focus,
        // endKeyHold finds no hold and does nothing. The block may also destroy the view, which is
        // why self is tested again afterwards.
        self->m_heldKey = 0;
        if (self->m_unlockBlock)
            self->m_unlockBlock();
        if (self)
            self->setPressed(false);
    });
}

void KovaUnlockView::endKeyHold()
{
    if (m_releaseEnds) {
        m_releaseEnds->invalidate();
        m_releaseEnds.reset();
    }
    // Without a hold nothing is reset, so losing the focus during a mouse drag does not send the
    // handle back.
    if (!m_heldKey)
        return;
    // Cleared first, so that the slide's completion handler sees another key value and does not
    // unlock.
    m_heldKey = 0;
    setPressed(false);
}

bool KovaUnlockView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_button)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return handleKey(static_cast<QKeyEvent *>(event));
    case QEvent::FocusOut:
    case QEvent::Hide:
        // A hold the handle no longer hears the end of comes to nothing.
        endKeyHold();
        break;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The event's position is relative to the handle, which itself moves, so it is mapped to
        // this view before use.
        if (mouse->button() == Qt::LeftButton)
            touchDown(m_button->mapTo(this, mouse->position()));
        // Mouse presses, moves and releases are consumed, so the button does not run its own click
        // handling.
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_pressed)
            touchMove(m_button->mapTo(this, mouse->position()));
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_pressed)
            touchUp();
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
