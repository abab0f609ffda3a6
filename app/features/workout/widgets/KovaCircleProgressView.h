#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

// The progress ring around the workout screen's step clock: a faint full
// circle, and over it an arc from the top, clockwise, that shows the part
// of the workout done in the trainer's gradient. The view is square; the
// ring's centre is (w / 2, w / 2).
//
// The gradient is two halves: the right one runs from the first colour at
// the top to the second at the bottom, the left one from the bottom back up
// to the third colour (or the first, when only two are given). Only the part
// of the gradient under the arc is drawn. The arc is fixed when the
// progress is set: a later resize moves it only at the next setProgress().
class KovaCircleProgressView : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kProgressLineWidth = 12.0;
    static constexpr double kBackgroundLineWidth = 4.0;
    // The arc's colour before the gradient masks it; never seen.
    static inline const QColor kArcColor = QColor(170, 210, 254);

    // Created at its frame, as from the interface file: the start angle is
    // taken from that size once.
    explicit KovaCircleProgressView(const QRect &frame = QRect(0, 0, 200, 200), QWidget *parent = nullptr);

    double progressLineWidth() const { return kProgressLineWidth; }
    double progressRadius() const { return m_progressRadius; }
    // Just after the top, so that the round cap of the line starts there.
    double startAngle() const { return m_startAngle; }
    double progress() const { return m_progress; }
    bool progressEnable() const { return m_progressEnable; }
    const QList<QColor> &gradientColors() const { return m_gradientColors; }

    // Ignored while the ring is disabled.
    void setProgress(double progress);
    // NO hides the faint circle and keeps the arc as it is (the free run).
    void setProgressEnable(bool enable);
    // Two or more colours; fewer are ignored.
    void setGradientColors(const QList<QColor> &colors);

    // The two halves' colour pairs, right then left, each from its start
    // point to its end point.
    QList<QColor> rightHalfColors() const { return m_right; }
    QList<QColor> leftHalfColors() const { return m_left; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void renderGradientColor();
    const QPixmap &backgroundCircle();

    double m_progressRadius = 0;
    double m_startAngle = 0;
    double m_progress = 0;
    bool m_progressEnable = true;
    QList<QColor> m_gradientColors;
    QList<QColor> m_right;
    QList<QColor> m_left;
    QPainterPath m_arc; // the stroke outline of the arc, empty at 0
    QPixmap m_backgroundCache;
    double m_backgroundRadius = -1;
};
