/*
 * Slides a panel into a window and takes it out again, keeping no state beyond the panel's own
 * parent, geometry and visibility.
 */
#include "platform/views/SlidingPanel.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/views/CoveredFocus.h"
#include "platform/views/ViewAnimation.h"

#include <QPointer>

namespace platform::ui::SlidingPanel {

void show(QWidget *panel, QWidget *window)
{
    // Either widget may be destroyed before the queued call runs, so both are held by QPointer.
    Dispatch::runOnMainThread([panel = QPointer<QWidget>(panel), window = QPointer<QWidget>(window)] {
        if (!panel || !window)
            return;
        ViewAnimation::stopAll(panel);
        const int height = panel->height();
        if (panel->parentWidget() != window)
            panel->setParent(window);
        // Set after setParent(), as the position is relative to the parent. In a 400 x 600 window
        // a panel 200 high starts at y 600 and slides to 600 - 200 = 400.
        panel->setGeometry(0, window->height(), window->width(), height);
        panel->show();
        panel->raise();
        CoveredFocus::takeInto(panel);
        AnimationTargets targets;
        targets.frame = QRect(0, window->height() - height, window->width(), height);
        AnimationOptions options;
        options.curve = AnimationCurve::EaseIn;
        ViewAnimation::animate(panel, kSlideDuration, targets, options);
    });
}

void hide(QWidget *panel)
{
    Dispatch::runOnMainThread([panel = QPointer<QWidget>(panel)] {
        if (!panel)
            return;
        ViewAnimation::stopAll(panel);
        if (QWidget *window = panel->parentWidget()) {
            // Below the window, where the next show starts from.
            panel->move(0, window->height() + window->height() / 2 - panel->height() / 2);
        }
        CoveredFocus::letGo(panel);
        panel->hide();
        CoveredFocus::giveBack(panel);
        // Without a parent the panel is no longer deleted along with the window, and isShown()
        // turns false.
        panel->setParent(nullptr);
    });
}

bool isShown(const QWidget *panel)
{
    // Already true while the panel slides in. isHidden() tells of the panel's own hiding, so a
    // hidden window does not change the answer.
    return panel && panel->parentWidget() && !panel->isHidden();
}

} // namespace platform::ui::SlidingPanel
