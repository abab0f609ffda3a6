#pragma once

#include "platform/tables/IndexPath.h"
#include "platform/tables/TableViewTypes.h"

#include <QString>

namespace platform::ui {

class TableView;
class TableViewCell;

// What a TableView shows. Row counts and cells are required; the rest is
// optional.
class TableViewDataSource
{
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSections(TableView *tableView) { return 1; }
    virtual int numberOfRowsInSection(TableView *tableView, int section) = 0;
    // The cell for a row, usually from tableView->dequeueReusableCell(). The
    // table takes ownership. A cell without a reuse identifier is deleted
    // when it leaves the screen, so do not hand out the same one twice.
    virtual TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) = 0;

    // A non-empty title gives the section a built-in header (or footer).
    virtual QString titleForHeaderInSection(TableView *tableView, int section) { return {}; }
    virtual QString titleForFooterInSection(TableView *tableView, int section) { return {}; }

    // Swipe-to-delete is offered only on rows answered true here.
    virtual bool canEditRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) { return false; }
    // The user confirmed the edit (tapped the row's delete button). Update
    // the model, then deleteRowsAtIndexPaths() or reloadData().
    virtual void commitEditingStyle(TableView *tableView, TableViewCellEditingStyle style,
                                    const IndexPath &indexPath) {}
};

} // namespace platform::ui
