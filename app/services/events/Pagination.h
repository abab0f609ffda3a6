#pragma once

#include "app/services/events/MovaraEvent.h"

#include <QList>

#include <memory>

// The paging state of one event search client: the 1-based page to ask for
// next, the page size and every row loaded since the last reset, in arrival
// order. The rows are one shared list: screens keep the list they were
// handed, and a reset starts a new one instead of emptying it.
class Pagination
{
public:
    using Rows = std::shared_ptr<MovaraEventList>;

    quint64 total = 0;   // never set by the service; canLoadMore stays false
    quint64 currentPage = 1;
    quint64 perPage = 30;
    Rows dataArray = std::make_shared<MovaraEventList>();

    Pagination() { reset(); }

    void reset();
    bool canLoadMore() const { return quint64(dataArray->size()) < total; }
};
