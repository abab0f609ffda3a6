/*
 * Stacks a text label in a content view, over either a flat colour or a background view;
 * resizeEvent refits them all, so the label's geometry is overwritten at each resize.
 */
#include "platform/tables/TableViewHeaderFooterView.h"

#include <QLabel>
#include <QPainter>

namespace platform::ui {

TableViewHeaderFooterView::TableViewHeaderFooterView(const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent)
    , m_reuseIdentifier(reuseIdentifier)
    , m_contentView(new QWidget(this))
    , m_textLabel(new QLabel(m_contentView))
{
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_textLabel->setTextFormat(Qt::PlainText);
    QFont font = m_textLabel->font();
    font.setPixelSize(14);
    m_textLabel->setFont(font);
    QPalette palette = m_textLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(109, 109, 114));
    m_textLabel->setPalette(palette);
}

void TableViewHeaderFooterView::setBackgroundView(QWidget *view)
{
    // Setting the same view again must stop here, or the delete below would destroy it.
    if (view == m_backgroundView)
        return;
    delete m_backgroundView;
    m_backgroundView = view;
    if (view) {
        // setParent() hides the view, hence show(); lower() puts it beneath the content view, and
        // the geometry is set now because no resize may follow.
        view->setParent(this);
        view->setGeometry(rect());
        view->lower();
        view->show();
    }
}

void TableViewHeaderFooterView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void TableViewHeaderFooterView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_contentView->setGeometry(rect());
    // 15 pixels stay free on each side: a width of 320 leaves 290, and below 30 the label gets 0.
    m_textLabel->setGeometry(15, 0, std::max(0, width() - 30), height());
    if (m_backgroundView)
        m_backgroundView->setGeometry(rect());
}

void TableViewHeaderFooterView::paintEvent(QPaintEvent *)
{
    if (m_backgroundColor.alpha() == 0 || m_backgroundView)
        return;
    QPainter(this).fillRect(rect(), m_backgroundColor);
}

} // namespace platform::ui
