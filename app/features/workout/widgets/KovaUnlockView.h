#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QKeyEvent;

namespace platform {
class Timer;
} // namespace platform

namespace platform::ui {
class Button;
class ImageView;
} // namespace platform::ui

// The slide-to-unlock control of the workout screen's lock mode: a disc
// handle in the middle, arrows either side. Dragging the handle to within
// 40 pt of either end and letting go unlocks; whatever happens the handle
// then slides back to the centre. The finger's offset from the handle's
// centre at touch down is kept while dragging, and a move that would take
// the handle past either end is ignored, so it never leaves the control.
//
// By keyboard the handle, holding the focus, unlocks when Return, Enter or
// space is held down for kKeyHoldDuration: the handle slides to the right
// end meanwhile, and a key let go sooner sends it back without unlocking,
// so a short press (a pocket's) never unlocks. Other keys do nothing here.
// A held key's repeats keep the hold, as do those an X desktop sends as a
// release and a press at one timestamp: a release ends the hold only when
// no such press follows it within kRepeatGap.
class KovaUnlockView : public QWidget
{
    Q_OBJECT
public:
    // How near an end (in points) the handle's edge must be to unlock.
    static constexpr double kUnlockMargin = 40.0;
    static constexpr double kPressAnimationDuration = 0.25;
    // How long a key is held to unlock, on the platform clock.
    static constexpr double kKeyHoldDuration = 1.0;
    // How long a release waits for the press of a repeat (the two come
    // together, at one timestamp), on the platform clock.
    static constexpr double kRepeatGap = 0.1;
    // What the lock screen says about the keys.
    static inline const QString kKeyHint = QStringLiteral("Hold Return or Space to unlock");

    // Created at its frame, as from the interface file; the handle takes the
    // current trainer's highlight colour.
    explicit KovaUnlockView(const QRect &frame = QRect(0, 0, 260, 60), QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    void setUnlockBlock(std::function<void()> block) { m_unlockBlock = std::move(block); }

    // Finger positions are in the control's coordinates.
    void touchDown(QPointF finger);
    void touchMove(QPointF finger);
    void touchUp();
    bool pressed() const { return m_pressed; }
    void setPressed(bool pressed);

    // The handle's image for `color` (its red, green and blue only): three
    // concentric discs at alpha 0.15, 0.2 and 1, of `side` points.
    static QImage imageWithColor(const QColor &color, int side, double scale = 2.0);

    platform::ui::Button *button() const { return m_button; }
    platform::ui::ImageView *leftImageView() const { return m_leftImageView; }
    platform::ui::ImageView *rightImageView() const { return m_rightImageView; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The handle's keys: true when the event was one of the unlock keys.
    bool handleKey(QKeyEvent *event);
    void startKeyHold(int key);
    void endKeyHold();

    QPointer<platform::ui::Button> m_button;
    QPointer<platform::ui::ImageView> m_leftImageView;
    QPointer<platform::ui::ImageView> m_rightImageView;
    bool m_pressed = false;
    double m_originalX = 0;
    QColor m_color;
    std::function<void()> m_unlockBlock;
    int m_heldKey = 0; // the unlock key held down; 0 when none
    // The held key's release, ending the hold unless a repeat's press follows.
    std::shared_ptr<platform::Timer> m_releaseEnds;
};
