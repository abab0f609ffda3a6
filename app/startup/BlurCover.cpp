/*
 * Lays a blurred still picture of a window over it and lifts it again, keeping one label that is
 * made at the first cover and reused.
 */
#include "app/startup/BlurCover.h"

#include <QGraphicsBlurEffect>
#include <QLabel>

namespace {
constexpr qreal kBlurRadius = 24.0;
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
        m_view = std::make_unique<QLabel>();
        m_view->setObjectName(QStringLiteral("blurView"));
        m_view->setScaledContents(true);
        m_view->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        auto *blur = new QGraphicsBlurEffect(m_view.get());
        blur->setBlurRadius(kBlurRadius);
        blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
        m_view->setGraphicsEffect(blur);
    }
    // The picture is of the window without the cover.
    m_view->hide();
    const QPixmap beneath = window->grab();
    // Reparenting hides a widget and moves it, hence the geometry, raise and show that follow.
    if (m_view->parentWidget() != window)
        m_view->setParent(window);
    m_view->setPixmap(beneath);
    m_view->setGeometry(window->rect());
    m_view->raise();
    m_view->show();
}

void BlurCover::uncover()
{
    if (!m_view || !m_view->parentWidget())
        return;
    m_view->hide();
    // Unparented, the label belongs to m_view alone, so the window no longer deletes it with its
    // children.
    m_view->setParent(nullptr);
}

QWidget *BlurCover::view() const
{
    return m_view.get();
}
