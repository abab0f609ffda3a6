/*
 * Paints the latest frame over a host widget and keeps the layer at the host's size by filtering
 * its resize events. Frames from other threads are queued to the application object, and the view
 * is looked up only when the queued call runs. A new frame replaces the one before it, so frames
 * that arrive between two paints are not all drawn.
 */
#include "platform/video/VideoOverlayView.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace platform::video {
namespace {

// A button that takes clicks and draws nothing.
class InvisibleButton final : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent *) override {}
};

class OverlayFrameTarget final : public MovieFrameTarget
{
public:
    explicit OverlayFrameTarget(VideoOverlayView *view) : m_view(view) {}

    void newFrameReady(const QImage &frame) override
    {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        // Queued on the application object, so the QPointer is tested on the main thread, where
        // the view is also destroyed; the view cannot vanish between the test and setFrame.
        QMetaObject::invokeMethod(app, [view = m_view, frame] {
            if (view)
                view->setFrame(frame);
        }, Qt::QueuedConnection);
    }

private:
    const QPointer<VideoOverlayView> m_view;
};

} // namespace

VideoOverlayView::VideoOverlayView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);

    m_skipButton = new InvisibleButton(this);
    // A tap anywhere on the clip skips it; screen readers name it so.
    m_skipButton->setAccessibleName(QStringLiteral("Skip Video"));
    m_skipButton->setFocusPolicy(Qt::NoFocus);
    m_skipButton->setGeometry(rect());
    setSkipEnabled(false);
}

VideoOverlayView::~VideoOverlayView()
{
    if (m_host)
        m_host->removeEventFilter(this);
}

void VideoOverlayView::attachTo(QWidget *host)
{
    // Leaves no filter behind on a former host when the layer is attached again.
    if (m_host)
        m_host->removeEventFilter(this);
    m_host = host;
    if (!host)
        return;
    setParent(host);
    setGeometry(host->rect());
    host->installEventFilter(this);
    raise();
    // setParent hides a widget, so it has to be shown again even if it was visible before.
    show();
}

void VideoOverlayView::detach()
{
    if (m_host)
        m_host->removeEventFilter(this);
    m_host = nullptr;
    hide();
    if (parentWidget())
        setParent(nullptr);
}

void VideoOverlayView::setSkipEnabled(bool enabled)
{
    m_skipEnabled = enabled;
    m_skipButton->setVisible(enabled);
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void VideoOverlayView::setFrame(const QImage &frame)
{
    m_frame = frame;
    update();
}

std::shared_ptr<MovieFrameTarget> VideoOverlayView::frameTarget()
{
    return std::make_shared<OverlayFrameTarget>(this);
}

QRectF VideoOverlayView::aspectFillRect(const QSizeF &content, const QRectF &bounds)
{
    if (content.isEmpty())
        return {};
    // A 100 by 50 picture in 200 by 200 bounds scales by max(2, 4) = 4 to 400 by 200 and starts at
    // x = -100, losing 100 on each side.
    const qreal scale = std::max(bounds.width() / content.width(), bounds.height() / content.height());
    const QSizeF size = content * scale;
    return QRectF(bounds.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void VideoOverlayView::paintEvent(QPaintEvent *)
{
    if (m_frame.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(rect());
    painter.drawImage(aspectFillRect(m_frame.size(), rect()), m_frame);
}

void VideoOverlayView::resizeEvent(QResizeEvent *event)
{
    m_skipButton->setGeometry(QRect(QPoint(0, 0), event->size()));
    QWidget::resizeEvent(event);
}

bool VideoOverlayView::eventFilter(QObject *watched, QEvent *event)
{
    // Resizing the layer here leads to resizeEvent, which resizes the skip button in turn. The
    // event is not consumed, so the host still handles it.
    if (watched == m_host && event->type() == QEvent::Resize)
        setGeometry(m_host->rect());
    return QWidget::eventFilter(watched, event);
}

} // namespace platform::video
