#pragma once

#include "platform/dispatch/Random.h"

#include <QList>

#include <cstdint>

namespace MutableArrayShuffle {

// Permutes the list in place from the platform's uniform random source: for
// each position i, one draw r, and positions i and i + (r mod (count - i))
// swap. Exactly count draws, so a scripted source fixes the permutation.
template <typename T>
void shuffle(QList<T> &list)
{
    const qsizetype count = list.size();
    for (qsizetype i = 0; i < count; ++i) {
        const std::uint32_t r = platform::Random::uniform().next32();
        const auto offset = static_cast<qsizetype>(r % static_cast<std::uint64_t>(count - i));
        list.swapItemsAt(i, i + offset);
    }
}

} // namespace MutableArrayShuffle
