/*
 * Fills a table row with a single button and passes its clicks to the row's delegate.
 */
#include "app/features/settings/forms/ButtonTableViewCell.h"

#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"

ButtonTableViewCell::ButtonTableViewCell(Style style, const QString &reuseIdentifier)
    : TableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(Qt::transparent);
    m_button = new platform::ui::Button(contentView());
    m_button->setTitleFont(platform::ui::BundledFont::boldSystemFont(16));
    connect(m_button, &platform::ui::Button::clicked, this, [this] { buttonClicked(); });
}

void ButtonTableViewCell::buttonClicked()
{
    // Without a delegate the click is dropped.
    if (m_delegate)
        m_delegate->buttonWasClicked(this);
}

void ButtonTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Follows the base class's layout, so the button takes the content view's current size and the
    // whole row can be clicked.
    m_button->setGeometry(contentView()->rect());
}
