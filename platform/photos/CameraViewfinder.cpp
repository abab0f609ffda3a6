#include "platform/photos/CameraViewfinder.h"

#include <QLabel>
#include <QPainter>

namespace platform::photos {

CameraViewfinder::CameraViewfinder(QWidget *parent)
    : QWidget(parent)
    , m_message(new QLabel(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_message->setPalette(palette);
}

void CameraViewfinder::showPicture(const QImage &picture)
{
    if (picture.isNull())
        return;
    m_picture = picture;
    m_message->hide();
    update();
}

void CameraViewfinder::showMessage(const QString &message)
{
    m_picture = {};
    m_message->setText(message);
    m_message->show();
    update();
}

void CameraViewfinder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_picture.isNull())
        return;
    QRect target(QPoint(0, 0), m_picture.size().scaled(size(), Qt::KeepAspectRatio));
    target.moveCenter(rect().center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_picture);
}

void CameraViewfinder::resizeEvent(QResizeEvent *)
{
    m_message->setGeometry(rect().adjusted(16, 0, -16, 0));
}

} // namespace platform::photos
