#pragma once

#include "platform/dispatch/Clock.h"

#include <QColor>
#include <QWidget>

#include <memory>

namespace platform::ui {

// A thin horizontal progress bar in the bar style: a clear track and a
// filled part in the progress tint, from the left edge to `progress` of the
// width. Animated changes move the fill over 0.15 s of the current clock,
// so tests on the manual clock step them.
class ProgressView : public QWidget
{
public:
    static constexpr int kBarHeight = 2;
    static constexpr double kAnimationSeconds = 0.15;

    explicit ProgressView(QWidget *parent = nullptr);
    ~ProgressView() override;

    // 0...1 (clamped); the value the bar moves to.
    double progress() const { return m_target; }
    // What the bar shows at this moment (between the start and the target
    // while animating).
    double displayedProgress() const { return m_shown; }
    void setProgress(double progress, bool animated);

    QColor progressTintColor() const { return m_tint; }
    void setProgressTintColor(const QColor &color);

    QSize sizeHint() const override { return QSize(100, kBarHeight); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void step();

    double m_target = 0;
    double m_shown = 0;
    double m_from = 0;
    double m_startedAt = 0;
    QColor m_tint = QColor(0, 122, 255);
    std::shared_ptr<Timer> m_timer;
};

} // namespace platform::ui
