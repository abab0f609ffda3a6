/*
 * Draws the title and the subtitle above the race lists. Colour changes go through setColor(),
 * which stores the colour and regenerates the title's markup, while resizeEvent() places both
 * labels by hand because no layout is used.
 */
#include "app/features/events/screens/KovaEventHeaderView.h"

#include "platform/views/FontMetrics.h"

namespace {
const QColor kInitialKColor = QColor::fromRgbF(0.6941f, 0.9804f, 0.0f);
}

KovaEventHeaderView::KovaEventHeaderView(QWidget *parent) : QWidget(parent)
{
    m_mainLabel = new QLabel(this);
    m_mainLabel->setTextFormat(Qt::RichText); // our own fixed title, coloured in runs
    m_mainLabel->setFont(platform::ui::BundledFont::systemFont(32));
    m_subLabel = new QLabel(this);
    m_subLabel->setTextFormat(Qt::PlainText);
    m_subLabel->setWordWrap(true);
    m_subLabel->setFont(platform::ui::BundledFont::systemFont(12));
    QPalette palette = m_subLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_subLabel->setPalette(palette);
    m_subLabel->setText(QStringLiteral("Check out these %1Ks in your area, and sign up for one. You can do it!").arg(5));
    // Also gives the title its first text, so m_mainLabel must exist by now.
    setColor(kInitialKColor);
}

QString KovaEventHeaderView::titleWithColor(const QColor &color)
{
    // name() yields #rrggbb without alpha; the initial colour comes out as #b1fa00.
    return QStringLiteral("<span style=\"color:#ffffff\">5</span><span style=\"color:%1\">K </span>"
                          "<span style=\"color:#ffffff\">Events</span>")
        .arg(color.name());
}

void KovaEventHeaderView::setColor(const QColor &color)
{
    m_color = color;
    m_mainLabel->setText(titleWithColor(color));
}

void KovaEventHeaderView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The title spans y 2 to 42 and the subtitle 42 to 76, which fits within kHeight.
    m_mainLabel->setGeometry(12, 2, width() - 24, 40);
    m_subLabel->setGeometry(12, 42, width() - 24, 34);
}
