#pragma once

#include <QList>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

// Defensive list reads for web answers, plan tables and clip lists.
namespace ArrayMap {

namespace detail {
template <typename R>
struct MapResult;

template <typename R>
struct MapResult<std::optional<R>>
{
    using List = QList<R>;
    static bool present(const std::optional<R> &value) { return value.has_value(); }
    static R take(std::optional<R> &&value) { return std::move(*value); }
};

// A QVariant result stands for an object: the invalid QVariant is nil.
template <>
struct MapResult<QVariant>
{
    using List = QVariantList;
    static bool present(const QVariant &value) { return value.isValid(); }
    static QVariant take(QVariant &&value) { return std::move(value); }
};
} // namespace detail

// Calls block(element, index, &stop) for each element in order and collects
// the results that are not nil, in the same order. The block answers either
// std::optional<R> (nullopt is nil) or QVariant (invalid is nil). Setting
// *stop to true ends the walk after the current element.
template <typename T, typename Block>
auto arrayByMapUsingBlock(const QList<T> &list, Block &&block)
{
    using Result = std::decay_t<std::invoke_result_t<Block &, const T &, qsizetype, bool *>>;
    using Traits = detail::MapResult<Result>;
    typename Traits::List mapped;
    bool stop = false;
    for (qsizetype index = 0; index < list.size(); ++index) {
        Result result = block(list.at(index), index, &stop);
        if (Traits::present(result))
            mapped.append(Traits::take(std::move(result)));
        if (stop)
            break;
    }
    return mapped;
}

// The position safeObjectAtIndex reads, or nullopt for an empty list. The
// index and the count are compared as 32-bit signed integers, as they always
// were: an index whose low 32 bits are all ones (the not-found
// marker among them) reads as -1 and so gives the first element. Callers rely
// on the clamp: a workout index past the plan's end gives the last workout.
inline std::optional<qsizetype> clampedIndex(qint64 index, qsizetype count)
{
    if (count <= 0)
        return std::nullopt;
    const auto index32 = static_cast<std::int32_t>(static_cast<std::uint32_t>(index));
    const auto count32 = static_cast<std::int32_t>(count);
    if (index32 < 0)
        return 0;
    if (index32 >= count32)
        return count - 1;
    return index32;
}

// The element at index clamped into 0 ... count - 1; nullopt when empty.
template <typename T>
std::optional<T> safeObjectAtIndex(const QList<T> &list, qint64 index)
{
    const auto position = clampedIndex(index, list.size());
    if (!position)
        return std::nullopt;
    return list.at(*position);
}

// The same for decoded JSON and plists, where nil is the invalid QVariant.
inline QVariant safeObjectAtIndex(const QVariantList &list, qint64 index)
{
    const auto position = clampedIndex(index, list.size());
    return position ? list.at(*position) : QVariant();
}

} // namespace ArrayMap
