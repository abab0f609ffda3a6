#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

// The completion screen's ring over the plan: a faint full circle and, from
// the top clockwise, an arc of the share done in the trainer's gradient
// colours (first to last along the arc).
class CompletionRingView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kLineWidth = 12.0;

    explicit CompletionRingView(QWidget *parent = nullptr);

    float progress() const { return m_progress; }
    // Clamped to 0..1.
    void setProgress(float progress);
    void setGradientColors(const QList<QColor> &colors);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    float m_progress = 0;
    QList<QColor> m_colors;
};
