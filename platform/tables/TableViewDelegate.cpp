/*
 * The height fallbacks ignore which row or section is asked about and read the table afresh on
 * each call, so tableView must not be null.
 */
#include "platform/tables/TableViewDelegate.h"

#include "platform/tables/TableView.h"

namespace platform::ui {

double TableViewDelegate::heightForRowAtIndexPath(TableView *tableView, const IndexPath &)
{
    return tableView->rowHeight();
}

double TableViewDelegate::heightForHeaderInSection(TableView *tableView, int)
{
    return tableView->sectionHeaderHeight();
}

double TableViewDelegate::heightForFooterInSection(TableView *tableView, int)
{
    return tableView->sectionFooterHeight();
}

} // namespace platform::ui
