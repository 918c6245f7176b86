#pragma once
// Random picks, shuffles, null filtering and debug dumps for lists (std::vector) and arrays
// (std::array), on the engine's global random generator.
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace Vantorel {

class CollectionsExtensions {
public:
    template <class C>
    static int GetRandomIndex(const C& items) {
        return items.empty() ? 0 : platform::Random::range(0, int(items.size()));
    }

    template <class C>
    static const auto& GetRandomItem(const C& items) {
        const int i = GetRandomIndex(items);
        if (size_t(i) >= items.size()) throw std::out_of_range("GetRandomItem of an empty collection");
        return items[size_t(i)];
    }

    // Fisher-Yates from the back; fewer than two elements stay as they are.
    template <class C>
    static void Shuffle(C& items) {
        for (int i = int(items.size()) - 1; i >= 1; --i) {
            const int j = platform::Random::range(0, i + 1);
            std::swap(items[size_t(i)], items[size_t(j)]);
        }
    }

    // Elements that test false (null pointers, empty references) are left out.
    template <class T>
    static std::vector<T> RemoveNullElements(const std::vector<T>& items) {
        std::vector<T> out;
        for (const auto& e : items)
            if (e) out.push_back(e);
        return out;
    }
    template <class T, size_t N>
    static std::vector<T> RemoveNullElements(const std::array<T, N>& items) {
        return RemoveNullElements(std::vector<T>(items.begin(), items.end()));
    }

    template <class T>
    static void DebugList(const std::vector<T>& items, std::string_view listName, bool inLine) {
        platform::log(fmt::format("-- Debugging list {0} (Count = {1}) --", listName, items.size()));
        dump(items, inLine);
    }
    template <class T, size_t N>
    static void DebugArray(const std::array<T, N>& items, std::string_view arrayName, bool inLine) {
        platform::log(fmt::format("-- Debugging array {0} (Length = {1}) --", arrayName, N));
        dump(items, inLine);
    }

private:
    template <class C>
    static void dump(const C& items, bool inLine) {
        if (inLine) {
            platform::log(fmt::format("{}", fmt::join(items, ", ")));
            return;
        }
        for (const auto& e : items) platform::log(fmt::format("{}", e));
    }
};

}  // namespace Vantorel
