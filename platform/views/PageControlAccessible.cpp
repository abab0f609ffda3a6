/*
 * Presents a PageControl to assistive technology as a slider whose value is the page, counted from
 * 1. Reads come straight from the control, while steps and new values go through turnByTheUser(),
 * so they are clamped, ignored when the control is disabled and reported to its listeners like
 * clicks.
 */
#include "platform/views/PageControlAccessible.h"

#include "platform/views/PageControl.h"

namespace platform::ui {

PageControlAccessible::PageControlAccessible(PageControl *control) : QAccessibleWidget(control, QAccessible::Slider) {}

PageControl *PageControlAccessible::pages() const
{
    return static_cast<PageControl *>(widget());
}

QString PageControlAccessible::text(QAccessible::Text t) const
{
    // A name given to the control wins; without one, page index 2 of 5 reads "Page 3 of 5".
    const bool where = t == QAccessible::Value || (t == QAccessible::Name && widget()->accessibleName().isEmpty());
    if (!where)
        return QAccessibleWidget::text(t);
    if (pages()->numberOfPages() < 1)
        return {};
    return QStringLiteral("Page %1 of %2").arg(pages()->currentPage() + 1).arg(pages()->numberOfPages());
}

void *PageControlAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QStringList PageControlAccessible::actionNames() const
{
    if (!widget()->isEnabled())
        return QAccessibleWidget::actionNames();
    return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
}

void PageControlAccessible::doAction(const QString &actionName)
{
    if (actionName == increaseAction() || actionName == decreaseAction()) {
        pages()->turnByTheUser(pages()->currentPage() + (actionName == increaseAction() ? 1 : -1));
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QVariant PageControlAccessible::currentValue() const
{
    return pages()->currentPage() + 1;
}

void PageControlAccessible::setCurrentValue(const QVariant &value)
{
    // Value 3 selects index 2; something that is not a number converts to 0 and ends up clamped to
    // the first page.
    pages()->turnByTheUser(value.toInt() - 1);
}

QVariant PageControlAccessible::maximumValue() const
{
    return pages()->numberOfPages();
}

QVariant PageControlAccessible::minimumValue() const
{
    // With no pages the range is 0 to 0, so the minimum does not exceed the maximum.
    return pages()->numberOfPages() > 0 ? 1 : 0;
}

} // namespace platform::ui
