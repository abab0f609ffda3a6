/*
 * Holds one tab's texts, images and title colours and emits changed() when a setter here alters
 * them, so that a bar can redraw. Title colours resolve from the item to defaults shared by every
 * item; changing a default refreshes all bars instead of emitting changed().
 */
#include "platform/ui/TabBarItem.h"

#include "platform/ui/TabBar.h"

namespace platform::ui {

namespace {

std::optional<QColor> &defaultColor(TabBarItem::State state)
{
    static std::optional<QColor> normal;
    static std::optional<QColor> selected;
    return state == TabBarItem::State::Normal ? normal : selected;
}

} // namespace

void TabBarItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

void TabBarItem::setImage(const QPixmap &image, Rendering rendering)
{
    // QPixmap has no equality comparison, so unlike setTitle() this signals on every call.
    m_image = image;
    m_imageRendering = rendering;
    emit changed();
}

void TabBarItem::setSelectedImage(const QPixmap &image, Rendering rendering)
{
    m_selectedImage = image;
    m_selectedImageRendering = rendering;
    emit changed();
}

void TabBarItem::setBadgeValue(const QString &value)
{
    if (m_badgeValue == value)
        return;
    m_badgeValue = value;
    emit changed();
}

std::optional<QColor> TabBarItem::titleColor(State state) const
{
    const auto &own = state == State::Normal ? m_normalTitleColor : m_selectedTitleColor;
    return own ? own : defaultTitleColor(state);
}

void TabBarItem::setTitleColor(const QColor &color, State state)
{
    auto &slot = state == State::Normal ? m_normalTitleColor : m_selectedTitleColor;
    // An invalid colour empties the slot, and titleColor() then falls back to the shared default.
    slot = color.isValid() ? std::optional<QColor>(color) : std::nullopt;
    emit changed();
}

std::optional<QColor> TabBarItem::defaultTitleColor(State state)
{
    return defaultColor(state);
}

void TabBarItem::setDefaultTitleColor(const QColor &color, State state)
{
    defaultColor(state) = color.isValid() ? std::optional<QColor>(color) : std::nullopt;
    TabBar::refreshAllBars();
}

} // namespace platform::ui
