#pragma once

#include <QHashFunctions>

#include <compare>

namespace platform::ui {

// The position of a row in a sectioned list. The platform keeps its own value
// type so the screen layer does not depend on app code.
struct IndexPath
{
    int section = 0;
    int row = 0;

    friend auto operator<=>(const IndexPath &, const IndexPath &) = default;
};

inline size_t qHash(const IndexPath &path, size_t seed = 0) noexcept
{
    return qHashMulti(seed, path.section, path.row);
}

} // namespace platform::ui
