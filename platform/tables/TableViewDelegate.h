#pragma once

#include "platform/tables/IndexPath.h"
#include "platform/tables/ScrollViewDelegate.h"
#include "platform/tables/TableViewTypes.h"

#include <QString>

#include <optional>

class QWidget;

namespace platform::ui {

class TableView;
class TableViewCell;

// Looks and reactions of a TableView; every operation is optional. The
// defaults answer what the table's own properties say.
class TableViewDelegate : public ScrollViewDelegate
{
public:
    // Defaults: rowHeight(), sectionHeaderHeight(), sectionFooterHeight();
    // AutomaticDimension measures the cell (or sizes a titled header).
    virtual double heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath);
    virtual double heightForHeaderInSection(TableView *tableView, int section);
    virtual double heightForFooterInSection(TableView *tableView, int section);
    // A custom header or footer; the table takes ownership (see
    // TableViewDataSource::cellForRowAtIndexPath for views without a reuse
    // identifier). nullptr uses the title, if any.
    virtual QWidget *viewForHeaderInSection(TableView *tableView, int section) { return nullptr; }
    virtual QWidget *viewForFooterInSection(TableView *tableView, int section) { return nullptr; }

    // The row is about to come into view (also after a reload).
    virtual void willDisplayCell(TableView *tableView, TableViewCell *cell, const IndexPath &indexPath) {}
    virtual void didEndDisplayingCell(TableView *tableView, TableViewCell *cell,
                                      const IndexPath &indexPath) {}

    // Answer another row to select it instead, or nothing to select none.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView *tableView,
                                                              const IndexPath &indexPath)
    {
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) {}
    virtual void didDeselectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) {}

    // Only the delete style is offered by a swipe.
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView *tableView,
                                                                    const IndexPath &indexPath)
    {
        return TableViewCellEditingStyle::Delete;
    }
    virtual QString titleForDeleteConfirmationButton(TableView *tableView, const IndexPath &indexPath)
    {
        return QStringLiteral("Delete");
    }
    // The row's delete button appears / goes away (after a commit too).
    virtual void willBeginEditingRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) {}
    virtual void didEndEditingRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) {}
};

} // namespace platform::ui
