/*
 * Fills a table row with a single tap-link label, kept 15 from the sides and 5 from top and bottom
 * at layout.
 */
#include "app/features/community/workout/HighFiveViewCell.h"

HighFiveViewCell::HighFiveViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    m_highFiveLbl = new TapLinkLabel(contentView());
    m_highFiveLbl->setNumberOfLines(0);
}

void HighFiveViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    m_highFiveLbl->setGeometry(contentView()->rect().adjusted(15, 5, -15, -5));
}
