#pragma once

#include "platform/tables/TableViewDelegate.h"

#include <optional>

class RefreshTableView;

// What a refreshing table asks of the screen that is its ordinary table
// delegate. Every operation is optional: the two questions answer
// std::nullopt until a screen answers them, and the table treats that as
// "not answered" (no footer at all; the footer's own height).
class RefreshTableViewDelegate : public platform::ui::TableViewDelegate
{
public:
    // The user pulled the list down: fetch the first page again.
    virtual void tableViewDidBeginToRefresh(RefreshTableView *tableView) {}
    // The last row came into view: fetch the next page. Sent each time it
    // does, also while a fetch is already running.
    virtual void tableViewDidBeginToLoadMore(RefreshTableView *tableView) {}
    // Whether more pages exist.
    virtual std::optional<bool> shouldDisplayLoadMore(RefreshTableView *tableView) { return std::nullopt; }
    // The load-more footer's height in points.
    virtual std::optional<double> heightForLoadMore(RefreshTableView *tableView) { return std::nullopt; }
};
