#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/StableSort.h"

namespace {

// An item whose key has many ties and whose tag tells equal keys apart, so that a sort that
// reorders equal keys shows.
struct Item {
    int key;
    int tag;
    bool operator==(const Item&) const = default;
};

TEST(StableSortTest, GivesWhatTheStandardStableSortGivesForEverySizeAndManyTies) {
    std::mt19937 random(7);
    // Sizes around the insertion runs and the merges' widths, and a long one.
    for (const int size : {0, 1, 2, 3, 15, 16, 17, 31, 32, 33, 63, 100, 257, 1000}) {
        for (const int keys : {1, 3, 50}) {
            std::vector<Item> items;
            for (int i = 0; i < size; ++i) {
                items.push_back({static_cast<int>(random() % keys), i});
            }
            std::vector<Item> expected = items;
            const auto byKey = [](const Item& a, const Item& b) { return a.key < b.key; };
            std::stable_sort(expected.begin(), expected.end(), byKey);
            Engine::StableSort(items, byKey);
            EXPECT_EQ(items, expected) << size << " items, " << keys << " keys";
        }
    }
}

TEST(StableSortTest, MovesItemsThatCannotBeCopiedAndSortsDescending) {
    std::vector<std::unique_ptr<std::string>> words;
    for (const char* word : {"bb", "a", "ccc", "dd", "e"}) {
        words.push_back(std::make_unique<std::string>(word));
    }
    Engine::StableSort(words, [](const auto& a, const auto& b) { return a->size() > b->size(); });
    std::vector<std::string> sorted;
    for (const auto& word : words) {
        sorted.push_back(*word);
    }
    EXPECT_EQ(sorted, (std::vector<std::string>{"ccc", "bb", "dd", "a", "e"}));
}

}  // namespace
