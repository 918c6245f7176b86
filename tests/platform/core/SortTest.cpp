#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Sort.h"

namespace {

using Item = std::pair<int, std::string>;  // key, and the place it started at

// Equal keys keep the order they came in, whatever the order of the keys.
TEST(StableSortInPlace, KeepsTheOrderOfEqualKeys) {
    const std::vector<std::pair<std::vector<Item>, std::vector<Item>>> cases{
        {{}, {}},
        {{{1, "a"}}, {{1, "a"}}},
        {{{2, "a"}, {1, "b"}, {2, "c"}, {1, "d"}}, {{1, "b"}, {1, "d"}, {2, "a"}, {2, "c"}}},
        {{{3, "a"}, {2, "b"}, {1, "c"}}, {{1, "c"}, {2, "b"}, {3, "a"}}},
        {{{0, "a"}, {0, "b"}, {0, "c"}}, {{0, "a"}, {0, "b"}, {0, "c"}}},
    };
    for (auto [items, sorted] : cases) {
        platform::stableSortInPlace(items.begin(), items.end(),
                                    [](const Item& x, const Item& y) { return x.first < y.first; });
        EXPECT_EQ(items, sorted);
    }
}

}  // namespace
