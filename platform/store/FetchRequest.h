#pragma once

#include "platform/store/Predicate.h"

#include <QList>
#include <QString>

#include <optional>

namespace platform {

// What to fetch: every object of `entityName` that meets `predicate` (all of
// them without one), ordered by `sortDescriptors` (the store's order without
// them), at most `fetchLimit` (0: no limit). Fetches see the context's
// unsaved inserts, changes and deletes.
struct FetchRequest
{
    QString entityName;
    std::optional<Predicate> predicate;
    QList<SortDescriptor> sortDescriptors;
    int fetchLimit = 0;

    static FetchRequest fetchRequestWithEntityName(const QString &name) { return FetchRequest{name, {}, {}, 0}; }
};

} // namespace platform
