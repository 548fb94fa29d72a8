#pragma once

#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace Engine {

namespace Detail {
// Whether the item at position `a` goes before the one at `b`, for the sort below.
using ComesBefore = bool (*)(const void* context, std::uint32_t a, std::uint32_t b);
// Sorts the positions in `order` by `before`, keeping equal ones in their order (a merge sort).
void StableSortOrder(std::vector<std::uint32_t>& order, ComesBefore before, const void* context);
}  // namespace Detail

// std::stable_sort of a whole vector, with the same result, but one sorting routine for every
// kind of item: each std::stable_sort of its own kind of item and comparison costs some 3 KB of
// the page's code. The items are ordered by position first, then moved once into place.
template <typename T, typename Less>
void StableSort(std::vector<T>& items, Less less) {
    if (items.size() < 2) {
        return;
    }
    std::vector<std::uint32_t> order(items.size());
    std::iota(order.begin(), order.end(), 0u);
    struct Context {
        const std::vector<T>& items;
        Less& less;
    } context{items, less};
    Detail::StableSortOrder(
        order,
        [](const void* raw, std::uint32_t a, std::uint32_t b) {
            const Context& c = *static_cast<const Context*>(raw);
            return static_cast<bool>(c.less(c.items[a], c.items[b]));
        },
        &context);
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const std::uint32_t from : order) {
        sorted.push_back(std::move(items[from]));
    }
    items = std::move(sorted);
}

}  // namespace Engine
