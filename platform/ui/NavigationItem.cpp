/*
 * Holds what the bar shows for a screen and gathers its edits into one changed() signal, emitted
 * by the setters and forwarded from the button items held here.
 */
#include "platform/ui/NavigationItem.h"

#include "platform/ui/BarButtonItem.h"

namespace platform::ui {

NavigationItem::NavigationItem(const QString &title) : m_title(title) {}

NavigationItem::~NavigationItem()
{
    // Null when the widget has already been destroyed elsewhere, so it is not deleted twice.
    delete m_titleView.data();
}

void NavigationItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

void NavigationItem::setTitleView(QWidget *view)
{
    m_titleView = view;
    emit changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    // The button is shared and may live on after it is replaced; still connected, its later
    // changes would emit changed() here. Setting the same button again also leaves one connection,
    // not two.
    if (m_left)
        disconnect(m_left.get(), nullptr, this, nullptr);
    m_left = std::move(item);
    if (m_left)
        connect(m_left.get(), &BarButtonItem::changed, this, &NavigationItem::changed);
    emit changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    if (m_right)
        disconnect(m_right.get(), nullptr, this, nullptr);
    m_right = std::move(item);
    if (m_right)
        connect(m_right.get(), &BarButtonItem::changed, this, &NavigationItem::changed);
    emit changed();
}

void NavigationItem::setBackButtonTitle(const QString &title)
{
    m_backButtonTitle = title;
    emit changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBackButton = hides;
    emit changed();
}

} // namespace platform::ui
