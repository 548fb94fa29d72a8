#include "engine/StableSort.h"

#include <algorithm>

namespace Engine::Detail {

namespace {
// Runs this short are sorted by insertion before the merges.
constexpr std::size_t INSERTION_RUN = 16;
}  // namespace

void StableSortOrder(std::vector<std::uint32_t>& order, ComesBefore before, const void* context) {
    const std::size_t count = order.size();
    for (std::size_t start = 0; start < count; start += INSERTION_RUN) {
        const std::size_t end = std::min(start + INSERTION_RUN, count);
        for (std::size_t i = start + 1; i < end; ++i) {
            const std::uint32_t item = order[i];
            std::size_t j = i;
            // Only a strictly earlier item moves past another: equal ones keep their order.
            while (j > start && before(context, item, order[j - 1])) {
                order[j] = order[j - 1];
                --j;
            }
            order[j] = item;
        }
    }
    if (count <= INSERTION_RUN) {
        return;
    }
    std::vector<std::uint32_t> merged(count);
    for (std::size_t width = INSERTION_RUN; width < count; width *= 2) {
        for (std::size_t left = 0; left < count; left += 2 * width) {
            const std::size_t middle = std::min(left + width, count);
            const std::size_t right = std::min(left + 2 * width, count);
            std::size_t a = left;
            std::size_t b = middle;
            std::size_t out = left;
            // The left run wins ties, which keeps the sort stable.
            while (a < middle && b < right) {
                merged[out++] = before(context, order[b], order[a]) ? order[b++] : order[a++];
            }
            while (a < middle) {
                merged[out++] = order[a++];
            }
            while (b < right) {
                merged[out++] = order[b++];
            }
        }
        order.swap(merged);
    }
}

}  // namespace Engine::Detail
