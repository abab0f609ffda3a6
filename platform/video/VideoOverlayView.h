#pragma once

#include "platform/video/MovieSource.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <memory>

class QAbstractButton;

namespace platform::video {

// A see-through layer that shows keyed video frames over a host widget: no
// background of its own, the frame scaled to cover the whole layer (aspect
// fill, cropped at the edges), and an invisible skip button over all of it.
// When skipping is off the button is hidden and the layer lets every mouse
// event through to the widgets underneath. Main thread only, except for the
// frame target.
class VideoOverlayView : public QWidget
{
    Q_OBJECT
public:
    explicit VideoOverlayView(QWidget *parent = nullptr);
    ~VideoOverlayView() override;

    // Covers `host` (its bounds), on top of its other children, and follows
    // its size from then on.
    void attachTo(QWidget *host);
    // Takes the layer out of its host; it is hidden and has no parent after.
    void detach();

    void setSkipEnabled(bool enabled);
    bool isSkipEnabled() const { return m_skipEnabled; }
    QAbstractButton *skipButton() const { return m_skipButton; }

    void setFrame(const QImage &frame);
    QImage frame() const { return m_frame; }
    // A frame target for a filter or movie: hands frames from any thread to
    // this layer's main-thread setFrame, and drops them once the layer is gone.
    std::shared_ptr<MovieFrameTarget> frameTarget();

    // Where a picture of `content` size is drawn to cover `bounds`: scaled by
    // the larger of the two ratios and centred, so it overflows on one axis.
    // Empty for an empty content size.
    static QRectF aspectFillRect(const QSizeF &content, const QRectF &bounds);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractButton *m_skipButton = nullptr;
    QPointer<QWidget> m_host;
    QImage m_frame;
    bool m_skipEnabled = false;
};

} // namespace platform::video
