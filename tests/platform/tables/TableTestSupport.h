/*
 * Gives the table tests a scripted data source, a delegate that logs its calls, and a mouse drag.
 * A test fills the public fields, hands the objects to a table, and reads the same fields back
 * afterwards. The table holds pointers to both objects while it uses them, so a test has to keep
 * them alive or detach them.
 */
#pragma once

#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"
#include "platform/tables/TableViewDataSource.h"
#include "platform/tables/TableViewDelegate.h"

#include <QLabel>
#include <QTest>

#include <map>
#include <vector>

namespace platform::ui::test {

// Rows are labelled "s.r"; sections are given by their row counts.
class FakeTableSource : public TableViewDataSource
{
public:
    explicit FakeTableSource(std::vector<int> rowsPerSection) : rows(std::move(rowsPerSection)) {}

    int numberOfSections(TableView *) override { return static_cast<int>(rows.size()); }
    // The index is not checked, so the table may only ask about sections below numberOfSections.
    int numberOfRowsInSection(TableView *, int section) override { return rows[section]; }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        ++cellRequests;
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("Row"));
        // Null means that no cell waits for reuse. Only this branch raises cellsMade, so its gap
        // to cellRequests is the number of cells reused.
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("Row"));
            ++cellsMade;
        }
        // Set on every request, because a reused cell still carries the text of its earlier row.
        cell->textLabel()->setText(QStringLiteral("%1.%2").arg(path.section).arg(path.row));
        return cell;
    }
    // A section without an entry gets an empty title here, since operator[] adds the missing
    // entry.
    QString titleForHeaderInSection(TableView *, int section) override { return headerTitles[section]; }
    // Only the presence of the key counts; the stored bool is not read.
    bool canEditRowAtIndexPath(TableView *, const IndexPath &path) override { return editable.count(path) > 0; }
    void commitEditingStyle(TableView *table, TableViewCellEditingStyle style, const IndexPath &path) override
    {
        committed.push_back({style, path});
        // The count drops before the table is told, so that the source already reports the new
        // number when the table removes the row.
        --rows[path.section];
        table->deleteRowsAtIndexPaths({path});
    }

    std::vector<int> rows;
    std::map<int, QString> headerTitles;
    std::map<IndexPath, bool> editable;
    std::vector<std::pair<TableViewCellEditingStyle, IndexPath>> committed;
    int cellRequests = 0;
    int cellsMade = 0;
};

// Records what the table tells its delegate, in order.
class RecordingTableDelegate : public TableViewDelegate
{
public:
    double heightForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        const auto it = heights.find(path);
        // Rows without an entry keep the base class's height, so a test lists only the rows it
        // cares about.
        return it == heights.end() ? TableViewDelegate::heightForRowAtIndexPath(table, path) : it->second;
    }
    void willDisplayCell(TableView *table, TableViewCell *cell, const IndexPath &path) override
    {
        // Logged before the hook runs, so the order holds even when the hook reloads the table and
        // more rows are displayed from inside it.
        displayed.push_back(path);
        if (onWillDisplay)
            onWillDisplay(table, path);
    }
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView *, const IndexPath &path) override
    {
        events.push_back(QStringLiteral("willSelect %1.%2").arg(path.section).arg(path.row));
        return redirectSelection ? *redirectSelection : std::optional<IndexPath>(path);
    }
    void didSelectRowAtIndexPath(TableView *, const IndexPath &path) override
    {
        events.push_back(QStringLiteral("didSelect %1.%2").arg(path.section).arg(path.row));
    }
    void didDeselectRowAtIndexPath(TableView *, const IndexPath &path) override
    {
        events.push_back(QStringLiteral("didDeselect %1.%2").arg(path.section).arg(path.row));
    }
    void willBeginEditingRowAtIndexPath(TableView *, const IndexPath &path) override
    {
        events.push_back(QStringLiteral("willBeginEditing %1.%2").arg(path.section).arg(path.row));
    }
    void didEndEditingRowAtIndexPath(TableView *, const IndexPath &path) override
    {
        events.push_back(QStringLiteral("didEndEditing %1.%2").arg(path.section).arg(path.row));
    }
    void scrollViewDidScroll(ScrollView *scrollView) override { offsets.push_back(scrollView->contentOffset()); }

    std::map<IndexPath, double> heights;
    // Two levels give three answers: outer empty accepts the tapped row, outer set with nothing
    // inside refuses it, and an inner path selects that row instead.
    std::optional<std::optional<IndexPath>> redirectSelection;
    std::function<void(TableView *, const IndexPath &)> onWillDisplay;
    std::vector<IndexPath> displayed;
    QStringList events;
    std::vector<QPointF> offsets;
};

// A press, moves in `steps` equal parts and a release, in the widget's
// coordinates, through the window system as a user's drag would arrive.
inline void drag(QWidget *widget, QPoint from, QPoint to, int steps = 4)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    // Multiplying before dividing makes the last move land exactly on `to`. From x 250 to 150 in 4
    // steps the moves go to 225, 200, 175 and 150.
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(widget, from + (to - from) * i / steps);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

} // namespace platform::ui::test
