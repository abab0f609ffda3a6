/*
 * Takes a picture of a window and lays it back over that window, blurred. cover() builds the view
 * once and refreshes the picture on each call; uncover() hides and detaches the view but keeps it
 * for the next cover().
 */
#include "app/program/startup/BlurCover.h"

#include <QGraphicsBlurEffect>
#include <QLabel>

namespace {
constexpr qreal kBlurRadius = 32.0;
}

BlurCover::BlurCover() = default;

BlurCover::~BlurCover()
{
    uncover();
}

void BlurCover::cover(QWidget *window)
{
    if (!window)
        return;
    if (!m_view) {
        m_view = std::make_unique<QWidget>();
        m_view->setObjectName(QStringLiteral("blurView"));
        m_picture = new QLabel(m_view.get());
        m_picture->setScaledContents(true);
        auto *blur = new QGraphicsBlurEffect(m_picture);
        blur->setBlurRadius(kBlurRadius);
        blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
        m_picture->setGraphicsEffect(blur);
    }
    // The picture is of the window without the cover.
    m_view->hide();
    const QPixmap beneath = window->grab();
    if (m_view->parentWidget() != window)
        m_view->setParent(window);
    m_picture->setPixmap(beneath);
    const int margin = int(kBlurRadius);
    m_view->setGeometry(window->rect());
    // The picture overhangs by the blur radius on each side: over a 400 by 300 window it starts at
    // -32, -32 and measures 464 by 364, the grabbed pixmap being stretched to fit.
    m_picture->setGeometry(m_view->rect().adjusted(-margin, -margin, margin, margin));
    m_view->raise();
    m_view->show();
}

void BlurCover::uncover()
{
    if (!m_view || !m_view->parentWidget())
        return;
    m_view->hide();
    m_view->setParent(nullptr);
}

QWidget *BlurCover::view() const
{
    return m_view.get();
}
