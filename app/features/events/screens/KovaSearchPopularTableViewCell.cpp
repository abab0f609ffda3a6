/*
 * Shows a single line of text across the whole cell, restyled for a white background and resized
 * whenever the cell is laid out.
 */
#include "app/features/events/screens/KovaSearchPopularTableViewCell.h"

#include "platform/views/FontMetrics.h"

KovaSearchPopularTableViewCell::KovaSearchPopularTableViewCell(Style style, const QString &reuseIdentifier,
                                                               QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    setBackgroundColor(Qt::white);
    m_searchLabel = new QLabel(contentView());
    m_searchLabel->setTextFormat(Qt::PlainText);
    m_searchLabel->setFont(platform::ui::BundledFont::systemFont(16));
    QPalette palette = m_searchLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(40, 40, 40));
    m_searchLabel->setPalette(palette);
}

void KovaSearchPopularTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Leaves 12 points free on both sides: at a width of 320 the label is 296 wide.
    m_searchLabel->setGeometry(12, 0, contentView()->width() - 24, contentView()->height());
}
