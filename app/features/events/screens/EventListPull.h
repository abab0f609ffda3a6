#pragma once

#include "app/screenkit/widgets/RefreshTableView.h"

// Whether a list's scroll is the user's pull to refresh: the finger moving
// down, the list pulled 40 points or more past its top, and no refresh
// running already.
inline bool isPullToRefresh(const RefreshTableView &table, double distance)
{
    return table.panVelocity().y() > 0 && table.contentOffset().y() <= -distance && !table.isRefreshing();
}
