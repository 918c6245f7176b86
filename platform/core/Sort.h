#pragma once
// A stable sort that takes no memory: std::stable_sort borrows a scratch buffer from the heap on
// every call. For the short lists sorted every frame (cameras, canvases), mostly in order
// already, an insertion sort is as quick.
#include <iterator>
#include <utility>

namespace platform {

template <class It, class Less>
void stableSortInPlace(It first, It last, Less less) {
    for (It i = first; i != last; ++i) {
        auto value = std::move(*i);
        It j = i;
        for (; j != first && less(value, *std::prev(j)); --j) *j = std::move(*std::prev(j));
        *j = std::move(value);
    }
}

}  // namespace platform
