/*
 * Presents table rows to screen readers as list items. install registers rowFactory with Qt, which
 * asks it for an interface when one is needed for an object; it answers for cells lying inside a
 * table's content view. The TableRowReader it returns stores nothing of its own and works out name
 * and state from the live cell and table at each query. announce then reports the row the keyboard
 * moved to.
 */
#include "platform/tables/TableRowAccessible.h"

#include "platform/tables/TableKeyboardStop.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QTextDocumentFragment>

#include <algorithm>
#include <mutex>

namespace platform::ui {

namespace {

// The table `cell` is a row of, if it is one.
TableView *tableOf(const QWidget *cell)
{
    // The nearest table above the cell decides, so with nested tables the inner one counts. A cell
    // outside that table's content view is no row.
    for (QWidget *w = cell->parentWidget(); w; w = w->parentWidget()) {
        if (auto *table = qobject_cast<TableView *>(w))
            return table->contentView()->isAncestorOf(cell) ? table : nullptr;
    }
    return nullptr;
}

// What a label of a row says: its accessible name when it has one, else
// its text, a rich text's without its markup.
QString spokenText(const QLabel *label)
{
    if (!label->accessibleName().isEmpty())
        return label->accessibleName().trimmed();
    const QString text = label->text();
    // With AutoText a label holding "<b>Hi</b>" counts as rich and is read as "Hi"; under
    // PlainText the tags are read as they stand.
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    return rich ? QTextDocumentFragment::fromHtml(text).toPlainText().simplified() : text.trimmed();
}

class TableRowReader : public QAccessibleWidget
{
public:
    explicit TableRowReader(TableViewCell *cell) : QAccessibleWidget(cell, QAccessible::ListItem) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        // The texts it shows, in reading order.
        QList<QLabel *> labels;
        for (QLabel *label : widget()->findChildren<QLabel *>()) {
            // isVisibleTo ignores whether the row itself is on screen, so a hidden row still has
            // its name.
            if (label->isVisibleTo(widget()) && !spokenText(label).isEmpty())
                labels << label;
        }
        std::stable_sort(labels.begin(), labels.end(), [this](QLabel *a, QLabel *b) {
            const QPoint pa = a->mapTo(widget(), QPoint()), pb = b->mapTo(widget(), QPoint());
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        QStringList texts;
        for (QLabel *label : std::as_const(labels))
            texts << spokenText(label);
        return texts.join(QStringLiteral(", "));
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const auto *cell = static_cast<const TableViewCell *>(widget());
        const TableView *table = tableOf(cell);
        s.selectable = true;
        s.selected = cell->isSelected();
        // A blank spacer is no row the keyboard stops on, nor one a reader
        // is offered.
        s.focusable = isKeyboardStop(cell);
        // Qt's focus stays on the table while cells are merely highlighted, so the row's focus is
        // put together from both.
        s.focused = s.focusable && table && table->hasFocus() && cell->isHighlighted();
        return s;
    }
};

QAccessibleInterface *rowFactory(const QString &, QObject *object)
{
    auto *cell = qobject_cast<TableViewCell *>(object);
    // Null lets Qt go on to other factories.
    return cell && tableOf(cell) ? new TableRowReader(cell) : nullptr;
}

} // namespace

void TableRowAccessible::install()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(rowFactory); });
}

void TableRowAccessible::announce(TableViewCell *cell)
{
    if (!cell || !QAccessible::isActive())
        return;
    QAccessibleEvent event(cell, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

} // namespace platform::ui
