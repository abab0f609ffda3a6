/*
 * Builds the buttons a navigation bar shows and holds their state. The factories write straight
 * into the fields of a fresh item, so changed() is not emitted while it is being built. Later,
 * each setter defined here stores its value and emits changed(), even when the value is the same
 * as before. A tap reaches the stored action through trigger().
 */
#include "platform/ui/BarButtonItem.h"

#include <algorithm>

namespace platform::ui {

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(const QString &title,
                                                        std::function<void()> action, Style style)
{
    // The constructor is private, so std::make_shared could not reach it; a plain new from inside
    // the class can.
    std::shared_ptr<BarButtonItem> item(new BarButtonItem);
    item->m_title = title;
    item->m_style = style;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(const QPixmap &image, std::function<void()> action)
{
    std::shared_ptr<BarButtonItem> item(new BarButtonItem);
    item->m_image = image;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(SystemItem systemItem,
                                                             std::function<void()> action)
{
    // Done and Save take Style::Done; the others keep the Plain default of withTitle().
    switch (systemItem) {
    case SystemItem::Done:
        return withTitle(QStringLiteral("Done"), std::move(action), Style::Done);
    case SystemItem::Cancel:
        return withTitle(QStringLiteral("Cancel"), std::move(action));
    case SystemItem::Edit:
        return withTitle(QStringLiteral("Edit"), std::move(action));
    case SystemItem::Save:
        return withTitle(QStringLiteral("Save"), std::move(action), Style::Done);
    case SystemItem::Add: {
        // The caption is a glyph, so the word it should be read by travels in a property beside
        // it.
        auto item = withTitle(QStringLiteral("+"), std::move(action));
        item->setProperty("accessibleName", QStringLiteral("Add"));
        return item;
    }
    case SystemItem::Refresh: {
        auto item = withTitle(QStringLiteral("\u21BB"), std::move(action));
        item->setProperty("accessibleName", QStringLiteral("Reload"));
        return item;
    }
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return withTitle(QString(), std::move(action));
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(QWidget *view)
{
    std::shared_ptr<BarButtonItem> item(new BarButtonItem);
    item->m_customView = view;
    return item;
}

// The pointer is a QPointer: if the widget was already destroyed elsewhere it is null, and
// deleting null does nothing.
BarButtonItem::~BarButtonItem()
{
    // The item owns its custom view; a bar only borrows it.
    delete m_customView.data();
}

void BarButtonItem::setTitle(const QString &title)
{
    m_title = title;
    emit changed();
}

void BarButtonItem::setImage(const QPixmap &image)
{
    m_image = image;
    emit changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    emit changed();
}

void BarButtonItem::setTintColor(const QColor &color)
{
    m_tintColor = color;
    emit changed();
}

void BarButtonItem::setBadgeValue(const QString &value)
{
    m_badgeValue = value;
    emit changed();
}

void BarButtonItem::setBadgeBackgroundColor(const QColor &color)
{
    m_badgeBackgroundColor = color;
    emit changed();
}

void BarButtonItem::setBadgeOrigin(const QPoint &origin)
{
    m_badgeOrigin = origin;
    emit changed();
}

void BarButtonItem::setBadgePadding(int padding)
{
    // A negative padding is stored as 0.
    m_badgePadding = std::max(0, padding);
    emit changed();
}

void BarButtonItem::setShouldHideBadgeAtZero(bool hide)
{
    m_shouldHideBadgeAtZero = hide;
    emit changed();
}

bool BarButtonItem::isBadgeShown() const
{
    if (m_badgeValue.isEmpty())
        return false;
    // The comparison is with the text, not a number: "0" hides, while "00" still shows.
    return !(m_shouldHideBadgeAtZero && m_badgeValue == QStringLiteral("0"));
}

void BarButtonItem::trigger()
{
    // Calling an empty std::function would throw, so an item without an action ignores the tap.
    if (m_enabled && m_action)
        m_action();
}

QFont BarButtonItem::titleFont(State state) const
{
    if (state == State::Disabled && m_disabledFont)
        return *m_disabledFont;
    if (m_normalFont)
        return *m_normalFont;
    QFont font;
    font.setPixelSize(17);
    return font;
}

// A font set for Normal also changes what titleFont() answers for Disabled, until that state gets
// a font of its own.
void BarButtonItem::setTitleFont(const QFont &font, State state)
{
    (state == State::Normal ? m_normalFont : m_disabledFont) = font;
    emit changed();
}

} // namespace platform::ui
