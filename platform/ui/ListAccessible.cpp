/*
 * Gives Qt the accessibility interfaces for tables and carousels. install() registers one factory;
 * for an object Qt passes to it, the factory returns a list, a slider or null, and null leaves the
 * object to other factories. The slider keeps no page of its own: it works out the current page
 * and the count from the scroll view at each question, and moves by calling turnPage().
 */
#include "platform/ui/ListAccessible.h"

#include "platform/tables/TableView.h"
#include "platform/ui/ViewController.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

#include <cmath>
#include <mutex>

namespace platform::ui {

namespace {

class TableAccessible : public QAccessibleWidget
{
public:
    explicit TableAccessible(TableView *table) : QAccessibleWidget(table, QAccessible::List) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return ViewController::titleOfScreenHolding(widget());
        return QAccessibleWidget::text(t);
    }
};

// A carousel the keyboard turns itself (it takes the focus; the arrows turn
// it): a slider over its pages, its value the page shown counted from 1,
// read out by its accessible description (what the page shows) or else by
// where it stands.
class PagesAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit PagesAccessible(ScrollView *pages) : QAccessibleWidget(pages, QAccessible::Slider) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Value)
            return QAccessibleWidget::text(t);
        if (!widget()->accessibleDescription().isEmpty())
            return widget()->accessibleDescription();
        return QStringLiteral("Page %1 of %2").arg(current() + 1).arg(count());
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The value interface is a second base class at its own address inside the object, so the
        // pointer must be cast to that type before it becomes a void pointer.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QStringList actionNames() const override
    {
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &actionName) override
    {
        if (actionName == increaseAction() || actionName == decreaseAction())
            pages()->turnPage(actionName == increaseAction() ? 1 : -1);
        else
            QAccessibleWidget::doAction(actionName);
    }

    QVariant currentValue() const override { return current() + 1; }
    // Values count from 1 and turnPage() takes a difference: value 4 with current() at 1 gives 4 -
    // 1 - 1 = 2 pages forward.
    void setCurrentValue(const QVariant &value) override { pages()->turnPage(value.toInt() - 1 - current()); }
    QVariant maximumValue() const override { return count(); }
    QVariant minimumValue() const override { return 1; }
    QVariant minimumStepSize() const override { return 1; }

private:
    ScrollView *pages() const { return static_cast<ScrollView *>(widget()); }
    // At least 1, so the divisions below never divide by zero.
    double pageWidth() const { return std::max(1.0, pages()->currentPageRect().width()); }
    // The 0.01 absorbs small excess widths: 960.5 over 320 is about 3.002, less 0.01 is 2.992, and
    // ceil makes that 3 pages, not 4.
    int count() const { return std::max(1, int(std::ceil(pages()->contentSize().width() / pageWidth() - 0.01))); }
    // The nearest page, counted from 0: an offset of 500 over a width of 320 is 1.56 and gives 2.
    int current() const { return int(std::lround(pages()->contentOffset().x() / pageWidth())); }
};

QAccessibleInterface *listFactory(const QString &, QObject *object)
{
    if (auto *table = qobject_cast<TableView *>(object))
        return new TableAccessible(table);
    if (auto *pages = qobject_cast<ScrollView *>(object); pages && pages->isCarousel() && (pages->focusPolicy() & Qt::TabFocus))
        return new PagesAccessible(pages);
    return nullptr;
}

} // namespace

void ListAccessible::install()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(listFactory); });
}

} // namespace platform::ui
