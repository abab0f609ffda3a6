#include "platform/photos/ImageCropViewController.h"

#include "platform/views/KeyboardControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QWheelEvent>

#include <cmath>

namespace platform::photos {

// Paints the picture where the geometry puts it, dims what lies outside the
// square, and turns drags and wheel turns into pans and zooms.
class CropCanvas : public QWidget
{
public:
    CropCanvas(ImageCropViewController *owner, QWidget *parent)
        : QWidget(parent)
        , m_owner(owner)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        const CropGeometry &geometry = m_owner->m_geometry;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(geometry.imageRect(), m_owner->m_image);

        QPainterPath outside;
        outside.addRect(rect());
        QPainterPath square;
        square.addRect(geometry.cropSquare());
        painter.fillPath(outside.subtracted(square), QColor(0, 0, 0, 150));
        painter.setPen(QPen(QColor(255, 255, 255, 220), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(geometry.cropSquare().adjusted(0.5, 0.5, -0.5, -0.5));
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_last = event->position();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        m_owner->m_geometry.panBy(event->position() - m_last);
        m_last = event->position();
        update();
    }
    void wheelEvent(QWheelEvent *event) override
    {
        // One notch (120) zooms by a fifth.
        const double notches = event->angleDelta().y() / 120.0;
        if (notches != 0) {
            m_owner->m_geometry.zoomBy(std::pow(1.2, notches), event->position());
            update();
        }
        event->accept();
    }

private:
    ImageCropViewController *m_owner;
    QPointF m_last;
};

namespace {

QPushButton *barButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFlat(true);
    // Tab reaches it (and the style frames it then); a tap leaves no focus.
    platform::ui::KeyboardControl::makeTabPressable(button);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, Qt::white);
    button->setPalette(palette);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

ImageCropViewController::ImageCropViewController(const QImage &image)
    : m_image(image)
{
}

ImageCropViewController::~ImageCropViewController() = default;

QWidget *ImageCropViewController::canvas() const
{
    return m_canvas;
}

void ImageCropViewController::viewDidLoad()
{
    view()->setAutoFillBackground(true);
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, Qt::black);
    view()->setPalette(palette);

    m_canvas = new CropCanvas(this, view());
    m_bar = new QWidget(view());
    m_cancel = barButton(QStringLiteral("Cancel"), m_bar);
    m_done = barButton(QStringLiteral("Done"), m_bar);
    connect(m_cancel, &QPushButton::clicked, this, &ImageCropViewController::cancel);
    connect(m_done, &QPushButton::clicked, this, &ImageCropViewController::done);
}

void ImageCropViewController::viewDidLayoutSubviews()
{
    const QRect bounds = view()->rect();
    const QRect canvasFrame(0, 0, bounds.width(), bounds.height() - kBarHeight);
    m_canvas->setGeometry(canvasFrame);
    m_bar->setGeometry(0, canvasFrame.bottom() + 1, bounds.width(), kBarHeight);
    m_cancel->setGeometry(8, 7, 80, kBarHeight - 14);
    m_done->setGeometry(bounds.width() - 88, 7, 80, kBarHeight - 14);

    // The largest square with a margin, centred in the canvas. A new size
    // starts the picture over.
    const int side = std::max(1, std::min(canvasFrame.width(), canvasFrame.height()) - 2 * kSquareMargin);
    const QRectF square((canvasFrame.width() - side) / 2.0, (canvasFrame.height() - side) / 2.0, side, side);
    if (square != m_geometry.cropSquare() || m_geometry.imageSize() != m_image.size())
        m_geometry = CropGeometry(m_image.size(), square);
    m_canvas->update();
}

void ImageCropViewController::done()
{
    if (m_image.isNull())
        return cancel();
    const QRect rect = m_geometry.cropRect();
    const QImage cropped = m_image.copy(rect);
    if (auto delegate = m_delegate.lock())
        delegate->cropViewController(this, cropped, rect, 0);
}

void ImageCropViewController::cancel()
{
    if (auto delegate = m_delegate.lock())
        delegate->cropViewControllerDidCancel(this);
}

} // namespace platform::photos
