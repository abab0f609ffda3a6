#include "platform/ui/ListAccessible.h"

#include "platform/tables/TableView.h"
#include "platform/ui/ViewController.h"

#include <QAccessibleWidget>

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

QAccessibleInterface *listFactory(const QString &, QObject *object)
{
    if (auto *table = qobject_cast<TableView *>(object))
        return new TableAccessible(table);
    return nullptr;
}

} // namespace

void ListAccessible::install()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(listFactory); });
}

} // namespace platform::ui
