#include "app/services/events/Pagination.h"

void Pagination::reset()
{
    perPage = 30;
    total = 0;
    currentPage = 1;
    // A screen that kept the old list keeps its rows.
    dataArray = std::make_shared<MovaraEventList>();
}
