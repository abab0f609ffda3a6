// The keyboard in a table: the keyboard's row, moved by the arrows and
// selected by Return, and Tab into the row's controls.

#include "platform/tables/TableView.h"

#include "platform/tables/TableKeyboardStop.h"
#include "platform/tables/TableRowAccessible.h"
#include "platform/tables/TableViewDataSource.h"
#include "platform/tables/TableViewDelegate.h"
#include "platform/views/CoveredFocus.h"
#include "platform/views/KeyboardControl.h"
#include "platform/views/KeyRepeat.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace platform::ui {

namespace {

// The row after (1) or before (-1) `row`, across sections.
std::optional<IndexPath> neighbour(const TableGeometry &geometry, const IndexPath &row, int direction)
{
    if (direction > 0) {
        if (row.row + 1 < geometry.rowCount(row.section))
            return IndexPath{row.section, row.row + 1};
        for (int section = row.section + 1; section < geometry.sectionCount(); ++section) {
            if (geometry.rowCount(section) > 0)
                return IndexPath{section, 0};
        }
        return std::nullopt;
    }
    if (row.row > 0)
        return IndexPath{row.section, row.row - 1};
    for (int section = row.section - 1; section >= 0; --section) {
        if (geometry.rowCount(section) > 0)
            return IndexPath{section, geometry.rowCount(section) - 1};
    }
    return std::nullopt;
}

std::optional<IndexPath> endRow(const TableGeometry &geometry, int direction)
{
    if (direction > 0) {
        for (int section = 0; section < geometry.sectionCount(); ++section) {
            if (geometry.rowCount(section) > 0)
                return IndexPath{section, 0};
        }
        return std::nullopt;
    }
    for (int section = geometry.sectionCount() - 1; section >= 0; --section) {
        if (geometry.rowCount(section) > 0)
            return IndexPath{section, geometry.rowCount(section) - 1};
    }
    return std::nullopt;
}

bool takesTabFocus(QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(widget->window())
           && !widget->focusProxy();
}

// The cell `widget` lies in, if it is in one of `table`'s rows.
TableViewCell *cellHolding(QWidget *widget, const TableView *table)
{
    for (QWidget *w = widget; w && w != table; w = w->parentWidget()) {
        if (auto *cell = qobject_cast<TableViewCell *>(w); cell && cell->parentWidget() == table->contentView())
            return cell;
    }
    return nullptr;
}

// The controls Tab reaches inside `view`, in reading order.
QList<QWidget *> controlsIn(QWidget *view)
{
    QList<QWidget *> controls;
    if (!view || view->isHidden())
        return controls;
    for (QWidget *child : view->findChildren<QWidget *>()) {
        if (takesTabFocus(child))
            controls << child;
    }
    std::stable_sort(controls.begin(), controls.end(), [view](QWidget *a, QWidget *b) {
        const QPoint pa = a->mapTo(view, QPoint()), pb = b->mapTo(view, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return controls;
}

const char *const kKeyPressable = "platform.ui.keyPressable";

// The control outside `table` that Qt's chain has between the table and
// `control` (a row's control made after it), nearest to `control`: a control
// that follows the table. Null when the chain goes back to the table first.
QWidget *followerBefore(const TableView *table, QWidget *control)
{
    for (QWidget *w = control->previousInFocusChain(); w && w != control; w = w->previousInFocusChain()) {
        if (w == table)
            return nullptr;
        if (!table->isAncestorOf(w) && w->window() == table->window() && takesTabFocus(w)
            && !CoveredFocus::isCovered(w))
            return w;
    }
    return nullptr;
}

} // namespace

bool isKeyboardStop(const TableViewCell *cell)
{
    if (!cell || cell->height() <= 0)
        return false;
    if (cell->selectionStyle() != TableViewCell::SelectionStyle::None)
        return true;
    const QList<QLabel *> labels = cell->findChildren<QLabel *>();
    return std::any_of(labels.begin(), labels.end(),
                       [cell](QLabel *label) { return label->isVisibleTo(cell) && !label->text().isEmpty(); });
}

std::optional<IndexPath> TableView::keyboardStop(std::optional<IndexPath> from, int step)
{
    // A row is a stop when its cell shows a selection or some text (a
    // blank spacer is none); rows come into sight (and get cells) as they
    // are looked at.
    const auto isStop = [this](const IndexPath &row) {
        if (m_geometry.rowHeight(row) <= 0)
            return false;
        scrollToRowAtIndexPath(row, TableViewScrollPosition::None, false);
        return platform::ui::isKeyboardStop(cellForRowAtIndexPath(row));
    };
    const QPointF offset = contentOffset();
    std::optional<IndexPath> row = from ? neighbour(m_geometry, *from, step) : endRow(m_geometry, step);
    for (; row; row = neighbour(m_geometry, *row, step)) {
        if (isStop(*row))
            return row;
    }
    // No stop: the list stays where it was, not at the last row looked at.
    setContentOffset(offset, false);
    return std::nullopt;
}

void TableView::setKeyboardRow(const std::optional<IndexPath> &indexPath)
{
    m_keyboardRow = indexPath;
    if (indexPath)
        scrollToRowAtIndexPath(*indexPath, TableViewScrollPosition::None, false);
    showKeyboardRow();
    // A screen reader follows the row, as it follows the focus elsewhere.
    if (indexPath && hasFocus())
        TableRowAccessible::announce(cellForRowAtIndexPath(*indexPath));
}

QVariant TableView::keyboardRowPlace() const
{
    return m_keyboardRow ? QVariant(QPoint(m_keyboardRow->section, m_keyboardRow->row)) : QVariant();
}

void TableView::setKeyboardRowPlace(const QVariant &place)
{
    if (!place.isValid()) {
        setKeyboardRow(std::nullopt);
        return;
    }
    const QPoint point = place.toPoint();
    const IndexPath indexPath{point.x(), point.y()};
    if (m_geometry.contains(indexPath))
        setKeyboardRow(indexPath);
}

void TableView::showKeyboardRow()
{
    const bool shown = hasFocus();
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end(); ++it) {
        const bool current = shown && m_keyboardRow == it.key();
        if (it.value()->isHighlighted() != current)
            it.value()->setHighlighted(current, false);
    }
}

void TableView::keepFocusOverReload()
{
    // A control of a row going back to the pool would hand the focus to
    // the next control of the window: the table keeps it on that row.
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !contentView()->isAncestorOf(focused))
        return;
    TableViewCell *cell = cellHolding(focused, this);
    if (!cell)
        return;
    if (const std::optional<IndexPath> row = indexPathForCell(cell)) {
        m_keyboardRow = row;
        const qsizetype control = controlsIn(cell).indexOf(focused);
        if (control >= 0)
            m_rowControlOverReload = int(control);
        if (focusPolicy() & Qt::TabFocus)
            setFocus(Qt::OtherFocusReason);
    }
}

void TableView::keepFocusFrom(QWidget *part)
{
    // A header or footer going away with the focus (Sign Out, as the user
    // signs out) would hand it along Qt's chain, to a row's switch that
    // space would flip: the list keeps it, on the keyboard's row. The
    // window's own focus counts too while another window (the alert asking)
    // is the active one: the window gives it back as the alert closes.
    QWidget *focused = window()->focusWidget();
    if (!focused || (focused != part && !part->isAncestorOf(focused)) || !(focusPolicy() & Qt::TabFocus))
        return;
    focusWithinTable(this, Qt::OtherFocusReason);
}

void TableView::giveFocusBackToRowControl()
{
    // A switch flipped by the keyboard stays under the keyboard when its
    // row is rebuilt, so that the next space flips it back.
    const std::optional<int> control = std::exchange(m_rowControlOverReload, std::nullopt);
    if (!control || !hasFocus() || !m_keyboardRow)
        return;
    if (TableViewCell *cell = cellForRowAtIndexPath(*m_keyboardRow)) {
        if (QWidget *same = controlsIn(cell).value(*control))
            same->setFocus(Qt::OtherFocusReason);
    }
}

void TableView::focusInEvent(QFocusEvent *event)
{
    ScrollView::focusInEvent(event);
    if (m_keyboardRow && !m_geometry.contains(*m_keyboardRow))
        m_keyboardRow.reset();
    // Tab coming round from outside starts again at the list's first row,
    // so that every round of Tab meets the same controls in the same order.
    // (Only the key: a sheet or alert closing gives the focus back with the
    // same reason, and the row the keyboard was on stays.)
    if (event->reason() == Qt::TabFocusReason && tabKeyInFlight() && !m_movingTabFocus) {
        setContentOffset(QPointF(contentOffset().x(), minimumContentOffset().y()), false);
        m_keyboardRow = keyboardStop(std::nullopt, 1);
    }
    if (!m_keyboardRow) {
        // The selected row, else the first one in sight.
        std::optional<IndexPath> start = indexPathForSelectedRow();
        if (!start) {
            const QList<IndexPath> shown = indexPathsForVisibleRows();
            if (!shown.isEmpty())
                start = neighbour(m_geometry, shown.first(), -1);
            start = keyboardStop(start, 1);
        }
        m_keyboardRow = start;
    }
    setKeyboardRow(m_keyboardRow);
    // Shift+Tab from a control below the list comes in at its last stop (a
    // control of the last row in sight), as the rows are read before it.
    if (event->reason() != Qt::BacktabFocusReason || !tabKeyInFlight() || m_movingTabFocus)
        return;
    QList<QWidget *> stops = tabStops();
    stops.removeIf([](QWidget *stop) { return CoveredFocus::isCovered(stop); });
    if (stops.isEmpty() || stops.last() == this)
        return;
    // On the next turn of the event loop, as for any arrival moved on: the
    // focus is still being handed to the table now.
    QTimer::singleShot(0, this, [this, last = QPointer<QWidget>(stops.last())] {
        if (!last || !hasFocus())
            return;
        if (TableViewCell *cell = cellHolding(last, this))
            m_keyboardRow = indexPathForCell(cell);
        focusWithinTable(last, Qt::BacktabFocusReason);
    });
}

void TableView::focusOutEvent(QFocusEvent *event)
{
    ScrollView::focusOutEvent(event);
    showKeyboardRow();
}

void TableView::contentControlFocused(QWidget *control)
{
    if (TableViewCell *cell = cellHolding(control, this)) {
        if (const std::optional<IndexPath> row = indexPathForCell(cell))
            m_keyboardRow = row;
    }
    showKeyboardRow();
}

QList<QWidget *> TableView::tabStops() const
{
    // In reading order: the header's controls, the table (its keyboard row)
    // and that row's controls (and Delete when it is swiped in), the
    // controls of the rows below it in sight, the footer's controls. Rows
    // above the keyboard row are reached by moving the row (Tab coming
    // round starts it at the top again); a table that takes no focus offers
    // every row in sight.
    QList<QWidget *> stops = controlsIn(m_tableHeaderView);
    const bool rowsByKeyboard = focusPolicy() & Qt::TabFocus;
    if (rowsByKeyboard)
        stops << const_cast<TableView *>(this);
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end(); ++it) {
        if (rowsByKeyboard && (!m_keyboardRow || it.key() < *m_keyboardRow))
            continue;
        stops << controlsIn(it.value());
        if (m_editingRow == it.key() && m_deleteButton && takesTabFocus(m_deleteButton))
            stops << m_deleteButton; // the row's swiped-in Delete
    }
    stops << controlsIn(m_tableFooterView);
    return stops;
}

QWidget *TableView::tabStopAfter(QWidget *focused, bool next) const
{
    const QList<QWidget *> stops = tabStops();
    const qsizetype at = stops.indexOf(focused);
    if (at < 0)
        return next ? stops.value(0) : stops.value(stops.size() - 1);
    const qsizetype to = at + (next ? 1 : -1);
    if (to >= 0 && to < stops.size())
        return stops.at(to);
    // On past the table's last (or first) stop, to the window's next
    // control that is not in the table.
    for (QWidget *w = next ? nextInFocusChain() : previousInFocusChain(); w && w != this;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (!isAncestorOf(w) && w->window() == window() && takesTabFocus(w))
            return w;
    }
    return nullptr;
}

void TableView::takeFocusFromTheDeleteButton(const IndexPath &row)
{
    // Hidden with the focus, the button would hand it along Qt's chain, out
    // of the list: the keyboard stays on the row (or the one taking its place).
    if (!m_deleteButton || !m_deleteButton->hasFocus() || !(focusPolicy() & Qt::TabFocus))
        return;
    m_keyboardRow = row;
    focusWithinTable(this, Qt::OtherFocusReason);
}

void TableView::focusWithinTable(QWidget *control, Qt::FocusReason reason)
{
    m_movingTabFocus = true;
    control->setFocus(reason);
    m_movingTabFocus = false;
}

bool TableView::focusNextPrevChild(bool next)
{
    // Only the keys: a focused control that hides hands its focus on as
    // Qt's chain has it, and the table keeps its scroll.
    QWidget *focused = QApplication::focusWidget();
    if (tabKeyInFlight() && focused && (focused == this || isAncestorOf(focused))) {
        if (QWidget *to = tabStopAfter(focused, next)) {
            if (TableViewCell *cell = cellHolding(to, this))
                m_keyboardRow = indexPathForCell(cell);
            focusWithinTable(to, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return ScrollView::focusNextPrevChild(next);
}

QWidget *TableView::tabArrival(QWidget *control, bool forward, QWidget *from) const
{
    // Qt's chain holds the rows' controls in the order their cells were
    // made: Tab from outside the table starts at its first stop (Shift+Tab
    // at its last) wherever the chain would land.
    if (m_movingTabFocus)
        return nullptr;
    if (forward && from && isAncestorOf(control) && passedBefore(from, control)) {
        // A row's control made after the controls that follow the table
        // (a cell built as the list grew) sits at the end of Qt's chain,
        // after them: Tab from one of them has been through the table
        // already and goes on out, past the rows, rather than back to the
        // table's top (a round that would never leave the two).
        for (QWidget *w = control->nextInFocusChain(); w && w != control; w = w->nextInFocusChain()) {
            if (w != this && !isAncestorOf(w) && w->window() == window() && takesTabFocus(w)
                && !CoveredFocus::isCovered(w))
                return w;
        }
        return nullptr;
    }
    if (!forward && isAncestorOf(control)) {
        // The same row's control met by Shift+Tab coming round from the
        // window's start: the controls that follow the table (a comment
        // field under the list) come before it in Qt's chain and are read
        // after the rows, so Shift+Tab reaches them first.
        if (QWidget *follower = followerBefore(this, control))
            return follower;
    }
    QList<QWidget *> stops = tabStops();
    stops.removeIf([](QWidget *stop) { return CoveredFocus::isCovered(stop); });
    if (stops.isEmpty())
        return nullptr;
    QWidget *entry = forward ? stops.first() : stops.last();
    return entry == control ? nullptr : entry;
}

bool TableView::passedBefore(QWidget *from, QWidget *control) const
{
    // Along Qt's chain from the table itself: `from` comes before
    // `control`, so Tab reached `from` after the table.
    if (!(focusPolicy() & Qt::TabFocus) || from == this || isAncestorOf(from))
        return false;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (w == from)
            return true;
        if (w == control)
            return false;
    }
    return false;
}

void TableView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!plain || !(focusPolicy() & Qt::TabFocus)) {
        ScrollView::keyPressEvent(event);
        return;
    }
    if (m_keyboardRow && !m_geometry.contains(*m_keyboardRow))
        m_keyboardRow.reset();
    if (!hasFocus()) {
        // An arrow a control of a row left alone: the row takes it.
        if (key != Qt::Key_Up && key != Qt::Key_Down) {
            ScrollView::keyPressEvent(event);
            return;
        }
        setFocus(Qt::OtherFocusReason);
    }
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int step = key == Qt::Key_Down ? 1 : -1;
        std::optional<IndexPath> row = keyboardStop(m_keyboardRow, step);
        setKeyboardRow(row ? row : m_keyboardRow);
        break;
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
        const std::optional<IndexPath> row = keyboardStop(std::nullopt, key == Qt::Key_Home ? 1 : -1);
        setKeyboardRow(row ? row : m_keyboardRow);
        break;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int step = key == Qt::Key_PageDown ? 1 : -1;
        std::optional<IndexPath> row = m_keyboardRow;
        const double start = row ? rectForRowAtIndexPath(*row).center().y() : visibleContentRect().top();
        const double page = std::max(1.0, height() - adjustedContentInset().top - adjustedContentInset().bottom);
        while (const std::optional<IndexPath> further = keyboardStop(row, step)) {
            row = further;
            if (std::abs(rectForRowAtIndexPath(*row).center().y() - start) >= page)
                break;
        }
        setKeyboardRow(row);
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A held key selects once, not again at every repeat.
        if (KeyRepeat::isRepeat(*event))
            break;
        if (m_editingRow) {
            // As a tap: the open row closes first.
            endEditingRow();
            break;
        }
        if (m_keyboardRow && m_allowsSelection)
            userSelect(*m_keyboardRow);
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace: {
        if (!m_keyboardRow || !m_dataSource || !m_dataSource->canEditRowAtIndexPath(this, *m_keyboardRow))
            break;
        const TableViewCellEditingStyle style = m_tableDelegate
            ? m_tableDelegate->editingStyleForRowAtIndexPath(this, *m_keyboardRow)
            : TableViewCellEditingStyle::Delete;
        if (style != TableViewCellEditingStyle::Delete)
            break;
        beginEditingRow(*m_keyboardRow);
        if (m_deleteButton) {
            if (!m_deleteButton->property(kKeyPressable).toBool()) {
                m_deleteButton->setProperty(kKeyPressable, true);
                KeyboardControl::makeTabPressable(m_deleteButton);
            }
            focusWithinTable(m_deleteButton, Qt::TabFocusReason);
        }
        break;
    }
    default:
        ScrollView::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace platform::ui
